#pragma once

#include "pages/template/settingspage.h"

namespace auxiliary {

// A page that shows its design and saves nothing: no load step, no field checks, no file
// written. These pages can be resized.
class AuxiliaryPage : public page::SettingsPage {
    Q_OBJECT
public:
    AuxiliaryPage(const page::PageSpec& spec, const forms::Design& design);
};

// Automatic reinforcement: five scheme buttons, each putting its scheme code into the code box.
class CArmAutoForm : public AuxiliaryPage {
    Q_OBJECT
public:
    CArmAutoForm();
};

// Bar-list templates: one of the template-file buttons shows a picked file.
class CListeFersForm : public AuxiliaryPage {
    Q_OBJECT
public:
    CListeFersForm();
};

// Formwork: OK and "Annuler" both end the program.
class CCoffrageForm : public AuxiliaryPage {
    Q_OBJECT
public:
    CCoffrageForm();
};

const page::PageSpec& armAutoSpec();
const page::PageSpec& listeFersSpec();
const page::PageSpec& coffrageSpec();

} // namespace auxiliary

#pragma once

#include <optional>
#include <vector>

#include "shell/windows.h"
#include "forms/form.h"
#include "pages/template/fieldchecks.h"
#include "pages/template/filepickers.h"
#include "pages/template/savestep.h"
#include "store/settingsstore.h"

namespace forms {
class TabControl;
}

namespace page {

// A control captioned with a legend.
struct Caption {
    const char* control;
    int legend;
};

// What a settings page is, apart from its controls: its frame buttons, legends, the store
// group it shows, its field checks and its save table.
struct PageSpec {
    shell::Window window;
    const char* title;            // design title
    int clientWidth;              // twips
    int clientHeight;
    int titleLegend;              // 0: the window keeps its design title
    const char* returnButton;     // "Choisir"
    const char* aboutButton;      // "A propos"
    const char* cancelButton;     // "Annuler"
    std::vector<int> tabLegends;  // one per tab, from tab 0
    std::vector<std::vector<Caption>> tabCaptions; // the controls each tab captions when selected
    bool reloadsInstallIni;
    std::optional<store::Group> section; // the group the page's loader refills
    bool centres;
    store::Group group;           // the group the page shows
    std::vector<Field> fields;    // text boxes: key, check and default, in load order
    SaveTable save;
};

// The frame every settings page stands on: the page buttons, the load step's order, the tab
// captions, the field checks and the save on OK. A page adds its design and fills its
// controls from the store.
class SettingsPage : public forms::Form {
    Q_OBJECT
public:
    SettingsPage(const PageSpec& spec, const forms::Design& design);

    void load() final;
    forms::TabControl* tabControl() const;

    // cmdOK: both files written and the program ended, or the user told why not.
    void saveAndQuit();

protected:
    // Load step 5: the stored values into the controls beyond the text boxes.
    virtual void fillControls() {}
    const store::Value& stored(const char* key) const;

    void SetTabCaptions();
    void CaptionTabControls();

    CommonDialog m_dialog;

private:
    const PageSpec& m_spec;
};

} // namespace page

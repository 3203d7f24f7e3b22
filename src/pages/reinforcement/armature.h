#pragma once

#include "pages/template/settingspage.h"

namespace reinforcement {

// The reinforcement settings page: the Var_arm section and VAR_ARM.LSP.
class CArmatureForm : public page::SettingsPage {
    Q_OBJECT
public:
    CArmatureForm();

private:
    void SetLayerNumbering(bool roman);
};

const page::PageSpec& armatureSpec();

} // namespace reinforcement

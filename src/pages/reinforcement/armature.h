#pragma once

#include "pages/template/settingspage.h"

namespace reinforcement {

// The reinforcement settings page: the Var_arm section and VAR_ARM.LSP.
class CArmatureForm : public page::SettingsPage {
    Q_OBJECT
public:
    CArmatureForm();

protected:
    void fillControls() override;

private:
    void SetLayerNumbering(bool roman);
};

const page::PageSpec& armatureSpec();

} // namespace reinforcement

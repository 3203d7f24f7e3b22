#pragma once

#include "pages/template/settingspage.h"

namespace tosk {

// The Tosk mat settings page: the Var_tosk section and VAR_TOSK.LSP. Its arrow and tie lines
// carry the reinforcement page's x_ names for the page's own xm_ keys.
class CToskForm : public page::SettingsPage {
    Q_OBJECT
public:
    CToskForm();
};

const page::PageSpec& toskSpec();

} // namespace tosk

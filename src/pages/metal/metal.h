#pragma once

#include "pages/template/settingspage.h"

namespace metal {

// The steel-section settings page: the Var_metal section and VAR_MET.LSP.
class CMetalForm : public page::SettingsPage {
    Q_OBJECT
public:
    CMetalForm();
};

const page::PageSpec& metalSpec();

} // namespace metal

#pragma once

#include "pages/template/settingspage.h"

namespace mesh {

// The welded-mesh settings page: the Var_treil section and VAR_TREI.LSP.
class CTreillisForm : public page::SettingsPage {
    Q_OBJECT
public:
    CTreillisForm();
};

const page::PageSpec& treillisSpec();

} // namespace mesh

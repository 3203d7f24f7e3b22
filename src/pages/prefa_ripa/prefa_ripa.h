#pragma once

#include "pages/template/settingspage.h"

namespace prefa_ripa {

// The prefabricated-reinforcement page and the Fi-Ripa page are one page built twice:
// arrow, join, bubble and comment list alike, each with its own keys, section and file.

// The Var_prefa section and Var_prefa.lsp: adds the brand, the plan name and the
// orientation of the bubble number.
class CPrefaForm : public page::SettingsPage {
    Q_OBJECT
public:
    CPrefaForm();
};

// The Var_ripa section and VAR_RIPA.LSP: adds the block type.
class CRipaForm : public page::SettingsPage {
    Q_OBJECT
public:
    CRipaForm();
};

const page::PageSpec& prefaSpec();
const page::PageSpec& ripaSpec();

} // namespace prefa_ripa

#pragma once

#include "pages/template/settingspage.h"

namespace general {

// The general settings page: the Var_gene section and VAR_GENE.LSP. It is also where the
// program's language is chosen.
class CGeneralForm : public page::SettingsPage {
    Q_OBJECT
public:
    CGeneralForm();

private:
    explicit CGeneralForm(const forms::Design& design);
    // Option5_Click: the chosen language's catalogue in place of the current one, and the
    // page captioned again in it.
    void SwitchLanguage(const page::Member& chosen);
};

const page::PageSpec& generalSpec();

// The free-position range check of Text16 (start) and Text17 (end), on a text the number
// check has accepted, against the other field's text.
page::CheckResult CheckPositionRange(const QString& text, const QString& other, bool start);

} // namespace general

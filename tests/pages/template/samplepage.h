#pragma once

// A small settings page made of tables, with a few controls of every kind the template
// drives: fields of each check family, a picker group with a preview, a proposal list, an
// option choice, a check box and a file picker. It stands in the General window's place.

#include "pages/template/settingspage.h"

namespace sample {

class SamplePage : public page::SettingsPage {
    Q_OBJECT
public:
    SamplePage();

    // The caption step again, as a language switch runs it.
    void recaption(const std::vector<int>& legends, const std::vector<int>& order, int lastTab);
};

const page::PageSpec& sampleSpec();

} // namespace sample

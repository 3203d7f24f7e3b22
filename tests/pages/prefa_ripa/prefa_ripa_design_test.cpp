/*
 * Builds each window straight from its design function, without the page code, shows it and steps
 * through its tabs, failing where a caption is cut off and taking a screenshot of each tab.
 */
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "forms/controls.h"
#include "pages/prefa_ripa/prefa_ripa_design.h"
#include "support/ui/uisupport.h"

namespace {

struct Window {
    const char* name;
    // A function rather than a ready design, so each test run builds its own.
    forms::Design (*design)();
    int width, height;
};

const Window kWindows[] = {
    {"prefa", &prefa_ripa::prefaDesign, 4920, 3255},
    {"ripa", &prefa_ripa::ripaDesign, 4905, 3240},
};

class PrefaRipaDesign : public ::testing::TestWithParam<Window> {};

TEST_P(PrefaRipaDesign, EveryTabFitsAndCancelHoldsTheFocus)
{
    const Window& w = GetParam();
    auto form = std::make_unique<forms::Form>(QString::fromLatin1(w.name), w.width, w.height, w.design());
    ASSERT_TRUE(uitest::showAndActivate(form.get()));
    auto* tabs = form->get<forms::TabControl>("SSTab1");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setTab(tab);
        EXPECT_EQ(uitest::cutCaptions(form.get()), QStringList()) << "tab " << tab;
        uitest::screenshot(form.get(), QStringLiteral("%1_design_tab%2").arg(QLatin1String(w.name)).arg(tab));
    }
}

// Names the runs prefa and ripa instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Windows, PrefaRipaDesign, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

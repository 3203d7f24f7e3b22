/*
 * Builds the form of the general page from its design tables, without the page class, and checks
 * what the user sees and where the focus goes. build() does the work for each test: it loads the
 * settings and the legends of one language, creates the form, then captions tabs, controls,
 * buttons and title in turn. The tests show that form, bring its tabs to the front and ask the
 * uitest helpers which captions are cut, which controls are visible and which one has the focus.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/controls.h"
#include "legends/legends.h"
#include "pages/general/general_design.h"
#include "pages/general/general_tables.h"
#include "store/installinfo.h"
#include "store/loaders.h"
#include "support/ui/uisupport.h"

namespace {

// The design alone, captioned from a catalogue the way the page captions itself.
class GeneralDesign : public ::testing::Test {
protected:
    std::unique_ptr<forms::Form> build(const QString& lang)
    {
        // The settings store outlives a form, and the caption test calls build() twice, so the
        // store is emptied before anything is loaded. The language is set in the installation
        // before the loaders and LoadLegends run, because they read from it.
        store::settings().clear();
        install.useLanguage(lang);
        store::LoadInstallIni();
        store::LoadVarGene();
        legends::LoadLegends(install.pathText(QStringLiteral("Pelvor/Lang")));
        auto form = std::make_unique<forms::Form>(QStringLiteral("Général"), 6510, 4320, general::generalDesign());
        general::alignGeneralLabels(*form);
        auto* tabs = form->get<forms::TabControl>(QStringLiteral("SSTab1"));
        for (int i = 0; i < 6; ++i)
            tabs->setTabCaption(i, legends::GetLegends(general::loadTabLegends()[i]));
        for (const auto& tab : general::tabCaptions())
            for (const general::Caption& caption : tab)
                forms::Form::setCaption(form->control(QString::fromLatin1(caption.control)),
                                        legends::GetLegends(caption.legend));
        for (const auto& [button, legend] : {std::pair{"Command7", 520}, {"cmdAbout", 713}, {"CmdCancel", 300}})
            forms::Form::setCaption(form->control(QString::fromLatin1(button)), legends::GetLegends(legend));
        form->setWindowTitle(legends::GetLegends(715));
        return form;
    }
    void TearDown() override { store::settings().clear(); }

    uitest::DemoInstall install;
    uitest::RecordingPrompter prompter;
};

TEST_F(GeneralDesign, EveryTabShowsItsControlsWithCaptionsThatFit)
{
    for (const char* lang : {"FRA", "ENG"}) {
        auto form = build(QString::fromLatin1(lang));
        ASSERT_TRUE(uitest::showAndActivate(form.get()));
        auto* tabs = form->get<forms::TabControl>(QStringLiteral("SSTab1"));
        for (int tab = 0; tab < 6; ++tab) {
            tabs->setTab(tab);
            // Pending events are handled before captions are measured, so that the tab just
            // brought to the front is laid out and painted.
            uitest::settle();
            EXPECT_EQ(uitest::cutCaptions(form.get()), QStringList()) << lang << " tab " << tab;
            uitest::screenshot(form.get(), QStringLiteral("general_design_%1_tab%2").arg(QLatin1String(lang)).arg(tab));
        }
    }
}

TEST_F(GeneralDesign, ControlsOutsideTheClientAreaAreNeverSeenButTakeTheFocus)
{
    auto form = build(QStringLiteral("FRA"));
    ASSERT_TRUE(uitest::showAndActivate(form.get()));
    const QStringList outside{"Label7", "Label22", "Label17", "Text4", "Text19", "Label20", "Text27",
                              "Label21", "Text28", "Label6", "Text3", "Command8", "Command9"};
    auto* tabs = form->get<forms::TabControl>(QStringLiteral("SSTab1"));
    for (int tab = 0; tab < 6; ++tab) {
        tabs->setTab(tab);
        const QStringList seen = uitest::visibleControls(form.get());
        for (const QString& name : outside)
            EXPECT_FALSE(seen.contains(name)) << qPrintable(name);
    }

    // From the last program path on, the Tab key reaches the hidden boxes and buttons, with
    // OK among them, and comes back to the first box of tab 0.
    form->control(QStringLiteral("Text15"))->setFocus();
    // The names are gathered first and compared as one list, so a failure shows the whole order of
    // the ten stops and not just the first wrong one.
    QStringList walk;
    for (int i = 0; i < 10; ++i) {
        uitest::tab(form.get());
        walk << uitest::focusName();
    }
    EXPECT_EQ(walk, (QStringList{"SSTab1", "Text3", "Command8", "Command9", "Text27", "Text28", "cmdOK", "Text19",
                                 "Text4", "Val4"}));
}

TEST_F(GeneralDesign, OptionGroupsAreExclusiveWithinTheirFrameOnly)
{
    auto form = build(QStringLiteral("FRA"));
    auto* tabs = form->get<forms::TabControl>(QStringLiteral("SSTab1"));
    ASSERT_TRUE(uitest::showAndActivate(form.get()));
    uitest::click(form.get(), QStringLiteral("Option1(2)"));
    uitest::click(form.get(), QStringLiteral("Option2(1)"));
    // Both choices are checked after the second click: had the two groups been one, choosing
    // Option2(1) would have cleared Option1(2).
    EXPECT_TRUE(form->get<QAbstractButton>(QStringLiteral("Option1(2)"))->isChecked());
    EXPECT_TRUE(form->get<QAbstractButton>(QStringLiteral("Option2(1)"))->isChecked());
    tabs->setTab(2);
    // Nothing clicked this button and build() puts no stored value into the form, so the choice is
    // the one the design itself makes. The same holds for Option5(0) on tab 4.
    EXPECT_TRUE(form->get<QAbstractButton>(QStringLiteral("Option4(4)"))->isChecked());
    tabs->setTab(4);
    EXPECT_TRUE(form->get<QAbstractButton>(QStringLiteral("Option5(0)"))->isChecked());
    for (const char* disabled : {"Option5(1)", "Option5(2)", "Option5(3)"})
        EXPECT_FALSE(form->control(QString::fromLatin1(disabled))->isEnabled()) << disabled;
}

} // namespace

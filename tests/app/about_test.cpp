/*
 * Checks the About box through the running program: the version lines and captions it shows, what
 * it leaves in the settings store, and how the program ends when the box is closed. Each test
 * prepares the demo installation or the store first, then opens the box, either alone with the
 * "VAbout" argument or from the menu's button. Results are read both from the labels and from the
 * process-wide store, as the box is expected to write its defaults back.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "shell/windows.h"
#include "store/settingsstore.h"
#include "support/ui/appsession.h"

using shell::Window;
using uitest::AppSession;
using uitest::DemoInstall;

namespace {

QString labelText(forms::Form* about, const char* name)
{
    return about->get<QLabel>(QString::fromLatin1(name))->text();
}

QString installInfo(const QString& key)
{
    return store::settings().text(store::Group::InstallInfo, key);
}

// One row of the version test: what pelvor.ini holds against what the box must show. Defaults
// apply field by field, so a file giving only "19.1" for acad still shows "2012" and
// "...-........" for the other two.
struct Versions {
    const char* label;
    std::optional<DemoInstall::Versions> inFile; // none: no [VPelvor] section
    DemoInstall::Versions shown;
};

// clang-format off
const Versions kVersions[] = {
    {"no_section",   std::nullopt,                                  {"2012", "18.x", "...-........"}},
    {"empty_values", DemoInstall::Versions{"", "", ""},             {"2012", "18.x", "...-........"}},
    {"all_given",    DemoInstall::Versions{"2012.1", "18.2", "123-45678901"}, {"2012.1", "18.2", "123-45678901"}},
    {"some_given",   DemoInstall::Versions{"", "19.1", ""},         {"2012", "19.1", "...-........"}},
};
// clang-format on

class AboutVersions : public AppSession, public ::testing::WithParamInterface<Versions> {};

// Empty fields take their display defaults, in the store too; the serial is glued to its
// legend, the versions follow theirs after one blank.
TEST_P(AboutVersions, ShowsTheInstalledVersionsOrTheDefaultsAndStoresThem)
{
    const Versions& row = GetParam();
    // Written before start, so that the program finds the file when it opens the box.
    install.writePelvorIni(row.inFile);
    const QString fra = QStringLiteral("FRA");

    forms::Form* about = start({QStringLiteral("VAbout")});

    // Fatal, unlike the checks below, because labelText would dereference a null form.
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(loadedWindows(), QList<Window>{Window::About});
    EXPECT_EQ(labelText(about, "txt_about(4)"), install.legend(fra, 700));
    EXPECT_EQ(labelText(about, "txt_about(6)"), install.legend(fra, 701) + row.shown.serial);
    EXPECT_EQ(labelText(about, "txt_about(8)"), install.legend(fra, 702) + QLatin1Char(' ') + row.shown.pelvor);
    EXPECT_EQ(labelText(about, "txt_about(9)"), install.legend(fra, 703) + QLatin1Char(' ') + row.shown.acad);
    EXPECT_EQ(installInfo(store::key::PelvorVersion), row.shown.pelvor);
    EXPECT_EQ(installInfo(store::key::AcadVersion), row.shown.acad);
    EXPECT_EQ(installInfo(store::key::AcadSerial), row.shown.serial);
}

// The row's label becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(PelvorIni, AboutVersions, ::testing::ValuesIn(kVersions),
                         [](const auto& info) { return std::string(info.param.label); });

class AboutLanguage : public AppSession, public ::testing::WithParamInterface<const char*> {};

// No system-information program exists here: the button is captioned but disabled.
TEST_P(AboutLanguage, IsCaptionedFromTheCatalogueWithSystemInfoDisabled)
{
    const QString lang = QString::fromLatin1(GetParam());
    install.useLanguage(lang);
    install.writePelvorIni(DemoInstall::Versions{"2012.1", "18.2", "123-45678901"});

    forms::Form* about = start({QStringLiteral("VAbout")});

    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(uitest::showAndActivate(about));
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
    auto* systemInfo = about->get<QPushButton>(QStringLiteral("Command1"));
    EXPECT_EQ(systemInfo->text(), install.legend(lang, 698));
    EXPECT_FALSE(systemInfo->isEnabled());
    EXPECT_EQ(about->get<QPushButton>(QStringLiteral("cmdOK"))->text(), QStringLiteral("OK"));
    // Equal minimum and maximum sizes mean the user cannot resize the box.
    EXPECT_EQ(about->minimumSize(), QSize(328, 272));
    EXPECT_EQ(about->maximumSize(), QSize(328, 272));
    EXPECT_EQ(uitest::cutCaptions(about), QStringList());
    // The language in the name keeps the pictures of the two runs apart.
    uitest::screenshot(about, QStringLiteral("about_") + lang);
}

INSTANTIATE_TEST_SUITE_P(Catalogues, AboutLanguage, ::testing::Values("FRA", "ENG"));

TEST_F(AppSession, AboutKeepsAStoredBlankAndIsNotRecomputedWhenAskedAgain)
{
    forms::Form* menu = start();
    ASSERT_NE(menu, nullptr);
    // A single blank is not an empty text, so the default "2012" must not replace it.
    store::settings().set(store::Group::InstallInfo, store::key::PelvorVersion, store::Value::fromText(" "));

    uitest::click(menu, QStringLiteral("CmdChoixAbout"));
    forms::Form* about = shell::loadedWindow(Window::About);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(installInfo(store::key::PelvorVersion), QStringLiteral(" "));
    const QString versionLine = labelText(about, "txt_about(8)");
    // Two blanks after "version": the one that separates legend and value, then the stored one.
    EXPECT_TRUE(versionLine.endsWith(QStringLiteral("version  "))) << qPrintable(versionLine);

    // Changing the store while the box is open shows whether the second click fills the label
    // again: it must keep the old line and not show "9".
    store::settings().set(store::Group::InstallInfo, store::key::PelvorVersion, store::Value::fromText("9"));
    uitest::click(menu, QStringLiteral("CmdChoixAbout"));
    uitest::settle();

    // The same pointer as before: the second click brings back the open box instead of creating
    // another.
    EXPECT_EQ(shell::loadedWindow(Window::About), about);
    EXPECT_EQ(labelText(about, "txt_about(8)"), versionLine);
    EXPECT_EQ(loadedWindows(), (QList<Window>{Window::Menu, Window::About}));
}

class AboutAlone : public AppSession, public ::testing::WithParamInterface<bool> {};

// Started with "VAbout", the box is the only window: OK (or its close box) leaves none, and
// the program ends with nothing written.
TEST_P(AboutAlone, ClosingItEndsTheProgram)
{
    const bool closeBox = GetParam();
    // Taken before the start, so that a file written while the box opens would also show up as a
    // difference.
    const auto before = install.snapshot();
    forms::Form* about = start({QStringLiteral("VAbout")});
    ASSERT_NE(about, nullptr);

    if (closeBox)
        about->close();
    else
        uitest::click(about, QStringLiteral("cmdOK"));
    // Lets the pending events of the closing run before the windows and signals are counted.
    uitest::settle();

    EXPECT_TRUE(loadedWindows().isEmpty());
    // Exactly one, as both ways of closing must end the program once and not twice.
    EXPECT_EQ(lastWindowClosedCount, 1);
    EXPECT_EQ(programEnd.count(), 1);
    EXPECT_EQ(install.snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutAlone, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "close_box" : "ok"); });

} // namespace

#include <QTest>
#include <gtest/gtest.h>

#include "platform/fileplace.h"
#include "platform/interruptedsaves.h"
#include "shell/windows.h"
#include "support/core/coresupport.h"
#include "support/ui/appsession.h"

using shell::Window;
using uitest::AppSession;

namespace {

struct CommandLine {
    const char* label;
    QStringList arguments;
    Window names; // the window the line asks for; the menu until that window exists
};

// clang-format off
const CommandLine kCommandLines[] = {
    {"VArm",            {"VArm"},            Window::Armature},
    {"VGene",           {"VGene"},           Window::General},
    {"VMetal",          {"VMetal"},          Window::Metal},
    {"VRipa",           {"VRipa"},           Window::Ripa},
    {"VPrefa",          {"VPrefa"},          Window::Prefa},
    {"VTreil",          {"VTreil"},          Window::Treillis},
    {"VTosk",           {"VTosk"},           Window::Tosk},
    {"VAbout",          {"VAbout"},          Window::About},
    {"none",            {},                  Window::Menu},
    {"empty",           {""},                Window::Menu},
    {"lower_case",      {"vabout"},          Window::Menu},
    {"upper_case",      {"VARM"},            Window::Menu},
    {"trailing_blank",  {"VAbout "},         Window::Menu},
    {"leading_blank",   {" VGene"},          Window::Menu},
    {"two_words",       {"VAbout", "VArm"},  Window::Menu},
    {"one_arg_2_words", {"VArm VGene"},      Window::Menu},
    {"longer_word",     {"VAboutX"},         Window::Menu},
    {"other_word",      {"Menu"},            Window::Menu},
};
// clang-format on

class StartUp : public AppSession, public ::testing::WithParamInterface<CommandLine> {};

TEST_P(StartUp, OpensTheNamedWindowAloneOrElseTheMenu)
{
    const CommandLine& line = GetParam();
    const Window expected = shell::isAvailable(line.names) ? line.names : Window::Menu;

    forms::Form* window = start(line.arguments);

    ASSERT_NE(window, nullptr);
    EXPECT_EQ(loadedWindows(), QList<Window>{expected});
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_FALSE(programEnd.ended());
}

INSTANTIATE_TEST_SUITE_P(CommandLines, StartUp, ::testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.label); });

// With the catalogue unreachable, start-up asks the catalogue question once, goes on after
// No, and every caption of the menu asks once more and stays empty.
struct MissingCatalogue {
    const char* label;
    bool withoutPelvorIni; // no pelvor.ini: the folder becomes "\Lang\"
};

class CatalogueMissing : public AppSession, public ::testing::WithParamInterface<MissingCatalogue> {};

TEST_P(CatalogueMissing, MenuAsksOncePerCaptionAndStaysUncaptioned)
{
    QString installDir = install.pathText(QStringLiteral("Pelvor"));
    if (GetParam().withoutPelvorIni) {
        install.remove(install.pelvorIni());
        installDir.clear();
    } else {
        install.remove(install.catalogue(QStringLiteral("FRA")));
    }
    prompter.answer(false, 11);

    forms::Form* menu = start();

    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(loadedWindows(), QList<Window>{Window::Menu});
    const auto& asked = prompter.messages();
    ASSERT_EQ(asked.size(), 11);
    EXPECT_EQ(asked[0].title, QStringLiteral("MainModule"));
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("LoadLegends()")));
    for (int i = 1; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].title, QStringLiteral("MainModule"));
        EXPECT_TRUE(asked[i].text.contains(QStringLiteral("GetLegends()")));
        EXPECT_TRUE(asked[i].text.contains(installDir + QStringLiteral("\\Lang\\PelVORMsg_FRA.txt")));
    }
    EXPECT_TRUE(menu->windowTitle().isEmpty());
    for (const char* button : {"CmdChoixGeneral", "CmdChoixArm", "CmdChoixPrefa", "CmdChoixTreil", "CmdChoixRipa",
                               "CmdChoixMetal", "CmdChoixTosk", "CmdChoixAbout", "CmdChoixQuitter"})
        EXPECT_TRUE(forms::Form::caption(menu->control(button)).isEmpty()) << button;
    EXPECT_FALSE(programEnd.ended());
}

INSTANTIATE_TEST_SUITE_P(Ways, CatalogueMissing,
                         ::testing::Values(MissingCatalogue{"catalogue_removed", false},
                                           MissingCatalogue{"pelvor_ini_removed", true}),
                         [](const auto& info) { return std::string(info.param.label); });

class InterruptedSave : public AppSession {};

// A save cut off while it wrote var.ini in place is put back before start-up reads var.ini: the
// program speaks the language the whole file names, and says once what it did.
TEST_F(InterruptedSave, IsPutBackBeforeStartUpReadsVarIni)
{
    testsupport::TempFolder states;
    testsupport::ScopedEnv stateHome("XDG_STATE_HOME", states.path());
    install.useLanguage(QStringLiteral("ENG"));
    const QByteArray old = install.read(install.varIni());
    const QByteArray saved = "[Var_gene]\r\nx_lang=FRA\r\nx_added=1\r\n";
    const qsizetype from = old.indexOf("ENG");
    {
        // The journal is kept and the file half-written when the save dies.
        const platform::FilePlace place = platform::FilePlace::find(install.pathText(install.varIni()));
        const platform::OpenedFile opened = place.openChecked(platform::FilePlace::Access::ReadWrite);
        platform::SaveJournal journal;
        QString error;
        ASSERT_TRUE(journal.keep(place, opened.fd.get(), place.info(), from, QByteArrayView(old).sliced(from),
                                 QByteArrayView(saved).sliced(from), &error))
            << qPrintable(error);
        QFile file(install.native(install.varIni()));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(from));
        file.write("FR"); // x_lang=FRG
    }

    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(install.read(install.varIni()), old);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].title, QStringLiteral("Interrupted save"));
    EXPECT_EQ(prompter.messages()[0].text,
              QString::fromUtf8("The save of “%1” was interrupted while it was being written: its old text has been "
                                "put back.")
                  .arg(install.pathText(install.varIni())));
    EXPECT_TRUE(states.entries(QStringLiteral("dremlin")).isEmpty());
}

} // namespace

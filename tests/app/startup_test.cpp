#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <unistd.h>

#include "platform/fileplace.h"
#include "platform/interruptedsaves.h"
#include "platform/textfile.h"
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

class InterruptedSave : public AppSession {
protected:
    // var.ini left as a save killed while it wrote it in place leaves it: its journal kept (the
    // old text from the first change on, and the saved one), then torn written at that place.
    void leaveHalfWritten(const QByteArray& saved, QByteArrayView torn)
    {
        const QByteArray old = install.read(install.varIni());
        const qsizetype from = std::mismatch(old.begin(), old.end(), saved.begin()).first - old.begin();
        const platform::FilePlace place = platform::FilePlace::find(install.pathText(install.varIni()));
        const platform::OpenedFile opened = place.openChecked(platform::FilePlace::Access::ReadWrite);
        platform::SaveJournal journal;
        QString error;
        ASSERT_TRUE(journal.keep(place, opened.fd.get(), place.info(), from, QByteArrayView(old).sliced(from),
                                 QByteArrayView(saved).sliced(from), &error))
            << qPrintable(error);
        ASSERT_EQ(::pwrite(opened.fd.get(), torn.data(), size_t(torn.size()), from), torn.size());
    }

    testsupport::TempFolder states;
    testsupport::ScopedEnv stateHome{"XDG_STATE_HOME", states.path()};
};

// A save cut off while it wrote var.ini in place is put back before start-up reads var.ini: the
// program speaks the language the whole file names, and says once what it did.
TEST_F(InterruptedSave, IsPutBackBeforeStartUpReadsVarIni)
{
    install.useLanguage(QStringLiteral("ENG"));
    const QByteArray old = install.read(install.varIni());
    ASSERT_NO_FATAL_FAILURE(leaveHalfWritten("[Var_gene]\r\nx_lang=FRA\r\nx_added=1\r\n", "FR")); // x_lang=FRG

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

// A page opened while var.ini is half-written and another save holds its lock past the start's
// wait takes no value from the torn file: it shows the defaults and says why. OK then saves
// nothing; once the lock is free, OK reads var.ini again, put back whole, and shows it; the
// next OK saves what the user now sees.
TEST_F(InterruptedSave, APageNeverShowsNorSavesWhatItReadHalfWritten)
{
    install.writeText(install.varIni(), QStringLiteral("[Var_gene]\nx_lang=FRA\ncadre_usery=900\n"));
    const QByteArray old = install.read(install.varIni());
    ASSERT_NO_FATAL_FAILURE(leaveHalfWritten("[Var_gene]\r\nx_lang=FRA\r\ncadre_usery=123456\r\n", "12"));
    const QByteArray torn = install.read(install.varIni()); // cadre_usery=120
    platform::FilePlace place = platform::FilePlace::find(install.pathText(install.varIni()));
    auto held = std::make_unique<platform::SaveLock>();
    QString error;
    ASSERT_TRUE(held->acquire({&place}, &error)) << qPrintable(error);

    auto* page = start({QStringLiteral("VGene")});
    ASSERT_NE(page, nullptr);
    const auto value = [&] { return page->get<QLineEdit>("Val0")->text(); };
    EXPECT_EQ(value(), QStringLiteral("860")) << "the default, not the torn 120";
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_TRUE(prompter.messages()[0].text.contains(QString::fromUtf8("Un autre enregistrement le tient en ce moment")))
        << qPrintable(prompter.messages()[0].text);
    EXPECT_TRUE(prompter.messages()[1].text.contains(QString::fromUtf8("est en cours d'écriture"))
                && prompter.messages()[1].text.contains(QString::fromUtf8("La page montre les valeurs par défaut")))
        << qPrintable(prompter.messages()[1].text);

    uitest::click(page, QStringLiteral("cmdOK"));
    ASSERT_EQ(prompter.messages().size(), 3);
    EXPECT_TRUE(prompter.messages()[2].text.contains(QString::fromUtf8("rien n'a été enregistré")))
        << qPrintable(prompter.messages()[2].text);
    EXPECT_EQ(install.read(install.varIni()), torn);
    EXPECT_FALSE(programEnd.ended());

    held.reset();
    uitest::click(page, QStringLiteral("cmdOK"));
    EXPECT_FALSE(programEnd.ended());
    EXPECT_EQ(install.read(install.varIni()), old);
    EXPECT_EQ(value(), QStringLiteral("900"));
    ASSERT_EQ(prompter.messages().size(), 5);
    EXPECT_TRUE(prompter.messages()[3].text.contains(QString::fromUtf8("son ancien texte a été remis en place")))
        << qPrintable(prompter.messages()[3].text);
    EXPECT_EQ(prompter.messages()[4].title, QString::fromUtf8("Réglages relus"));

    uitest::click(page, QStringLiteral("cmdOK"));
    EXPECT_TRUE(programEnd.ended());
    EXPECT_TRUE(install.read(install.varIni()).contains("cadre_usery=900\r\n"));
    EXPECT_TRUE(states.entries(QStringLiteral("dremlin")).isEmpty());
}

} // namespace

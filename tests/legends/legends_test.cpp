/*
 * Checks how a numbered text catalogue is loaded, looked up and replaced, against real files in a
 * temporary install folder. The language code kept in the settings picks the file that LoadLegends
 * reads, and GetLegends then answers from the catalogue held in memory. A load or lookup that
 * fails puts a question to a recording prompter, whose answer decides between going on with empty
 * text and quitting. ReplaceLegends takes its code as an argument and keeps the present catalogue
 * when it refuses the new one.
 */
#include "legends/legends.h"

#include "store/settingsstore.h"
#include "support/core/coresupport.h"

#include <gtest/gtest.h>

using namespace legends;
using testsupport::CleanStore;
using testsupport::QuitRecorder;
using testsupport::RecordingPrompter;
using testsupport::TempFolder;

namespace {

const QString LoadQuestion = QString::fromUtf8(
    "Une erreur non gérée est survenue dans la procédure LoadLegends().\r\nVoulez-vous déboguer le code maintenant ?");

// The path is built from the install folder and language code in the settings, not from the folder
// last given to LoadLegends: after a failed load from another folder, the question still names the
// install one.
QString getQuestion(const QString& installDir, const QString& code)
{
    return QString::fromUtf8("Une erreur non gérée est survenue dans la procédure GetLegends().\r\n") + installDir
           + "\\Lang\\PelVORMsg_" + code + QString::fromUtf8(".txt non trouvé,\r\nvoulez-vous déboguer le code maintenant ?");
}

// Members are built in the order they are declared, so the store is set up before the constructor
// writes its settings, and torn down last. Each test starts with FRA as its language and no
// catalogue file.
class Legends : public ::testing::Test {
protected:
    CleanStore clean;
    TempFolder install;
    QuitRecorder quit;

    Legends()
    {
        store::settings().set(store::Group::InstallInfo, store::key::InstallDir, store::Value::fromText(install.pathText()));
        setLanguage("FRA");
    }

    void setLanguage(const QString& code)
    {
        store::settings().set(store::Group::VarGene, "x_lang", store::Value::fromText(code));
    }
    void writeCatalogue(const QString& code, const QByteArray& bytes)
    {
        install.write("Lang/PelVORMsg_" + code + ".txt", bytes);
    }
    QString langFolder() const { return install.pathText() + "\\Lang\\"; }

    // Loads a catalogue that must load without a question.
    int loadQuietly(const QByteArray& bytes)
    {
        // The load takes its code from the settings, so this file is the one read only while the
        // language is FRA, as the constructor leaves it.
        writeCatalogue("FRA", bytes);
        return LoadLegends(langFolder());
    }
};

} // namespace

TEST_F(Legends, LineNIsLegendN)
{
    RecordingPrompter prompter;
    // 5 characters of label and separator plus 295 of text make a line of 300. The legend keeps
    // 255 characters of text, so the last 40 are dropped.
    const QByteArray longLine = "0005 " + QByteArray("0123456789").repeated(30).left(295);
    // clang-format off
    const struct {
        const char* name;
        QByteArray file;
        // A final line end adds no empty legend: two lines count 2 with or without it.
        int count;
        int n;
        // The text starts at the sixth character, whatever the fifth one is: "0001xmot" gives
        // "mot". Spaces are then removed at both ends, but not tabs.
        QString text;
    } cases[] = {
        {"label never consulted", "0001 un\r\n0009 deux\r\n0003 trois\r\n", 3, 2, "deux"},
        {"blank line counts",     "0001 un\r\n\r\n0003 trois\r\n",          3, 2, ""},
        {"after a blank line",    "0001 un\r\n\r\n0003 trois\r\n",          3, 3, "trois"},
        {"line of 4 characters",  "0001\r\n",                               1, 1, ""},
        {"line of 5 characters",  "0001 \r\n",                              1, 1, ""},
        {"separator skipped",     "0001xmot\r\n",                           1, 1, "mot"},
        {"blanks removed",        "0001    mot  \r\n",                      1, 1, "mot"},
        {"tabs are no blanks",    "0001 \tmot\t\r\n",                       1, 1, "\tmot\t"},
        {"inner blanks kept",     "0001  deux  mots \r\n",                  1, 1, "deux  mots"},
        {"300 characters",        longLine + "\r\n",                        1, 1, QString::fromLatin1(longLine.mid(5, 255))},
        {"no final line end",     "0001 un\r\n0002 deux",                   2, 2, "deux"},
        {"LF line ends",          "0001 un\n0002 deux\n",                   2, 2, "deux"},
        {"cp1252",                "0001 Caf\xE9 \x80\r\n",                  1, 1, QString::fromUtf8("Café €")},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadQuietly(c.file), c.count);
        EXPECT_EQ(legendCount(), c.count);
        EXPECT_EQ(GetLegends(c.n), c.text);
    }
    // An empty legend within the count is a valid answer, so the cases that expect "" must not ask
    // either.
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(quit.count(), 0);
}

TEST_F(Legends, EveryLineOfALongCatalogue)
{
    // Lines of every length, long ones among them, and every kind of line end: line n must
    // be found wherever it falls.
    RecordingPrompter prompter;
    QByteArray file;
    QStringList texts;
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (int n = 1; n <= 3000; ++n) {
        // Each text starts with its own number, so a lookup that is one line off shows. For n = 97
        // it has 6002 characters, of which 255 are kept; for n = 14 it is "14x".
        const QByteArray text = QByteArray::number(n) + QByteArray(n % 97 == 0 ? 6000 : n % 13, 'x');
        file += n % 50 == 0 ? QByteArray() : "0000 " + text;
        file += ends[n % 3];
        texts << (n % 50 == 0 ? QString() : QString::fromLatin1(text.left(255)));
    }
    ASSERT_EQ(loadQuietly(file), 3000);
    for (int n = 1; n <= 3000; ++n)
        ASSERT_EQ(GetLegends(n), texts[n - 1]) << n;
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(Legends, FolderWithOrWithoutSeparator)
{
    RecordingPrompter prompter;
    writeCatalogue("FRA", "0001 un\r\n");
    EXPECT_EQ(LoadLegends(install.pathText() + "\\Lang"), 1);
    EXPECT_EQ(GetLegends(1), "un");
    EXPECT_EQ(LoadLegends(install.pathText() + "\\Lang\\"), 1);
    EXPECT_EQ(GetLegends(1), "un");
}

TEST_F(Legends, NumberOutsideTheCatalogueAsks)
{
    loadQuietly("0001 un\r\n0002 deux\r\n");
    // With two legends loaded, 0 and 3 are the nearest numbers outside the valid range of 1 to 2.
    for (const int n : {0, -1, 3, 2150}) {
        SCOPED_TRACE(n);
        RecordingPrompter prompter;
        prompter.answer(false);
        EXPECT_EQ(GetLegends(n), "");
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_TRUE(prompter.messages()[0].question);
        EXPECT_EQ(prompter.messages()[0].title, "MainModule");
        EXPECT_EQ(prompter.messages()[0].text, getQuestion(install.pathText(), "FRA"));
    }
    EXPECT_EQ(quit.count(), 0);
    EXPECT_EQ(legendCount(), 2);
}

TEST_F(Legends, FailedLoadLeavesOneBlankRecord)
{
    // clang-format off
    const struct {
        const char* name;
        std::optional<QByteArray> file;
    } cases[] = {
        {"missing file", std::nullopt},
        {"empty file",   QByteArray()},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder other;
        if (c.file)
            other.write("Lang/PelVORMsg_FRA.txt", *c.file);
        // A good catalogue goes in first, so that the failed load has two legends to clear.
        loadQuietly("0001 un\r\n0002 deux\r\n");

        RecordingPrompter prompter;
        prompter.answer(false);
        // The result and the count differ after a failure: the caller gets -1, yet one blank
        // record stays, so number 1 is still valid and number 2 asks.
        EXPECT_EQ(LoadLegends(other.pathText() + "\\Lang\\"), -1);
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(prompter.messages()[0].title, "MainModule");
        EXPECT_EQ(prompter.messages()[0].text, LoadQuestion);
        EXPECT_EQ(legendCount(), 1);
        EXPECT_EQ(GetLegends(1), ""); // the blank record, no question

        prompter.answer(false);
        EXPECT_EQ(GetLegends(2), ""); // no text of the former catalogue
        ASSERT_EQ(prompter.messages().size(), 2);
        EXPECT_EQ(prompter.messages()[1].text, getQuestion(install.pathText(), "FRA"));
    }
    EXPECT_EQ(quit.count(), 0);
}

TEST_F(Legends, ReloadForAnotherLanguage)
{
    writeCatalogue("ENG", "0001 one\r\n");
    loadQuietly("0001 un\r\n");
    // Changing the code loads nothing by itself; the next LoadLegends reads it.
    setLanguage("ENG");
    {
        RecordingPrompter prompter;
        EXPECT_EQ(LoadLegends(langFolder()), 1);
        EXPECT_EQ(GetLegends(1), "one");
    }
    setLanguage("DEU");
    RecordingPrompter prompter;
    prompter.answer(false);
    EXPECT_EQ(LoadLegends(langFolder()), -1);
    EXPECT_EQ(GetLegends(1), "");
    prompter.answer(false);
    EXPECT_EQ(GetLegends(2), "");
    // The question follows the code now in the settings, even though no DEU catalogue was ever
    // loaded.
    EXPECT_EQ(prompter.messages().back().text, getQuestion(install.pathText(), "DEU"));
}

TEST_F(Legends, YesEndsTheProgram)
{
    RecordingPrompter prompter;
    prompter.answer(true);
    EXPECT_EQ(LoadLegends(install.pathText() + "\\nowhere\\"), -1);
    // The quit is counted instead of ending the test process, so the call returns and leaves the
    // same state as after a No.
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(legendCount(), 1);

    prompter.answer(true);
    EXPECT_EQ(GetLegends(5), "");
    EXPECT_EQ(quit.count(), 2);
    EXPECT_EQ(prompter.messages().size(), 2);
}

TEST_F(Legends, LanguageCodeMustBeAPlainName)
{
    // A catalogue-shaped file the odd codes would reach if they were used as given.
    install.makeFolder("Lang/PelVORMsg_x");
    // With x/../../outside as the code, Lang/PelVORMsg_x/../../outside.txt would climb out of Lang
    // to this file.
    install.write("outside.txt", "0001 dehors\r\n");
    // A code of ".." stripped of its dots would lead here: an odd code must be refused, not
    // repaired.
    install.write("Lang/PelVORMsg_.txt", "0001 vide\r\n");
    for (const char* code : {"x\\..\\..\\outside", "x/../../outside", "..", "FR A", "FRA.txt"}) {
        SCOPED_TRACE(code);
        setLanguage(QString::fromLatin1(code));
        RecordingPrompter prompter;
        prompter.answer(false);
        EXPECT_EQ(LoadLegends(langFolder()), -1);
        EXPECT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(GetLegends(1), "");
    }
    RecordingPrompter prompter;
    // Digits are accepted, and a code need not have three characters.
    setLanguage("ITA2");
    writeCatalogue("ITA2", "0001 uno\r\n");
    EXPECT_EQ(LoadLegends(langFolder()), 1);
    EXPECT_EQ(GetLegends(1), "uno");
}

TEST_F(Legends, ReplacingKeepsTheCatalogueInUseWhenTheNewOneCannotBeRead)
{
    RecordingPrompter prompter;
    ASSERT_EQ(loadQuietly("0001 Annuler\r\n0002 Choisir\r\n"), 2);
    // A catalogue of n lines, the first one "Cancel".
    const auto lines = [](int n) {
        QByteArray bytes = "0001 Cancel\r\n";
        for (int i = 2; i <= n; ++i)
            bytes += QByteArray::number(i).rightJustified(4, '0') + " legend\r\n";
        return bytes;
    };
    // HighestLegendShown is the fewest lines a replacement may have: this one just passes, and
    // ESP, one line shorter, is refused. LoadLegends sets no such minimum, as the two-line
    // catalogue above shows.
    writeCatalogue("ENG", lines(HighestLegendShown));
    writeCatalogue("DEU", "");
    // Cut short, the windows' last legends missing; no text (a NUL byte), however long.
    writeCatalogue("ESP", lines(HighestLegendShown - 1));
    // The length of 8 is given because the bytes hold a NUL, where a plain literal would be cut.
    // The number of lines is unchanged, so only the content can get this file refused.
    writeCatalogue("NLD", lines(HighestLegendShown).replace("0007 legend", QByteArray("0007 \0\x01\xff", 8)));
    for (const char* unreadable : {"ITA", "DEU", "../FRA", "", "ESP", "NLD"})
        EXPECT_EQ(ReplaceLegends(langFolder(), QString::fromUtf8(unreadable)), -1) << unreadable;
    EXPECT_EQ(GetLegends(2), "Choisir");
    EXPECT_EQ(ReplaceLegends(install.pathText() + "\\Lang", "ENG"), HighestLegendShown);
    EXPECT_EQ(GetLegends(1), "Cancel");
    EXPECT_TRUE(prompter.messages().isEmpty()) << "replacing asks nothing";
    EXPECT_EQ(store::settings().text(store::Group::VarGene, "x_lang"), "FRA") << "nor changes the language code";
}

TEST_F(Legends, APipeInPlaceOfTheCatalogueIsToldThenLoadsAsAMissingOne)
{
    // Opening a pipe to read can block until a writer comes, and none does here; the guard keeps
    // such a wait from stalling the run.
    testsupport::HangGuard guard(60);
    RecordingPrompter prompter;
    install.makeFolder("Lang");
    install.makePipe("Lang/PelVORMsg_FRA.txt");
    // One answer serves for two messages: the notice naming the pipe comes first, then the usual
    // load question.
    prompter.answer(false);
    EXPECT_EQ(LoadLegends(langFolder()), -1);
    ASSERT_EQ(prompter.messages().size(), 2);
    const QString told = prompter.messages()[0].text;
    EXPECT_TRUE(told.contains(catalogueFile(langFolder(), "FRA")) && told.contains(QString::fromUtf8("tube nommé")))
        << qPrintable(told);
    EXPECT_EQ(prompter.messages()[1].text, LoadQuestion);
    EXPECT_EQ(quit.count(), 0);
}

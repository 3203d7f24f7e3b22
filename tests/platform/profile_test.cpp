/*
 * Pins down how settings are read from and written to files of sections and keys, on bytes in
 * memory, on files on disk and through a cache. Tables of cases run through both the in-memory
 * functions and those that take a path, so the two must agree. Saves must give exactly the
 * expected bytes or leave the old file whole, and listing the folder afterwards shows whether a
 * temporary file stayed behind. The cache is checked against a reading or an edit of the whole
 * file. It vouches for a file by its stamp, so tests that expect an edit from it first let the
 * file times settle.
 */
#include "platform/profile.h"

#include "support/core/coresupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testsupport::TempFolder;

namespace {

// Stops at the first NUL, so cases with a NUL inside go through raw instead.
QByteArray bytes(const char* text)
{
    return QByteArray(text);
}

// Decodes UTF-8, the encoding of the accented literals here: the two bytes of "é" become one
// character. File contents with accents are spelled as single bytes instead, such as \xE9.
QString latin(const char* text)
{
    return QString::fromUtf8(text);
}

// Bytes with NUL characters in them.
template <std::size_t N>
QByteArray raw(const char (&text)[N])
{
    // N counts the literal's closing NUL, so N - 1 drops that one and keeps those inside: "ab\0cd"
    // has N = 6 and gives 5 bytes.
    return QByteArray(text, N - 1);
}

// A UTF-16LE file with its byte-order mark.
QByteArray utf16(const char16_t* text)
{
    const QString unicode = QString::fromUtf16(text);
    QByteArray bytes("\xFF\xFE");
    // The low byte goes first: U+4E2D is written as 2D 4E, and a plain "s" as 73 00.
    for (const QChar c : unicode)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// One lookup and the value it must give. Order matters in several cases: a NUL cuts the value
// first, then blanks are trimmed, then one pair of matching quotes is removed. So "v" followed by
// a blank, a NUL and another quote reads as v; removing quotes before the cut would pair the first
// quote with the last one and leave a stray quote behind.
struct ReadCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    // Empty both for a key without a value and for a missing key or section. QString compares null
    // and empty as equal, so the table does not tell these apart.
    QString expected;
};

// clang-format off
const ReadCase readCases[] = {
    {"names ignore case",           "[Var_arm]\r\nlaye=Sup\r\n",                      "VAR_ARM", "LAYE", "Sup"},
    {"LF ends a line",              "[s]\nk=1\n",                                    "s", "k", "1"},
    {"CR ends a line",              "[s]\rk=1\r",                                    "s", "k", "1"},
    {"last line without line end",  "[s]\r\nk=1",                                    "s", "k", "1"},
    {"blanks and tabs trimmed",     "[s]\r\n \t k \t = \t a  b \t \r\n",             "s", "k", "a  b"},
    {"trim then strip quotes",      "[s]\r\nk=  \"  a b  \"  \r\n",                  "s", "k", "  a b  "},
    {"single quotes stripped",      "[s]\r\nk='x'\r\n",                              "s", "k", "x"},
    {"unmatched quotes stay",       "[s]\r\nk=\"x'\r\n",                             "s", "k", "\"x'"},
    {"one pair only",               "[s]\r\nk=\"\"x\"\"\r\n",                        "s", "k", "\"x\""},
    {"empty value",                 "[s]\r\nk=\r\n",                                 "s", "k", ""},
    {"comment line",                "[s]\r\n;k=1\r\n \t;j=2\r\nv=a ;b\r\n#h=1\r\n",  "s", "k", ""},
    {"indented comment line",       "[s]\r\n;k=1\r\n \t;j=2\r\nv=a ;b\r\n#h=1\r\n",  "s", "j", ""},
    {"semicolon inside a value",    "[s]\r\n;k=1\r\n \t;j=2\r\nv=a ;b\r\n#h=1\r\n",  "s", "v", "a ;b"},
    {"hash is no comment",          "[s]\r\n;k=1\r\n \t;j=2\r\nv=a ;b\r\n#h=1\r\n",  "s", "#h", "1"},
    {"comment is no key",           "[s]\r\n;k=1\r\n \t;j=2\r\nv=a ;b\r\n#h=1\r\n",  "s", ";k", ""},
    {"first key counts",            "[s]\r\nk=first\r\nk=second\r\n",                "s", "k", "first"},
    {"first section counts",        "[s]\r\na=1\r\n[t]\r\nx=0\r\n[S]\r\na=2\r\nb=3\r\n", "s", "a", "1"},
    {"later section ignored",       "[s]\r\na=1\r\n[t]\r\nx=0\r\n[S]\r\na=2\r\nb=3\r\n", "s", "b", ""},
    {"lines before any section",    "k=v\r\n[s]\r\n",                                "",  "k", ""},
    {"section after the key",       "k=v\r\n[s]\r\n",                                "s", "k", ""},
    {"section without bracket",     "[Var_arm   \r\nk=v\r\n",                        "Var_arm", "k", "v"},
    {"text after bracket ignored",  "[s]junk=1\r\nk=v\r\n",                          "s", "k", "v"},
    {"no key after bracket",        "[s]junk=1\r\nk=v\r\n",                          "s", "junk", ""},
    {"BOM hides first section",     "\xEF\xBB\xBF[s]\r\nk=v\r\n[t]\r\nk=w\r\n",      "s", "k", ""},
    {"BOM leaves later sections",   "\xEF\xBB\xBF[s]\r\nk=v\r\n[t]\r\nk=w\r\n",      "t", "k", "w"},
    {"cp1252 value",                "[s]\r\nk=Orl\xE9" "ans\r\n",                    "s", "k", latin("Orléans")},
    {"split at first equals",       "[s]\r\nk=a=b\r\n",                              "s", "k", "a=b"},
    {"euro sign",                   "[s]\r\nk=5\x80\r\n",                            "s", "k", latin("5€")},
    {"missing section",             "[s]\r\nk=v\r\n",                                "x", "k", ""},
    {"vertical tab is a blank",     "\v[\v s\v]\v\r\n\v k\v=\v v w \v\r\n",            "s", "k", "v w"},
    {"vertical tab before bracket", "[t]\r\n\v\t[s]\r\nk=1\r\n",                     "s", "k", "1"},
    {"bracket inside a line",       "[t]\r\nk=[s]\r\n x [s]\r\n[s]\r\nk=2\r\n",         "s", "k", "2"},
    {"bracket after a lone CR",     "[t]\rk=[s]\r \t[s]\rk=3\r",                    "s", "k", "3"},
    {"vertical tab, then quotes",   "[s]\r\nk=\v'x'\v\r\n",                            "s", "k", "x"},
    {"NUL ends a value",            raw("[s]\r\nk=ab\0cd\r\n"),                      "s", "k", "ab"},
    {"NUL ends a key name",         raw("[s]\r\nk\0junk=1\r\n"),                     "s", "k", "1"},
    {"NUL ends a section name",     raw("[s\0junk]\r\nk=1\r\n"),                     "s", "k", "1"},
    {"NUL, then quotes",            raw("[s]\r\nk=\"v\" \0\"\r\n"),                    "s", "k", "v"},
    {"NUL does not end the line",   raw("[s]\r\nk=a\0\r\nj=2\r\n"),                  "s", "j", "2"},
    {"accented first letter",       "[s]\r\n\xC9t\xE9=1\r\n",                      "s", "été", "1"},
    {"first letter folds past 0xFF", "[s]\r\n\x8Cuvre=1\r\n",                      "s", "œuvre", "1"},
    {"UTF-16 file",                 utf16(u"[s]\r\nk=Orl\u00E9ans \u4E2D\r\n"),         "S", "K", latin("Orléans 中")},
    {"UTF-16 file, LF and tabs",    utf16(u"[a]\nk=1\n[s]\n\tk\t=\t2\t\n"),               "s", "k", "2"},
    {"UTF-16 file, quotes",         utf16(u"[s]\r\nk=\"\u00E9\"\r\n"),                     "s", "k", latin("é")},
};
// clang-format on

} // namespace

TEST(ProfileRead, FollowsTheWindowsRules)
{
    TempFolder folder;
    for (const ReadCase& c : readCases) {
        SCOPED_TRACE(c.name);
        // Each case runs twice, on the bytes and then through a file holding the same bytes, so
        // opening and loading the file may not change the outcome.
        EXPECT_EQ(readProfileValue(c.file, latin(c.section), latin(c.key)), c.expected);
        folder.write("case.ini", c.file);
        EXPECT_EQ(readProfileString(latin(c.section), latin(c.key), folder.pathText("case.ini")), c.expected);
    }
}

TEST(ProfileRead, CutsValuesTo254Characters)
{
    // The value has 300 digits. The first 254 stay, ending in the "3" at index 253, and the other
    // 46 are dropped without an error. Writing is stricter: a value of 255 characters is refused.
    const QByteArray digits = QByteArray("0123456789").repeated(30);
    const QByteArray file = "[s]\r\nk=" + digits + "\r\n";
    EXPECT_EQ(readProfileValue(file, "s", "k"), QString::fromLatin1(digits.left(254)));
}

TEST(ProfileRead, MissingOrForeignFileReadsEmpty)
{
    TempFolder folder;
    // A reading has no way to report a failure here: a missing file, a missing folder, a path that
    // names no local file and a folder in place of a file give the same empty text as a missing
    // key.
    EXPECT_EQ(readProfileString("s", "k", folder.pathText("none.ini")), QString());
    EXPECT_EQ(readProfileString("s", "k", folder.pathText("missing\\none.ini")), QString());
    EXPECT_EQ(readProfileString("s", "k", "C:\\pelvor.ini"), QString());
    EXPECT_EQ(readProfileString("s", "k", "\\\\server\\share\\var.ini"), QString());
    EXPECT_EQ(readProfileString("s", "k", folder.pathText()), QString()); // a folder
}

namespace {

// One write and the whole file it must leave. The lookup follows the reading rules, so the first
// of two sections or keys of the same name is the one edited. In "first of twin sections" the key
// b exists only in the second [s], yet b=9 is added to the first, where a reading will find it.
struct WriteCase {
    const char* name;
    std::optional<QByteArray> before; // nullopt: no file
    const char* section;
    const char* key;
    QString value;
    // The complete contents, so a change to a line that should have stayed shows as well, down to
    // its line end.
    QByteArray after;
};

// clang-format off
const WriteCase writeCases[] = {
    {"new file",                     std::nullopt,                         "Var_Arm", "laye", "Sup",
     "[Var_Arm]\r\nlaye=Sup\r\n"},
    {"file's own spelling stays",    bytes("[Var_arm]\r\nX_style_niv=ARIAL"), "VAR_ARM", "x_STYLE_niv", "ROMANS",
     "[Var_arm]\r\nX_style_niv=ROMANS\r\n"},
    {"after the last key line",      bytes(";c0\r\n[s]\r\n;c1\r\nb=1\r\n;c2\r\na=2\r\n"), "s", "z", "",
     ";c0\r\n[s]\r\n;c1\r\nb=1\r\n;c2\r\na=2\r\nz=\r\n"},
    {"before a trailing comment",    bytes("[s]\r\na=1\r\n;note\r\n[t]\r\n"), "s", "c", "3",
     "[s]\r\na=1\r\nc=3\r\n;note\r\n[t]\r\n"},
    {"before a blank line",          bytes("[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n"), "s", "c", "3",
     "[s]\r\na=1\r\nc=3\r\n\r\n[t]\r\nb=2\r\n"},
    {"value written as given",       bytes(""),                            "s", "k", "  v  ",
     "[s]\r\nk=  v  \r\n"},
    {"quotes written as given",      bytes(""),                            "s", "k", latin("\"Café\""),
     "[s]\r\nk=\"Caf\xE9\"\r\n"},
    {"new section, no blank line",   bytes("[App1]\r\nk1=s1\r\n"),         "App2", "k2", "s2",
     "[App1]\r\nk1=s1\r\n[App2]\r\nk2=s2\r\n"},
    {"new section after open line",  bytes("[s]\r\na=1"),                  "t", "b", "2",
     "[s]\r\na=1\r\n[t]\r\nb=2\r\n"},
    {"other line ends stay",         bytes("[s]\na=1\n[t]\nb=2\n"),        "s", "a", "9",
     "[s]\na=9\r\n[t]\nb=2\n"},
    {"head comments stay",           bytes("\r\n; head\r\n\r\n[s]\r\na=1\r\n"), "s", "a", "2",
     "\r\n; head\r\n\r\n[s]\r\na=2\r\n"},
    {"first of twin keys",           bytes("[s]\r\nk=1\r\nk=2\r\n"),       "s", "k", "9",
     "[s]\r\nk=9\r\nk=2\r\n"},
    {"first of twin sections",       bytes("[s]\r\na=1\r\n[t]\r\n[s]\r\nb=2\r\n"), "s", "b", "9",
     "[s]\r\na=1\r\nb=9\r\n[t]\r\n[s]\r\nb=2\r\n"},
    {"inserted line ends in CR LF",  bytes("[Var_arm]\r\nx=1"),            "Var_Arm", "y", "2",
     "[Var_arm]\r\nx=1\r\ny=2\r\n"},
    {"section header alone",         bytes("[s]"),                         "s", "k", "v",
     "[s]\r\nk=v\r\n"},
    {"empty section",                bytes("[s]\r\n[t]\r\n"),              "s", "k", "v",
     "[s]\r\nk=v\r\n[t]\r\n"},
    {"indented key keeps its name",  bytes("[s]\r\n  Key = old \r\n"),     "s", "KEY", "new",
     "[s]\r\nKey=new\r\n"},
    {"key behind a vertical tab",    bytes("\v[s]\v\r\n\vk\v=1\r\n;c\r\n"),    "s", "k", "2",
     "\v[s]\v\r\nk=2\r\n;c\r\n"},
    {"key ended by NUL",             raw("[s]\r\nk\0x=1\r\n"),               "s", "k", "2",
     "[s]\r\nk=2\r\n"},
    {"first letter folds past 0xFF", bytes("[s]\r\n\x9Cuvre=1\r\n"),        "s", "Œuvre", "2",
     "[s]\r\n\x9Cuvre=2\r\n"},
    {"UTF-16 file stays UTF-16",     utf16(u"[s]\r\nk=1\r\n;c\r\n"),         "s", "k", latin("Orléans"),
     utf16(u"[s]\r\nk=Orl\u00E9ans\r\n;c\r\n")},
    {"UTF-16 new key",               utf16(u"[s]\r\nk=1"),                   "s", "j", "2",
     utf16(u"[s]\r\nk=1\r\nj=2\r\n")},
    {"UTF-16 new section",           utf16(u"[s]\nk=1\n"),                   "t", "j", "2",
     utf16(u"[s]\nk=1\n[t]\r\nj=2\r\n")},
};
// clang-format on

} // namespace

// A changed line is built anew: its key keeps the file's spelling, but blanks around it and text
// behind a NUL go, and it ends in CR LF. "  Key = old " written through KEY becomes "Key=new". A
// new key goes right behind the section's last key line, or behind the header if there is none,
// and so ahead of trailing comments and blank lines. A new section goes to the end of the file,
// after a CR LF if the last line was left open.
TEST(ProfileWrite, EditsInPlace)
{
    for (const WriteCase& c : writeCases) {
        SCOPED_TRACE(c.name);
        // For the edit in memory, a missing file is the same as an empty one.
        EXPECT_EQ(applyProfileWrite(c.before.value_or(QByteArray()), latin(c.section), latin(c.key), c.value), c.after);

        // A new folder for each case: "new file" must start without var.ini, and the listing below
        // must not show the files of an earlier case.
        TempFolder folder;
        if (c.before)
            folder.write("var.ini", *c.before);
        QString error;
        ASSERT_TRUE(writeProfileStrings(folder.pathText("var.ini"), {{latin(c.section), latin(c.key), c.value}}, &error))
            << error.toStdString();
        EXPECT_EQ(folder.read("var.ini"), c.after);
        EXPECT_EQ(folder.entries(), QStringList{"var.ini"});
    }
}

TEST(ProfileWrite, WrittenValuesReadBack)
{
    QByteArray file;
    file = applyProfileWrite(file, "s", "k", "  v  ");
    file = applyProfileWrite(file, "s", "q", latin("\"Café\""));
    // Writing keeps blanks and quotes as given, and reading strips them, so a value does not
    // always come back as it was written: the stored "  v  " reads as "v".
    EXPECT_EQ(readProfileValue(file, "s", "k"), "v");
    EXPECT_EQ(readProfileValue(file, "s", "q"), latin("Café"));
}

TEST(ProfileWrite, BatchEqualsWritesOneByOne)
{
    // Mixes CR LF with bare LF and leaves the last line open, so that the batch and the single
    // writes must also agree on line ends and on where the new section starts.
    const QByteArray start = "; settings\r\n[Var_arm]\nlaye=Inf\n[Var_gene]\r\nx_lang=FRA";
    // Later writes depend on earlier ones: epai_dalle is added with 25 and then changed to 30, and
    // the second Var_Treil write must find the section that the first one created.
    const QList<ProfileWrite> writes = {
        {"Var_Arm", "laye", "Sup"},          {"Var_Arm", "epai_dalle", "25"},
        {"Var_Gene", "X_LANG", "ENG"},       {"Var_Treil", "layere", latin("Intérieur")},
        {"Var_Arm", "epai_dalle", "30"},     {"Var_Treil", "ch_artec", ""},
    };
    TempFolder folder;
    folder.write("batch.ini", start);
    folder.write("single.ini", start);
    QString error;
    ASSERT_TRUE(writeProfileStrings(folder.pathText("batch.ini"), writes, &error)) << error.toStdString();
    // Every write is a save of its own here, which reads back the file left by the one before.
    for (const ProfileWrite& write : writes)
        ASSERT_TRUE(writeProfileStrings(folder.pathText("single.ini"), {write}, &error)) << error.toStdString();
    EXPECT_EQ(folder.read("batch.ini"), folder.read("single.ini"));
    EXPECT_EQ(readProfileValue(folder.read("batch.ini"), "var_arm", "epai_dalle"), "30");
    EXPECT_EQ(folder.entries(), (QStringList{"batch.ini", "single.ini"}));
}

namespace {

// A list of writes of which the last one cannot be stored, and a piece of the message that says
// why.
struct RefusedCase {
    const char* name;
    QList<ProfileWrite> writes;
    const char* reason; // part of the message
};

} // namespace

TEST(ProfileWrite, RefusesTextsTheFileCannotHoldAndWritesNothing)
{
    // clang-format off
    const RefusedCase cases[] = {
        {"outside cp1252",     {{"s", "a", "ok"}, {"s", "k", latin("Łódź")}},  "Windows-1252"},
        {"line end in value",  {{"s", "k", "a\r\nb=c"}},                       "saut de ligne"},
        {"line feed in value", {{"s", "k", "a\nb"}},                           "saut de ligne"},
        {"NUL in value",       {{"s", "k", QStringLiteral("a") + QChar(0) + "b"}}, "NUL"},
        {"NUL in key",         {{"s", QStringLiteral("k") + QChar(0), "v"}},    "NUL"},
        {"value over 254",     {{"s", "k", QString(255, u'a')}},                "254"},
        {"bracket in section", {{"s]", "k", "v"}},                             "« ] »"},
        {"equals in key",      {{"s", "k=", "v"}},                             "« = »"},
        {"empty key",          {{"s", "", "v"}},                               "clé est vide"},
    };
    // clang-format on
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QByteArray before = "[s]\r\nk=1\r\n";
        folder.write("var.ini", before);
        QString error;
        // One unfit write stops the whole list. In the first case a=ok could be stored by itself,
        // but it must not reach the file either.
        EXPECT_FALSE(writeProfileStrings(folder.pathText("var.ini"), c.writes, &error));
        EXPECT_TRUE(error.contains(folder.pathText("var.ini"))) << error.toStdString();
        EXPECT_TRUE(error.contains(latin(c.reason))) << error.toStdString();
        EXPECT_EQ(folder.read("var.ini"), before);
        EXPECT_EQ(folder.entries(), QStringList{"var.ini"});
        // The pure edit never writes a refused text either.
        const ProfileWrite& refused = c.writes.back();
        // The unfit write stands last in each list, so back() finds it even where a valid one
        // comes first. The edit in memory has no error to return: it hands back its input
        // unchanged.
        EXPECT_EQ(applyProfileWrite(before, refused.section, refused.key, refused.value), before);
    }
}

TEST(ProfileWrite, MissingFolderCreatesNothing)
{
    TempFolder folder;
    QString error;
    // A save creates a missing file but not a missing folder, and the message names both the file
    // and the folder it lacks.
    const QString path = folder.pathText("absent\\var.ini");
    EXPECT_FALSE(writeProfileStrings(path, {{"s", "k", "v"}}, &error));
    // Both texts go into one call of arg, so a "%2" inside the path would stay as it is. Two
    // chained calls would replace it with the folder.
    EXPECT_EQ(error, latin("Impossible d'enregistrer le fichier « %1 ».\nLe dossier « %2 » n'existe pas.")
                         .arg(path, folder.pathText("absent")));
    EXPECT_TRUE(folder.entries().isEmpty());
}

TEST(ProfileWrite, ReadOnlyFileStaysUnchanged)
{
    TempFolder folder;
    folder.write("var.ini", "[s]\r\nk=1\r\n");
    // On POSIX systems, renaming a new file over an old one needs rights on the folder and not on
    // the old file. A save done that way keeps a read-only file unchanged only if it looks at the
    // permission first.
    folder.makeReadOnly("var.ini");
    QString error;
    EXPECT_FALSE(writeProfileStrings(folder.pathText("var.ini"), {{"s", "k", "2"}}, &error));
    EXPECT_TRUE(error.contains(latin("lecture seule"))) << error.toStdString();
    EXPECT_EQ(folder.read("var.ini"), "[s]\r\nk=1\r\n");
    EXPECT_EQ(folder.entries(), QStringList{"var.ini"});
}

TEST(ProfileWrite, PathOfNoLocalFileIsRefused)
{
    // Reading from such paths quietly gives an empty text; writing must fail with a message, since
    // the value would otherwise be lost unnoticed.
    for (const char* path : {"C:\\Pelvor\\var.ini", "\\\\server\\var.ini", ""}) {
        SCOPED_TRACE(path);
        QString error;
        EXPECT_FALSE(writeProfileStrings(latin(path), {{"s", "k", "v"}}, &error));
        EXPECT_TRUE(error.contains(latin("aucun fichier"))) << error.toStdString();
    }
}

TEST(ProfileWrite, DiskErrorLeavesTheOldFileAndNoTemporaryFile)
{
    TempFolder folder;
    const QByteArray before = "[Var_arm]\r\nlaye=Inf\r\nepai_dalle=20\r\n";
    folder.write("var.ini", before);
    // Starts once the old file is in place, so that setting it up is not affected. The first line
    // with its CR LF takes 11 bytes, so a limit of 12 stops the save one byte into the second
    // line, with part of the new contents already written.
    testsupport::ScopedWriteFailure failure(12);
    QString error;
    EXPECT_FALSE(writeProfileStrings(folder.pathText("var.ini"), {{"Var_Arm", "laye", "Sup"}}, &error));
    EXPECT_TRUE(error.contains(folder.pathText("var.ini"))) << error.toStdString();
    EXPECT_EQ(folder.read("var.ini"), before);
    EXPECT_EQ(folder.entries(), QStringList{"var.ini"});
}

namespace {

// A file before and after the same two writes, with the number of old bytes that must be reused.
// In the first case the old file has 20 bytes, and the line k=1 takes 5 of them with its CR LF,
// which leaves 15. Where the section is missing nothing is rewritten, so all 8 old bytes count.
struct PartsCase {
    const char* name;
    QByteArray before;
    QByteArray after;
    qsizetype kept; // all but the rewritten line
};

// clang-format off
const PartsCase partsCases[] = {
    {"section first",   "[s]\r\nk=1\r\n[a]\r\nx=1\r\n",           "[s]\r\nk=2\r\nn=3\r\n[a]\r\nx=1\r\n", 15},
    {"section between", "[a]\r\nx=1\r\n[s]\r\nk=1\r\n[b]\r\ny=1\r\n", "[a]\r\nx=1\r\n[s]\r\nk=2\r\nn=3\r\n[b]\r\ny=1\r\n", 25},
    {"section last",    "[a]\r\nx=1\r\n[s]\r\nk=1",               "[a]\r\nx=1\r\n[s]\r\nk=2\r\nn=3\r\n", 15},
    {"no such section", "[a]\r\nx=1",                             "[a]\r\nx=1\r\n[s]\r\nk=2\r\nn=3\r\n", 8},
    {"empty file",      "",                                        "[s]\r\nk=2\r\nn=3\r\n", 0},
};
// clang-format on

} // namespace

// A large var.ini is saved from its own bytes and the new lines between them: the parts make
// exactly the new file, and every kept range is the old bytes themselves, not a copy.
TEST(ProfileWrite, PartsAreTheOldBytesAroundTheNewLines)
{
    // The two spellings of the section name the same one. The first write rewrites a line where k
    // exists, the second adds a line, and both end up next to each other.
    const QList<ProfileWrite> writes = {{"s", "k", "2"}, {"S", "n", "3"}};
    for (const PartsCase& c : partsCases) {
        SCOPED_TRACE(c.name);
        // The parts point into c.before and edit.added, so both have to outlive the loop that
        // reads them.
        const ProfileEdit edit = editProfile(c.before, writes);
        QByteArray joined;
        qsizetype kept = 0; // bytes taken from the old file where they are
        for (const FilePart& filePart : edit.parts()) {
            const QByteArrayView part = filePart.bytes;
            joined += part;
            // The address tells where a part comes from, since a copy would hold equal bytes
            // elsewhere. Testing where a part starts is enough here, because the comparison of the
            // joined bytes covers its length. For the empty file the old range is empty, so every
            // part has to come from the added lines.
            const bool inOld = part.data() >= c.before.constData() && part.data() < c.before.constData() + c.before.size();
            const bool inAdded = part.data() >= edit.added.constData()
                                 && part.data() < edit.added.constData() + edit.added.size();
            EXPECT_TRUE(inOld || inAdded);
            kept += inOld ? part.size() : 0;
        }
        EXPECT_EQ(joined, c.after);
        EXPECT_EQ(kept, c.kept);

        TempFolder folder;
        folder.write("var.ini", c.before);
        QString error;
        ASSERT_TRUE(writeProfileStrings(folder.pathText("var.ini"), writes, &error)) << error.toStdString();
        EXPECT_EQ(folder.read("var.ini"), c.after);
    }
}

// Many parts go out in several calls; a disk that fills anywhere among them, even within a
// part or right at its end, leaves the old file whole and no temporary file.
TEST(ProfileWrite, AFullDiskAnywhereAmongManyPartsLeavesTheOldFile)
{
    // Each key line is rewritten and each comment line between them is kept, so old and new ranges
    // alternate, 150 lines of each, and cannot merge into a few large parts.
    QByteArray before = "[s]\r\n";
    QByteArray after = before;
    QList<ProfileWrite> writes;
    for (int k = 0; k < 150; ++k) {
        const QByteArray n = QByteArray::number(k);
        before += "k" + n + "=old\r\n;c\r\n";
        after += "k" + n + "=new" + n + "\r\n;c\r\n";
        writes.append({"s", "k" + QString::number(k), "new" + QString::number(k)});
    }
    // Makes sure the edit really has many parts; with fewer, the test would pass without reaching
    // the case it is for.
    ASSERT_GT(editProfile(before, writes).parts().size(), 128);
    // The old bytes ahead of the first new line are "[s]" and its CR LF, which makes 5. The limits
    // built on it below are then 4, 5 and 8: inside the first part, right at its end, and inside
    // the first new line.
    const qint64 firstPart = editProfile(before, writes).parts().constFirst().length();
    for (const qint64 failAfter : {qint64(0), firstPart - 1, firstPart, firstPart + 3, qint64(after.size() / 2),
                                   qint64(after.size() - 1), qint64(after.size())}) {
        SCOPED_TRACE(failAfter);
        TempFolder folder;
        folder.write("var.ini", before);
        testsupport::ScopedWriteFailure failure(failAfter);
        QString error;
        const bool written = writeProfileStrings(folder.pathText("var.ini"), writes, &error);
        // A limit equal to the size of the new file is enough for the save; even one byte less
        // must fail it.
        EXPECT_EQ(written, failAfter == after.size()) << error.toStdString();
        EXPECT_EQ(folder.read("var.ini"), written ? after : before);
        EXPECT_EQ(folder.entries(), QStringList{"var.ini"});
    }
}

TEST(ProfileWrite, ChecksWithoutWriting)
{
    TempFolder folder;
    QString error;
    // The file does not exist yet, which is no obstacle, since a save would create it. A missing
    // folder is one, as is a text the file cannot hold. None of the checks may leave a file
    // behind, not even the one that succeeds.
    EXPECT_TRUE(checkProfileWrites(folder.pathText("var.ini"), {{"s", "k", "v"}}, &error));
    EXPECT_FALSE(checkProfileWrites(folder.pathText("var.ini"), {{"s", "k", latin("日本")}}, &error));
    EXPECT_FALSE(checkProfileWrites(folder.pathText("none\\var.ini"), {{"s", "k", "v"}}, &error));
    EXPECT_TRUE(folder.entries().isEmpty());
}

// On a file system that keeps coarse file times, a file rewritten within the same second with
// the same size keeps its stamp: a file changed that recently is never trusted on its stamp.
TEST(ProfileFileCache, SeesAFileRewrittenWithinTheSameSecondWithTheSameSize)
{
    constexpr int step = 2; // seconds, as FAT keeps them
    // The simulated step is a setting outside this object. The destructor sets it back to 0 even
    // when a failed ASSERT leaves the test early, so later tests do not run with coarse times.
    struct CoarseTimes {
        CoarseTimes() { simulateCoarseFileTimes(step); }
        ~CoarseTimes() { simulateCoarseFileTimes(0); }
    } coarse;
    TempFolder folder;
    const QString file = folder.pathText("var.ini");
    // Gives the file's times as a coarse file system would show them: seconds 1000 and 1001 both
    // become 500, and 1002 becomes 501. Two versions written within one step are then equal in
    // both times.
    const auto coarseTimes = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(folder.native("var.ini")).constData(), &info), 0);
        return std::pair(info.st_mtim.tv_sec / step, info.st_ctim.tv_sec / step);
    };
    ProfileFileCache cache({"s"});
    bool stampShared = false;
    // A step boundary may fall between the two writes; a few rounds make sure one does not.
    for (int round = 0; round < 3 && !stampShared; ++round) {
        folder.write("var.ini", "[s]\r\nk=1\r\n");
        // This reading puts the first version in the cache. Without it, the readings after the
        // rewrite would have nothing outdated to return.
        ASSERT_EQ(cache.read(file).values("s", {"k"}), QStringList{"1"});
        const auto before = coarseTimes();
        folder.write("var.ini", "[s]\r\nk=2\r\n"); // in place: the same file, the same size
        stampShared = coarseTimes() == before;
        EXPECT_EQ(cache.read(file).values("s", {"k"}), QStringList{"2"}) << "round " << round;
        // The reading just before has already stored the second version under the same stamp;
        // asking again must not bring the first one back.
        EXPECT_EQ(cache.read(file).values("s", {"k"}), QStringList{"2"}) << "round " << round;
    }
    EXPECT_TRUE(stampShared) << "the two versions never shared a stamp: the case went unchecked";
}

// var.ini reached through a link whose text differs in letter case from the file's name is
// stamped as the file the read opened: a change to it shows at the next reading.
TEST(ProfileFileCache, SeesAChangeToAFileReachedThroughALinkOfAnotherCase)
{
    TempFolder folder;
    folder.write("Real.ini", "[s]\r\nk=1\r\n");
    // The link's text is REAL.INI while the file is Real.ini. Where the file system tells letter
    // case apart, following the link as it stands finds nothing, so a stamp taken that way would
    // not belong to the file that is read.
    ASSERT_EQ(::symlink("REAL.INI", QFile::encodeName(folder.native("var.ini")).constData()), 0);
    ProfileFileCache cache({"s"});
    EXPECT_EQ(cache.read(folder.pathText("var.ini")).values("s", {"k"}), QStringList{"1"});
    EXPECT_EQ(cache.read(folder.pathText("var.ini")).values("s", {"k"}), QStringList{"1"});
    // One byte longer than before, 11 instead of 10, so the size differs even if both writes fall
    // within the same tick of the file times.
    folder.write("Real.ini", "[s]\r\nk=22\r\n");
    EXPECT_EQ(cache.read(folder.pathText("var.ini")).values("s", {"k"}), QStringList{"22"});
}

namespace {

// Other sections, about size bytes of them, then end.
QByteArray filler(qsizetype size, const QByteArray& end)
{
    QByteArray bytes;
    for (int n = 0; bytes.size() < size; ++n)
        bytes += n % 40 ? "cle=valeur " + QByteArray::number(n) + "\r\n" : "[Autre" + QByteArray::number(n) + "]\r\n";
    return bytes + end;
}

// The cases below place their sections by this size. If the buffer had another size they would
// still pass, but they would no longer test what happens at its borders.
constexpr qsizetype piece = 128 * 1024; // the cache's reading buffer

} // namespace

// A large var.ini is scanned as it is read, a piece at a time, and only its wanted sections
// are kept: whatever falls on the border of two pieces reads as in the whole file.
TEST(ProfileFileCache, ReadsAsTheWholeFileWhereverThePiecesEnd)
{
    // clang-format off
    const struct {
        const char* name;
        // In "a section over borders" the filler's brackets become semicolons, which turns its
        // headers into comments: [s] then stays open over two pieces, and the k=1 behind them
        // still belongs to it. In "a line over the buffer" a single value is longer than three
        // pieces, and the sections and keys behind it must still be found.
        QByteArray file;
    } cases[] = {
        {"sections far apart",     "[s]\r\nk=1\r\n" + filler(3 * piece, "[t]\r\nk=2\r\n") + filler(piece, "")},
        {"CR LF cut by a border",  filler(piece - 7, "[s]\r") + "\nk=1\r\n" + filler(piece, "[t]\r\nk=2")},
        {"a section over borders", "[s]\r\n" + filler(2 * piece, "").replace('[', ';') + "k=1\r\n[t]\r\nk=2\r\n"},
        {"only the first counts",  filler(piece, "[S]\r\nk=1\r\n[t]\r\nk=2\r\n") + filler(piece, "[s]\r\nk=3\r\nj=4\r\n")},
        {"a line over the buffer", "[s]\r\nj=" + QByteArray(3 * piece, 'x') + "\r\nk=1\n   [t]\nk=2"},
        {"a section missing",      filler(2 * piece, "[t]\r\nk=2\r\n")},
        {"UTF-16",                 utf16(u"[s]\r\nk=1\r\n[t]\r\nk=2")},
    };
    // clang-format on
    TempFolder folder;
    // One cache serves all the cases, and they share one path, so each round also checks that the
    // contents of the round before are dropped.
    ProfileFileCache cache({"s", "t"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("var.ini", c.file);
        const ProfileFile& file = cache.read(folder.pathText("var.ini"));
        // The expected values come from reading the whole bytes. The key j counts most in "only
        // the first counts": it stands in the second [s] alone and must read as missing there.
        for (const char* section : {"s", "t"})
            EXPECT_EQ(file.values(section, {"k", "j"}), readProfileValues(c.file, section, {"k", "j"})) << section;
    }
}

namespace {

// Long enough after the last change of a file for the cache to trust its stamp.
void letFilesSettle()
{
    ::usleep(60 * 1000);
}

// For each of the two sections, one key the files may already have and one they lack, with the
// section spelled in both letter cases. A file may thus need a changed line, an added line or a
// whole new section.
const QList<ProfileWrite> sectionWrites = {{"s", "k", "2"}, {"S", "n", "3"}, {"t", "k", "9"}, {"T", "new", "x"}};

// Files as a save finds them: the sections written far apart or side by side, among others,
// missing (a new section goes after the file's last byte, on a line of its own), at borders
// of the pieces the file is read in.
struct EditCase {
    const char* name;
    // No expected result is kept beside it: applyProfileWrites makes it from these bytes.
    QByteArray file;
};
// clang-format off
const EditCase editCases[] = {
    {"sections far apart",        "[s]\r\nk=1\r\n" + filler(3 * piece, "[t]\r\nk=2\r\n") + filler(piece, "")},
    {"other sections around",     filler(piece, "[s]\r\nk=1\r\n") + "[a]\r\nx=1\r\n[t]\r\nk=2\r\n[b]\r\ny=1"},
    {"last line without its end", "[t]\r\nk=2\r\n[a]\r\nx=1\r\n" + filler(piece, "[s]\r\nk=1")},
    {"side by side, then others", "[s]\r\n[t]\r\nk=2\r\n" + filler(piece, "")},
    {"only the first counts",     filler(piece, "[S]\r\nk=1\r\n[t]\r\nk=2\r\n") + filler(piece, "[s]\r\nk=3\r\nj=4\r\n")},
    {"CR LF cut by a border",     filler(piece - 7, "[s]\r") + "\nk=1\r\n" + filler(piece, "[t]\r\nk=2")},
    {"blanks and bare LF",        "  [s]\nk=1\n;c\n   [t]\nk=2\n[a]\nx=1\n"},
    {"a section missing",         filler(piece, "[s]\r\nk=1\r\n") + "[a]\r\nx=1\r\n"},
    {"missing, others open last", filler(piece, "[s]\r\nk=1\r\n") + "[a]\r\nx=1"},
    {"missing, written one last", filler(piece, "") + "[s]\r\nk=1"},
    {"missing, file ends with CR", filler(piece, "[s]\r\nk=1\r\n") + "[a]\r"},
    {"none of them there",        filler(piece, "[a]\r\nx=1")},
    {"an empty file",             ""},
};
// clang-format on

// Only the new lines come from memory; every other byte comes from the file itself, and the
// new file is exactly the one an edit of the whole file makes.
void expectWholeFileEdit(TempFolder& folder, const QByteArray& file, const std::optional<ProfileEdit>& edit)
{
    // A failed ASSERT leaves this function but not the test that called it, so the remaining cases
    // still run.
    ASSERT_TRUE(edit);
    qint64 inMemory = 0;
    // A negative fd marks a part held in memory; the others are ranges of an open file. Their
    // bytes are fetched when the parts are written out, so the callers keep the opened file in
    // scope until this function returns.
    for (const FilePart& part : edit->parts())
        inMemory += part.fd < 0 ? part.length() : 0;
    EXPECT_EQ(inMemory, edit->added.size()) << "only the new lines come from memory";
    QString error;
    // Goes to a separate file, so the file the ranges are copied from stays as it was.
    ASSERT_TRUE(replaceFile(folder.pathText("new"), edit->parts(), &error)) << error.toStdString();
    EXPECT_TRUE(testsupport::sameBytes(folder.read("new"), applyProfileWrites(file, sectionWrites)));
}

} // namespace

// A save into a var.ini unchanged since the cache read it edits the sections it kept and
// takes every other byte from the file itself, never read again.
TEST(ProfileFileCache, EditsAFileUnchangedSinceItWasReadFromTheFileItself)
{
    TempFolder folder;
    // All the files are written first under their index as name, so one wait for settled times
    // serves the whole table.
    for (std::size_t i = 0; i < std::size(editCases); ++i)
        folder.write(QString::number(i), editCases[i].file);
    letFilesSettle();
    // The section u is in none of the files and in none of the writes: a kept section that is
    // missing must not prevent an edit of the others.
    ProfileFileCache cache({"s", "t", "u"});
    for (std::size_t i = 0; i < std::size(editCases); ++i) {
        SCOPED_TRACE(editCases[i].name);
        const QString path = folder.pathText(QString::number(i));
        // Called for its effect: the cache remembers the file's stamp and the places of its
        // sections, which editAsRead relies on below.
        cache.read(path);
        const std::optional<FileToReplace> file = openFileToReplace(FilePlace::find(path), nullptr);
        ASSERT_TRUE(file && file->exists());
        // Takes the opened file as well as the path, so the stamp can be compared with that of the
        // very file about to be replaced. Two cases contain neither header, "none of them there"
        // and "an empty file", and they must give no edit.
        const std::optional<ProfileEdit> edit = cache.editAsRead(path, *file, sectionWrites);
        // A file with none of the sections kept is scanned again (as UTF-16 files, it has no
        // places in the cache).
        if (QByteArrayView(editCases[i].file).contains("[s]") || QByteArrayView(editCases[i].file).contains("[t]"))
            expectWholeFileEdit(folder, editCases[i].file, edit);
        else
            EXPECT_FALSE(edit);
    }
}

// A var.ini the cache cannot vouch for is scanned again under the save's lock, through a small
// buffer: the same edit, with the same bytes from the file itself.
TEST(ProfileEdit, AFileScannedAgainGivesTheEditOfTheWholeFile)
{
    // No cache and no waiting here: the opened file itself is scanned, so its times do not matter.
    // The two cases the cache leaves aside must give an edit too.
    TempFolder folder;
    for (const EditCase& c : editCases) {
        SCOPED_TRACE(c.name);
        folder.write("var.ini", c.file);
        const std::optional<FileToReplace> file = openFileToReplace(FilePlace::find(folder.pathText("var.ini")), nullptr);
        ASSERT_TRUE(file && file->exists());
        expectWholeFileEdit(folder, c.file, editOpenProfile(*file, sectionWrites));
    }
    // A UTF-16 file is left to a reading of the whole file.
    folder.write("var.ini", utf16(u"[s]\r\nk=1\r\n[t]\r\nk=2"));
    const std::optional<FileToReplace> wide = openFileToReplace(FilePlace::find(folder.pathText("var.ini")), nullptr);
    ASSERT_TRUE(wide);
    // The missing edit is no error. It tells the caller to take the other way, through the whole
    // file.
    EXPECT_FALSE(editOpenProfile(*wide, sectionWrites));
}

// Whatever the cache cannot vouch for is left to a reading of the whole file.
TEST(ProfileFileCache, LeavesToAFreshReadingWhatItCannotVouchFor)
{
    const QByteArray ini = filler(piece, "[s]\r\nk=1\r\n[t]\r\nk=2\r\n");
    // Works on a copy, so ini stays as it was. The new text has the same length as the old, so the
    // file's size cannot give the change away.
    const QByteArray rewritten = QByteArray(ini).replace("k=1", "k=5");
    // clang-format off
    const struct {
        const char* name;
        QByteArray file;
        QList<ProfileWrite> writes;
        // Both flags spoil the stamp: one changes the file after the reading, the other reads it
        // before its times have settled. The two cases that leave them unset are refused for their
        // sections or their encoding alone.
        bool changeAfterReading = false;
        bool readRightAfterWriting = false;
    } cases[] = {
        {"a file changed since",          ini, sectionWrites, true},
        {"a file read right after a change", ini, sectionWrites, false, true},
        {"a section the cache keeps not", ini, {{"s", "k", "2"}, {"Autre0", "k", "2"}}},
        {"a UTF-16 file",                 utf16(u"[s]\r\nk=1\r\n[t]\r\nk=2"), sectionWrites},
    };
    // clang-format on
    TempFolder folder;
    ProfileFileCache cache({"s", "t"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("var.ini", c.file);
        // Waiting rules out a recent change as the reason for a refusal, so the other cases are
        // tested for their own reason.
        if (!c.readRightAfterWriting)
            letFilesSettle();
        const QString path = folder.pathText("var.ini");
        cache.read(path);
        if (c.changeAfterReading)
            folder.write("var.ini", rewritten);
        // Opened after the possible change, as a save would do: the cache has to notice that this
        // is no longer the file it read.
        const std::optional<FileToReplace> file = openFileToReplace(FilePlace::find(path), nullptr);
        ASSERT_TRUE(file && file->exists());
        EXPECT_FALSE(cache.editAsRead(path, *file, c.writes));
    }
    // Nor a file the cache read under another name.
    folder.write("var.ini", ini);
    // The same bytes as var.ini under a name the cache has not read: equal contents are not enough
    // for it to vouch for a file.
    folder.write("other.ini", ini);
    letFilesSettle();
    cache.read(folder.pathText("var.ini"));
    const std::optional<FileToReplace> other = openFileToReplace(FilePlace::find(folder.pathText("other.ini")), nullptr);
    ASSERT_TRUE(other);
    EXPECT_FALSE(cache.editAsRead(folder.pathText("other.ini"), *other, sectionWrites));
}

// A disk that fills anywhere within the ranges copied from the old file, or between them,
// leaves the old file whole and no temporary file.
TEST(ProfileFileCache, AFullDiskWithinTheCopiedRangesLeavesTheOldFile)
{
    // The first wanted section lies behind more than two pieces of other lines and the second
    // behind one more, with a last piece at the end. Long ranges copied from the file thus stand
    // before, between and after the new lines.
    const QByteArray ini = filler(2 * piece, "[s]\r\nk=1\r\n") + filler(piece, "[t]\r\nk=2\r\n") + filler(piece, "");
    const QByteArray after = applyProfileWrites(ini, sectionWrites);
    TempFolder folder;
    folder.write("var.ini", ini);
    letFilesSettle();
    ProfileFileCache cache({"s", "t"});
    const QString path = folder.pathText("var.ini");
    cache.read(path);
    const std::optional<FileToReplace> file = openFileToReplace(FilePlace::find(path), nullptr);
    ASSERT_TRUE(file);
    // Made once and used for all the saves below. This works because they write to new.ini, which
    // leaves the file the ranges come from untouched.
    const std::optional<ProfileEdit> edit = cache.editAsRead(path, *file, sectionWrites);
    ASSERT_TRUE(edit);
    // Length of the old bytes ahead of the rewritten k=1, more than two pieces. The limit of 4096
    // therefore falls well inside this range, and firstRange + 5 falls just behind the 5 bytes of
    // "k=2" and its CR LF, among the new lines.
    const qint64 firstRange = edit->parts().constFirst().length();
    for (const qint64 failAfter : {qint64(0), qint64(4096), firstRange - 1, firstRange, firstRange + 5,
                                   qint64(after.size() - 1), qint64(after.size())}) {
        SCOPED_TRACE(failAfter);
        testsupport::ScopedWriteFailure failure(failAfter);
        QString error;
        const bool written = replaceFile(folder.pathText("new.ini"), edit->parts(), &error);
        EXPECT_EQ(written, failAfter == after.size()) << error.toStdString();
        EXPECT_TRUE(testsupport::sameBytes(folder.read("var.ini"), ini));
        // The limit that lets the save succeed comes last in the list. Placed earlier, it would
        // leave new.ini in the folder, and the listing would fail in the rounds after it.
        EXPECT_EQ(folder.entries(), written ? (QStringList{"new.ini", "var.ini"}) : QStringList{"var.ini"});
        if (written) {
            EXPECT_TRUE(testsupport::sameBytes(folder.read("new.ini"), after));
        }
    }
}

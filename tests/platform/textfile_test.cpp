/*
 * Checks cp1252 conversion, line splitting, and whole-file reads and replacements, the file parts
 * against real files in a TempFolder. Paths go in as pathText() gives them or as a native folder
 * joined by hand, and outcomes are then looked up through the folder's own helpers or system calls
 * on native() names. A refusal is checked from two sides: the French message has to name what is
 * wrong, and the folder has to be left as it was. Tests that hand files to other users skip
 * themselves unless run as root. One test switches files without a name off and has to switch them
 * on again for those that follow.
 */
#include "platform/textfile.h"

#include "support/core/coresupport.h"

#include <QFileInfo>

#include <random>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace platform;
using testsupport::TempFolder;

TEST(Cp1252, DecodesEveryByteAndEncodesItBack)
{
    // Byte b sits at index b, so once the size is known to be 256, text[b] is the character
    // decoded from byte b. The table below indexes the text that way.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(encodeCp1252(text), all);

    struct Case {
        // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in cp1252. They decode to the
        // code point of the same number, which is what lets the round trip above give back all 256
        // bytes.
        unsigned char byte;
        char16_t unicode;
    };
    // clang-format off
    const Case cases[] = {
        {0x41, u'A'},    {0x80, u'€'},    {0x81, 0x0081},  {0x82, u'‚'},   {0x8A, u'Š'},
        {0x8D, 0x008D},  {0x8F, 0x008F},  {0x90, 0x0090},  {0x92, u'’'},   {0x96, u'–'},
        {0x9C, u'œ'},    {0x9D, 0x009D},  {0x9F, u'Ÿ'},    {0xA0, 0x00A0}, {0xE9, u'é'},
        {0xFF, u'ÿ'},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Shown as a number: an unsigned char would be printed as a raw character.
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(text[c.byte].unicode(), c.unicode);
    }
}

TEST(Cp1252, RefusesWhatItCannotHold)
{
    // U+0080 is refused although U+0081 is accepted, because byte 0x80 already stands for the euro
    // sign. U+0100 would become 0 if merely cut to eight bits, the minus sign U+2212 only looks
    // like the en dash at 0x96, and 0xD83D is half of a surrogate pair.
    for (const char16_t c : {char16_t(0x0080), char16_t(0x0100), u'Ł', u'日', u'−', char16_t(0xD83D)}) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(encodeCp1252(QStringLiteral("ab") + QChar(c)), std::nullopt);
    }
    // The counterpart that must succeed: é becomes the single byte E9 and the euro sign 80, not
    // their UTF-8 sequences.
    EXPECT_EQ(encodeCp1252(QString::fromUtf8("Café €")), QByteArray("Caf\xE9 \x80"));
}

TEST(TextLines, SplitAtEveryKindOfLineEnd)
{
    // A line end closes a line rather than separating two: "a\nb\n" and "a\nb" both give two
    // lines, and a lone CR LF gives one empty line. CR LF counts once, but LF CR counts as two
    // ends and so leaves an empty line between them.
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    // clang-format off
    const Case cases[] = {
        {"CR LF",                "a\r\nb\r\n",        {"a", "b"}},
        {"LF",                   "a\nb\n",            {"a", "b"}},
        {"CR",                   "a\rb\r",            {"a", "b"}},
        {"no final line end",    "a\r\nb",            {"a", "b"}},
        {"blank lines count",    "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}},
        {"LF CR is two ends",    "a\n\rb",            {"a", "", "b"}},
        {"empty file",           "",                  {}},
        {"one line end",         "\r\n",              {""}},
        {"cp1252",               "Caf\xE9\r\n",       {QString::fromUtf8("Café")}},
    };
    // clang-format on
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name is rewritten for each case, so a case also shows that nothing of the
        // previous, perhaps longer, content is left.
        folder.write("lines.txt", c.bytes);
        EXPECT_EQ(readTextLines(folder.pathText("lines.txt")), c.lines);
    }
    // No file, a folder and a drive-letter path give nullopt, which callers can tell from the
    // empty list of an empty file.
    EXPECT_EQ(readTextLines(folder.pathText("none.txt")), std::nullopt);
    EXPECT_EQ(readTextLines(folder.pathText()), std::nullopt);
    EXPECT_EQ(readTextLines("C:\\lines.txt"), std::nullopt);
}

TEST(TextLines, LineEndsFoundAtEveryPlace)
{
    // The search looks at sixteen, then eight bytes at a time: line ends at every place in a
    // block, next to bytes that differ from CR or LF by one bit.
    const char alphabet[] = {'\r', '\n', 'a', '\x8D', '\x8A', '\x0C', '\x0E', '\x0B', '\x00', '\xFF'};
    // A fixed seed gives the same buffers on each run, so a failing round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 39: empty buffers, ones too short for a block, and ones with up to
        // two blocks of sixteen and a tail.
        QByteArray bytes(int(random() % 40), 'x');
        // Even rounds draw a line end for about one byte in five. Odd rounds do so for about one
        // in eighty (1/16 times 2/10), which leaves long stretches where the search must pass
        // whole blocks without a false hit.
        const bool fewLineEnds = round % 2;
        for (char& c : bytes)
            c = fewLineEnds && random() % 16 ? alphabet[2 + random() % 8] : alphabet[random() % 10];
        // Starting at each offset shifts the blocks against the data. The last start equals the
        // size, where nothing is left to look at and the size itself is expected.
        for (qsizetype from = 0; from <= bytes.size(); ++from) {
            qsizetype expected = from;
            // The plain byte-by-byte search is the reference. When no line end follows, it stops
            // at the size, which is therefore the expected "not found" answer.
            while (expected < bytes.size() && bytes[expected] != '\r' && bytes[expected] != '\n')
                ++expected;
            ASSERT_EQ(findLineEnd(bytes.constData(), from, bytes.size()), expected) << round << " " << from;
        }
    }
}

TEST(ReplaceFile, WritesNewAndExistingFiles)
{
    TempFolder folder;
    QString error;
    // Three saves to one name: the first creates the file, the second replaces it, and the third
    // empties it, which must leave a file of no bytes rather than no file.
    ASSERT_TRUE(replaceFile(folder.pathText("a.lsp"), "first\r\n", &error)) << error.toStdString();
    EXPECT_EQ(folder.read("a.lsp"), "first\r\n");
    ASSERT_TRUE(replaceFile(folder.pathText("a.lsp"), "second\r\n", &error)) << error.toStdString();
    EXPECT_EQ(folder.read("a.lsp"), "second\r\n");
    ASSERT_TRUE(replaceFile(folder.pathText("a.lsp"), "", &error)) << error.toStdString();
    EXPECT_EQ(folder.read("a.lsp"), "");
    // Any other name here would be a working file left behind by one of the three saves.
    EXPECT_EQ(folder.entries(), QStringList{"a.lsp"});
    const QFileInfo info(folder.native("a.lsp"));
    EXPECT_TRUE(info.permissions() & QFile::WriteOwner);
    EXPECT_TRUE(info.permissions() & QFile::ReadOwner);
}

// Another save replaces the file over and over, as saves do, while it is read: every read
// finds a whole file, one version or the next, and none is told the file cannot be read.
TEST(ReadFile, AFileReplacedWhileItIsReadIsReadWhole)
{
    TempFolder folder;
    folder.write("var.ini", "[a]\r\nk=0\r\n");
    // The child only ever runs the endless loop below, so it never returns into the test framework
    // or destroys its copy of the folder object. SIGKILL ends it without running any destructor.
    const pid_t replacer = ::fork();
    if (replacer == 0) {
        for (int n = 1;; ++n)
            (void)replaceFile(folder.pathText("var.ini"), "[a]\r\nk=" + QByteArray::number(n % 10) + "\r\n", nullptr);
    }
    ASSERT_GT(replacer, 0);
    // The reading loop ends at the first bad read, so the problem text printed at the end is the
    // one that read left.
    int unreadable = 0;
    QString problem;
    for (int i = 0; i < 5000 && unreadable == 0; ++i) {
        const std::optional<QByteArray> bytes = readFileBytes(folder.pathText("var.ini"), &problem);
        // Each version is 10 bytes long, as n % 10 keeps the number to one digit: 7 for
        // "[a]\r\nk=", 1 for the digit, 2 for CR LF. A read that met an empty or half-written file
        // would show another size. unreadableMessage looks at the path again on its own, perhaps
        // at a later version, and must find nothing wrong either.
        if (!bytes || bytes->size() != 10 || !problem.isEmpty() || !unreadableMessage(folder.pathText("var.ini")).isEmpty())
            ++unreadable;
    }
    ::kill(replacer, SIGKILL);
    ::waitpid(replacer, nullptr, 0);
    // The child has been killed and waited for by now, so no save is still running when the folder
    // goes out of scope.
    EXPECT_EQ(unreadable, 0) << qPrintable(problem);
}

TEST(ReplaceFile, RefusesAndLeavesEverythingAsItWas)
{
    // The reason is a fragment of the French message, enough to tell that the refusal came for the
    // right cause and not for another one.
    struct Case {
        const char* name;
        const char* file; // inside the folder, "\" separated
        const char* reason;
    };
    // clang-format off
    const Case cases[] = {
        {"read-only file",  "ro.lsp",          "lecture seule"},
        {"missing folder",  "none\\a.lsp",     "n'existe pas"},
        {"a folder",        "sub",             "dossier"},
    };
    // clang-format on
    TempFolder folder;
    folder.write("ro.lsp", "old");
    // POSIX lets a rename replace a read-only file as long as its folder is writable, so this case
    // pins a refusal that a rename alone would not give.
    folder.makeReadOnly("ro.lsp");
    folder.makeFolder("sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.pathText(QString::fromUtf8(c.file));
        QString error;
        // The check made beforehand and the save itself must agree, or a caller that asks first
        // would be told yes and then fail.
        EXPECT_FALSE(checkReplaceFile(path, &error));
        EXPECT_FALSE(replaceFile(path, "new", &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
    EXPECT_EQ(folder.read("ro.lsp"), "old");
    // "none" is absent from the list: a save does not create the folder that is missing. Nor may a
    // working file remain beside the read-only one or inside "sub".
    EXPECT_EQ(folder.entries(), (QStringList{"ro.lsp", "sub"}));
    EXPECT_TRUE(folder.entries("sub").isEmpty());
}

TEST(ReplaceFile, DiskErrorMidWayKeepsTheOldFile)
{
    TempFolder folder;
    folder.write("VAR_ARM.LSP", "(setq laye \"Inf\")\r\n");
    {
        // The object lives for the inner block only, so the checks after it run once the failure
        // is over.
        testsupport::ScopedWriteFailure failure(5);
        QString error;
        EXPECT_FALSE(replaceFile(folder.pathText("VAR_ARM.LSP"), "(setq laye \"Sup\")\r\n", &error));
        EXPECT_TRUE(error.contains(folder.pathText("VAR_ARM.LSP"))) << error.toStdString();
        // The same failure with no old file to keep: NEW.LSP must not appear at all, not even
        // empty or cut short, as the list of entries shows below.
        EXPECT_FALSE(replaceFile(folder.pathText("NEW.LSP"), "(setq a 1)\r\n", &error));
    }
    EXPECT_EQ(folder.read("VAR_ARM.LSP"), "(setq laye \"Inf\")\r\n");
    EXPECT_EQ(folder.entries(), QStringList{"VAR_ARM.LSP"});
}

TEST(ReplaceFile, KeepsOwnerGroupAndPermissions)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    TempFolder folder;
    folder.write("var.ini", "old");
    const QByteArray native = QFile::encodeName(folder.native("var.ini"));
    // A file that root creates belongs to root, so these two ids can only be found again if the
    // save carries them over to what it writes.
    ASSERT_EQ(::chown(native.constData(), 1234, 5678), 0);
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    QString error;
    ASSERT_TRUE(replaceFile(folder.pathText("var.ini"), "new", &error)) << error.toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(native.constData(), &info), 0);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
    // The mask drops the file type bits and keeps the permissions together with the set-id and
    // sticky bits, so an extra bit gained in the save would show.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.read("var.ini"), "new");
}

// What is found under the temporary name may be another program's, or the only copy of a
// file another save set aside: whatever it is, it stays, and the save says what is in its way.
// So does what is found under the name of the empty file that shows a new file's rights, made
// where the file system makes no file without a name and there is no file yet.
TEST(ReplaceFile, RemovesNothingItDidNotMake)
{
    // Each case puts something under the name the save wants to use: the "-new" name when var.ini
    // is there, the "-mode" name when it is not.
    struct Case {
        const char* name;
        bool isFolder;
        bool oldThere; // var.ini is there
    };
    const Case cases[] = {
        {"var.ini.dremlin-new", false, true},
        {"var.ini.dremlin-new", true, true},
        {"var.ini.dremlin-mode", false, false},
        {"var.ini.dremlin-mode", true, false},
    };
    // With files without a name switched off, the save has to work under names in the folder,
    // which are the ones the cases occupy. The setting outlasts the loop, so it is switched back
    // afterwards.
    setUnnamedFiles(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.isFolder ? "a folder" : "a file");
        TempFolder folder;
        if (c.oldThere)
            folder.write("var.ini", "old");
        if (c.isFolder)
            folder.makeFolder(c.name);
        else
            folder.write(c.name, "left by a crash, or by someone else");
        // A leftover that belongs to the save of a different file is not in the way of var.ini,
        // and must be neither removed nor touched.
        folder.write("VAR_ARM.LSP.dremlin-new", "another file's leftover");
        const QStringList before = folder.entries();
        QString error;
        EXPECT_FALSE(replaceFile(folder.pathText("var.ini"), "new", &error));
        // The user has to clear the obstacle by hand, so the message gives the file that was to be
        // saved, the name that blocks it, and the advice to delete it.
        EXPECT_TRUE(error.contains(folder.pathText("var.ini")) && error.contains(folder.pathText(c.name))
                    && error.contains(QString::fromUtf8("supprimez-le")))
            << error.toStdString();
        if (c.oldThere) {
            EXPECT_EQ(folder.read("var.ini"), "old");
        }
        EXPECT_EQ(folder.entries(), before);
        if (!c.isFolder) {
            EXPECT_EQ(folder.read(c.name), "left by a crash, or by someone else");
        }
    }
    setUnnamedFiles(true);
    // Nothing else of the folder is touched by a save that goes through.
    TempFolder folder;
    folder.write("var.ini", "old");
    // A name that looks like a temporary one made for var.ini is still no reason to delete it.
    folder.write("var.ini.Ab12Cd", "not ours");
    QString error;
    ASSERT_TRUE(replaceFile(folder.pathText("var.ini"), "new", &error)) << error.toStdString();
    EXPECT_EQ(folder.read("var.ini"), "new");
    EXPECT_EQ(folder.entries(), (QStringList{"var.ini", "var.ini.Ab12Cd"}));
}

// ---- Only regular files are read or replaced, and nothing waits ---------------------------

namespace {

// lstat looks at the link itself, so a symbolic link gives S_IFLNK and not the kind of what it
// leads to. When nothing is there the result is 0, which is no file kind.
mode_t kindOf(const QString& native)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(native).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// The target is stored as given and need not exist: a relative one, such as "pipe", is resolved
// from the folder that holds the link. A failed assertion leaves only this helper, not the test
// that called it.
void link(const TempFolder& folder, const QString& to, const QString& name)
{
    ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(folder.native(name)).constData()), 0);
}

} // namespace

TEST(NotAFile, IsNeitherReadNorReplacedAndNothingWaits)
{
    // Opening a pipe that has no writer can block for good, so a mistake here would show as a hang
    // rather than as a failed check.
    testsupport::HangGuard guard(60);
    TempFolder folder;
    folder.makePipe("pipe");
    folder.makeSocket("socket");
    folder.makeFolder("folder");
    // Making a device usually takes root. Where it cannot be made, the link leads to /dev/null
    // instead, so the device case is run either way.
    const bool device = folder.makeDevice("device");
    // A link of the user's own leads there as well: what counts is where it leads.
    link(folder, "pipe", "link to pipe");
    link(folder, device ? folder.native("device") : QStringLiteral("/dev/null"), "link to device");
    const QStringList entries = folder.entries();
    // Kinds are kept at the same index as their entries, to be compared once all attempts are
    // over. The list of names alone would not show a pipe that had been replaced by a regular
    // file.
    QList<mode_t> kinds;
    for (const QString& entry : entries)
        kinds << kindOf(folder.native(entry));

    struct Case {
        const char* name;
        const char* reason;
    };
    // clang-format off
    const Case cases[] = {
        {"pipe",           "tube nommé"},
        {"socket",         "socket"},
        {"folder",         "dossier"},
        {"link to pipe",   "tube nommé"},
        {"link to device", "périphérique"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.pathText(QString::fromUtf8(c.name));
        const QString reason = QString::fromUtf8(c.reason);
        QString problem;
        EXPECT_EQ(readFileBytes(path, &problem), std::nullopt);
        EXPECT_TRUE(problem.contains(path) && problem.contains(reason)) << qPrintable(problem);
        EXPECT_EQ(readTextLines(path), std::nullopt);
        QString error;
        EXPECT_FALSE(openFileToReplace(FilePlace::find(path), &error).has_value());
        EXPECT_TRUE(error.contains(path) && error.contains(reason)) << qPrintable(error);
        // Cleared so that the text left by openFileToReplace cannot pass for the message of
        // checkReplaceFile.
        error.clear();
        EXPECT_FALSE(checkReplaceFile(path, &error));
        EXPECT_TRUE(error.contains(path) && error.contains(reason)) << qPrintable(error);
        EXPECT_FALSE(replaceFile(path, "(setq a 1)\r\n", &error));
        EXPECT_TRUE(error.contains(path) && error.contains(reason)) << qPrintable(error);
    }
    EXPECT_EQ(folder.entries(), entries);
    for (qsizetype i = 0; i < entries.size(); ++i)
        EXPECT_EQ(kindOf(folder.native(entries[i])), kinds[i]) << qPrintable(entries[i]);
    if (device) {
        EXPECT_EQ(kindOf(folder.native("device")), mode_t(S_IFCHR));
    }

    // A missing file is no problem: there is simply nothing to read.
    QString problem = QStringLiteral("stale");
    EXPECT_EQ(readFileBytes(folder.pathText("none.ini"), &problem), std::nullopt);
    EXPECT_TRUE(problem.isEmpty());
}

// A link on the way, to the file or to the user's folder itself, is followed only when it is
// root's or the saver's, or when its owner owns both the folder that holds it and what it
// leads to. The read follows the same rule.
TEST(Links, AreFollowedOnlyWhenTheirOwnerMayLeadThere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "links and files of other users need root";
    // The saver is root in this test, so Root stands for both root's links and the saver's own.
    // None must not reach lchown, which takes an id of -1 as "leave the owner unchanged".
    constexpr uid_t Root = 0, User = 65534, Other = 1234, None = uid_t(-1); // None: nothing there
    // The two answers differ only in the last row. A file link to nothing can still be followed,
    // as the file can be made in the folder it leads to, but a folder link to nothing offers no
    // place for the file.
    struct Case {
        const char* name;
        uid_t linkOwner;
        uid_t folderOwner; // of the folder that holds the link
        uid_t targetOwner;
        bool fileFollowed;   // the file is the link
        bool folderFollowed; // the user's folder is the link
    };
    // clang-format off
    const Case cases[] = {
        {"root's link",                               Root,  User,  Other, true,  true},
        {"the user's link to their own",              User,  User,  User,  true,  true},
        {"a user's link in a folder not theirs",      User,  Other, User,  false, false},
        {"a user's link toward root's",               User,  User,  Root,  false, false},
        {"a user's link toward another user's",       User,  User,  Other, false, false},
        {"another user's link in the user's folder",  Other, User,  Other, false, false},
        {"a user's link to nothing",                  User,  User,  None,  false, false},
        {"root's link to nothing yet",                Root,  User,  None,  true,  false},
    };
    // clang-format on
    const auto own = [](const QString& native, uid_t owner) {
        // lchown changes the owner of the link itself, where chown would follow it and give away
        // the target.
        ASSERT_EQ(::lchown(QFile::encodeName(native).constData(), owner, owner), 0) << qPrintable(native);
    };
    for (const Case& c : cases) {
        for (const bool folderLink : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (folderLink ? ", the user's folder" : ", the file"));
            TempFolder folder;
            own(folder.makeFolder("Variables"), c.folderOwner);
            if (c.targetOwner != None) {
                own(folder.makeFolder("elsewhere"), c.targetOwner);
                folder.write("elsewhere/VAR_ARM.LSP", "old");
                own(folder.native("elsewhere/VAR_ARM.LSP"), c.targetOwner);
            } else {
                // The folder is made even without a target, so that a file link leads to a missing
                // file in an existing folder, where a followed save can create it.
                folder.makeFolder("elsewhere");
            }
            const QString linkName = folderLink ? "Variables/user" : "Variables/VAR_ARM.LSP";
            const QString to = folderLink ? (c.targetOwner != None ? folder.native("elsewhere") : folder.native("gone"))
                                          : folder.native("elsewhere/VAR_ARM.LSP");
            link(folder, to, linkName);
            own(folder.native(linkName), c.linkOwner);
            const QString path = folder.pathText(folderLink ? "Variables/user/VAR_ARM.LSP" : "Variables/VAR_ARM.LSP");
            const bool followed = folderLink ? c.folderFollowed : c.fileFollowed;

            QString problem;
            // The read comes before the save, as only then can it find "old". Both must take the
            // same decision about the link.
            const std::optional<QByteArray> read = readFileBytes(path, &problem);
            QString error;
            EXPECT_EQ(replaceFile(path, "new", &error), followed) << qPrintable(error);
            // A followed save replaces what the link leads to. Putting the new file in place of
            // the link would cut the user off from the shared target.
            EXPECT_EQ(kindOf(folder.native(linkName)), mode_t(S_IFLNK)) << "the link is kept";
            if (followed) {
                EXPECT_EQ(folder.read("elsewhere/VAR_ARM.LSP"), "new");
                // Root's link to a file not made yet is followed, so the read reports a missing
                // file: no bytes, and no problem either.
                EXPECT_EQ(read, c.targetOwner != None ? std::optional<QByteArray>("old") : std::nullopt);
                EXPECT_TRUE(problem.isEmpty()) << qPrintable(problem);
                continue;
            }
            EXPECT_EQ(folder.entries("elsewhere"), c.targetOwner != None ? QStringList{"VAR_ARM.LSP"} : QStringList());
            if (c.targetOwner != None) {
                EXPECT_EQ(folder.read("elsewhere/VAR_ARM.LSP"), "old");
            }
            // Root's link may be followed, so here it is the missing folder that stops the save,
            // and the wording about links does not apply.
            if (folderLink && c.targetOwner == None && c.linkOwner == Root) {
                EXPECT_TRUE(error.contains(QString::fromUtf8("n'existe pas"))) << qPrintable(error);
                continue;
            }
            // The refusal names the link as the user wrote it, the read's too.
            const QString linkShown = QString::fromUtf8("« %1 » est un lien symbolique").arg(folder.pathText(linkName));
            EXPECT_TRUE(error.contains(path) && error.contains(linkShown)) << qPrintable(error);
            EXPECT_EQ(read, std::nullopt);
            EXPECT_TRUE(problem.contains(path) && problem.contains(linkShown)) << qPrintable(problem);
        }
    }
}

TEST(ReplaceFile, ANewFileThatCannotBeMadeNamesTheFolderItWasToGoIn)
{
    TempFolder folder;
    folder.makeFolder("elsewhere");
    // The link leads into a folder that does not exist, so the folder to name is "elsewhere/gone",
    // not the one that holds the link.
    link(folder, folder.native("elsewhere/gone/target.lsp"), "VAR_ARM.LSP");
    QString error;
    EXPECT_FALSE(replaceFile(folder.pathText("VAR_ARM.LSP"), "new", &error));
    // One kind of separator throughout, as the file itself is named.
    EXPECT_TRUE(error.contains(QString::fromUtf8("« %1 »").arg(folder.pathText("elsewhere/gone")))) << qPrintable(error);
    EXPECT_FALSE(error.contains(u'/')) << qPrintable(error);
    // A native folder joined with "\" (a folder given in a settings file) shows "/" throughout.
    EXPECT_FALSE(replaceFile(folder.path() + "\\VAR_ARM.LSP", "new", &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("« %1 »").arg(folder.native("elsewhere/gone")))) << qPrintable(error);
    EXPECT_FALSE(error.contains(u'\\')) << qPrintable(error);
    // No link is involved this time: the missing folder is part of the path itself and is named in
    // the same native style.
    EXPECT_FALSE(replaceFile(folder.path() + "\\gone\\VAR_ARM.LSP", "new", &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("« %1 »").arg(folder.native("gone")))) << qPrintable(error);
    EXPECT_FALSE(error.contains(u'\\')) << qPrintable(error);
    EXPECT_EQ(folder.entries(), (QStringList{"VAR_ARM.LSP", "elsewhere"}));
}

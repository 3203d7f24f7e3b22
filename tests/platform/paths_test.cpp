/*
 * Checks how a path text written with backslashes, slashes or both becomes a local path, where the
 * Windows folder is looked up, and how a path is shown in a message. The folder lookup depends on
 * environment variables, so ScopedEnv objects set them for the length of a scope. Matching names
 * by letter case needs real entries on disk, which a temporary folder provides.
 */
#include "platform/paths.h"

#include "support/core/coresupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace platform;
using testsupport::ScopedEnv;

// Doubled separators inside a text shrink to one. At the start of a text they give nullopt
// instead, as a drive letter and an empty text do.
TEST(NativePath, TurnsPathTextsIntoLocalPaths)
{
    struct Case {
        const char* text;
        std::optional<QString> native;
    };
    // clang-format off
    const Case cases[] = {
        {"\\home\\u\\var\\user\\var.ini", "/home/u/var/user/var.ini"},
        {"/home/u/var\\user\\var.ini",    "/home/u/var/user/var.ini"},
        {"/home/u/var\\\\var.ini",        "/home/u/var/var.ini"},      // empty user name
        {"var\\user\\",                   "var/user/"},
        {"Lang\\PelVORMsg_FRA.txt",       "Lang/PelVORMsg_FRA.txt"},
        {"\\Lang\\",                      "/Lang/"},
        {"\\\\var.ini",                   std::nullopt},               // empty folder and user
        {"\\\\server\\share\\var.ini",    std::nullopt},
        {"//server/share",                std::nullopt},
        {"C:\\Pelvor\\var.ini",           std::nullopt},
        {"c:var.ini",                     std::nullopt},
        {"",                              std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(nativePath(QString::fromUtf8(c.text)), c.native);
    }
}

TEST(WindowsDir, ComesFromWindirWithoutTrailingSeparator)
{
    {
        ScopedEnv windir("WINDIR", QStringLiteral("/opt/win"));
        EXPECT_EQ(GetWindowsDir(), "/opt/win");
    }
    {
        ScopedEnv windir("WINDIR", QStringLiteral("/opt/win/"));
        EXPECT_EQ(GetWindowsDir(), "/opt/win");
    }
    {
        // The root loses its one separator too and becomes empty. Kept, it would put two
        // separators at the start of the joined text below.
        ScopedEnv windir("WINDIR", QStringLiteral("/"));
        EXPECT_EQ(GetWindowsDir(), "");
        EXPECT_EQ(nativePath(GetWindowsDir() + "\\pelvor.ini"), "/pelvor.ini");
    }
}

TEST(WindowsDir, FallsBackToTheConfigFolder)
{
    ScopedEnv windir("WINDIR", QString());
    {
        ScopedEnv config("XDG_CONFIG_HOME", QStringLiteral("/srv/conf"));
        EXPECT_EQ(GetWindowsDir(), "/srv/conf/pelvor");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(GetWindowsDir(), QDir::homePath() + "/.config/pelvor");
    }
    {
        // A relative folder counts as none: the result is the same as with the variable unset.
        ScopedEnv config("XDG_CONFIG_HOME", QStringLiteral("relative"));
        EXPECT_EQ(GetWindowsDir(), QDir::homePath() + "/.config/pelvor");
    }
}

namespace {

TEST(NativePath, FindsAFileWhateverTheCaseOfItsName)
{
    testsupport::TempFolder folder;
    folder.write(QStringLiteral("Pelvor/Lang/PelVORMsg_FRA.txt"), "x");
    folder.write(QStringLiteral("Pelvor/Lang/lower.txt"), "y");
    const QString root = folder.path();
    // Existing folders and files take their spelling from the disk. Where nothing matches, as in
    // the last case, the text's own spelling stays.
    const struct {
        const char* text;  // after the folder
        const char* found; // after the folder
    } cases[] = {
        {"\\Pelvor\\Lang\\PelVORMsg_FRA.txt", "/Pelvor/Lang/PelVORMsg_FRA.txt"},
        {"\\pelvor\\LANG\\pelvormsg_fra.TXT", "/Pelvor/Lang/PelVORMsg_FRA.txt"},
        {"\\PELVOR\\Lang\\LOWER.txt", "/Pelvor/Lang/lower.txt"},
        // A file about to be created keeps its name in an existing folder found by case.
        {"\\pelvor\\lang\\Nouveau.lsp", "/Pelvor/Lang/Nouveau.lsp"},
        {"\\Autre\\Dossier\\var.ini", "/Autre/Dossier/var.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::nativePath(root + QString::fromUtf8(c.text)), root + QString::fromUtf8(c.found)) << c.text;
}

} // namespace

// A path in a message has one kind of separator, whichever the settings file gave.
TEST(Paths, MessagesShowAPathWithOneKindOfSeparator)
{
    // The start of the text decides: a leading slash turns the backslashes into slashes, while a
    // leading backslash or a drive letter keeps them. A doubled separator stays doubled here,
    // unlike in nativePath.
    const std::pair<const char*, const char*> cases[] = {
        {"\\tmp\\pelvor\\Lang\\PelVORMsg_ENG.txt", "\\tmp\\pelvor\\Lang\\PelVORMsg_ENG.txt"},
        {"/opt/pelvor\\Lang\\PelVORMsg_ENG.txt", "/opt/pelvor/Lang/PelVORMsg_ENG.txt"},
        {"/home/anne/var\\\\var.ini", "/home/anne/var//var.ini"},
        {"C:\\Pelvor\\var.ini", "C:\\Pelvor\\var.ini"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(platform::messagePath(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
}

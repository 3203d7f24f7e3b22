#include "platform/fileplace.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/textfile.h"

#include "support/core/coresupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

// A folder whose files are made and read by the bytes of their names, so that a name that is
// no text is made exactly as the test means it.
class ByteFolder {
public:
    // What the temporary folder cannot remove by text goes by its bytes first.
    ~ByteFolder()
    {
        ::nftw(
            QFile::encodeName(m_folder.path()).constData(),
            [](const char* path, const struct stat*, int, FTW* at) { return at->level > 0 ? ::remove(path) : 0; }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    QByteArray native(const QByteArray& name) const { return QFile::encodeName(m_folder.path()) + '/' + name; }
    // The path text the program forms for the name, its bytes as the system gives them.
    QString pathText(const QByteArray& name) const
    {
        return m_folder.pathText() + u'\\' + fromSystemBytes(name).replace(u'/', u'\\');
    }
    void write(const QByteArray& name, const QByteArray& bytes) const
    {
        const int fd = ::open(native(name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name.constData();
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    // nullopt when there is no such file.
    std::optional<QByteArray> read(const QByteArray& name) const
    {
        QFile file;
        const int fd = ::open(native(name).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle))
            return std::nullopt;
        return file.readAll();
    }
    void makeFolder(const QByteArray& name) const { ASSERT_EQ(::mkdir(native(name).constData(), 0755), 0); }
    void link(const QByteArray& to, const QByteArray& name) const
    {
        ASSERT_EQ(::symlink(to.constData(), native(name).constData()), 0);
    }
    bool isLink(const QByteArray& name) const
    {
        struct stat info {};
        return ::lstat(native(name).constData(), &info) == 0 && S_ISLNK(info.st_mode);
    }
    // Every entry of a subfolder, sorted by bytes.
    QByteArrayList entries(const QByteArray& sub) const
    {
        QByteArrayList names;
        if (DIR* dir = ::opendir(native(sub).constData())) {
            while (const dirent* entry = ::readdir(dir)) {
                if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                    names.append(entry->d_name);
            }
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    TempFolder m_folder;
};

const QByteArray Before = "[s]\r\nk=old\r\n";
const QByteArray After = "[s]\r\nk=new\r\n";

bool save(const QString& pathText, QString* error)
{
    return writeProfileStrings(pathText, {{QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new")}}, error);
}

} // namespace

TEST(Names, SystemBytesGoBackAsTheyCame)
{
    const QByteArray cases[] = {
        "plain", "W\xff", "r\xc3\xa9" "el\xfe.ini", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80", "\xe2\x82", "\xf0\x9f\x98\x80",
    };
    for (const QByteArray& bytes : cases) {
        EXPECT_EQ(toSystemBytes(fromSystemBytes(bytes)), bytes);
        EXPECT_EQ(isValidUtf8(bytes), fromSystemBytes(bytes) == QString::fromUtf8(bytes)) << bytes.toHex().constData();
    }
    // Two names one byte apart stay two names.
    EXPECT_NE(fromSystemBytes("W\xff"), fromSystemBytes("W\xfe"));
    // A text that came from a settings file goes to the system as its UTF-8.
    EXPECT_EQ(toSystemBytes(QString::fromUtf8("Réel\xe4\xb8\xad")), QByteArray("R\xc3\xa9" "el\xe4\xb8\xad"));
}

// A name whose bytes are not UTF-8 is found as itself, through WINDIR as through a link's
// text; a sibling one byte apart is never taken for it, read or written.
TEST(Names, ANameThatIsNoTextIsFoundAsItself)
{
    struct Case {
        const char* name;
        bool viaWindir;   // else through var.ini, a link to the file
        bool namedThere;  // the file named is there, beside its sibling
    };
    // clang-format off
    const Case cases[] = {
        {"WINDIR, both there",         true,  true},
        {"WINDIR, only the sibling",   true,  false},
        {"link, both there",           false, true},
        {"link, only the sibling",     false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteFolder folder;
        QByteArray named;
        QByteArray sibling;
        QString pathText;
        std::optional<ScopedEnv> windir;
        if (c.viaWindir) {
            if (c.namedThere)
                folder.makeFolder("W\xff");
            folder.makeFolder("W\xfe");
            named = "W\xff/pelvor.ini";
            sibling = "W\xfe/pelvor.ini";
            windir.emplace("WINDIR", folder.native("W\xff"));
            pathText = GetWindowsDir() + QStringLiteral("\\pelvor.ini");
            EXPECT_EQ(toSystemBytes(GetWindowsDir()), folder.native("W\xff"));
        } else {
            named = "real\xff.ini";
            sibling = "real\xfe.ini";
            folder.link(named, "var.ini");
            pathText = folder.pathText("var.ini");
        }
        if (c.namedThere)
            folder.write(named, Before);
        folder.write(sibling, Before);

        QString problem;
        EXPECT_EQ(readFileBytes(pathText, &problem), c.namedThere ? std::optional(Before) : std::nullopt);
        EXPECT_EQ(readProfileString("s", "k", pathText), c.namedThere ? "old" : "");
        QString error;
        const bool saved = save(pathText, &error);
        // Only a missing folder refuses the save; a link's missing file is made where it leads.
        EXPECT_EQ(saved, c.namedThere || !c.viaWindir) << qPrintable(error);
        EXPECT_EQ(folder.read(named), saved ? std::optional(After) : std::nullopt);
        EXPECT_EQ(folder.read(sibling), Before);
        if (!c.viaWindir) {
            EXPECT_TRUE(folder.isLink("var.ini"));
        }
    }
}

// Two entries that differ from the name only in letter case are two files it could mean:
// neither is read or written, and the message names both.
TEST(Names, TwoNamesThatDifferOnlyInCaseAreBothRefused)
{
    struct Case {
        const char* name;
        QByteArrayList made; // files, or folders holding var.ini
        bool folders;
        const char* named;
    };
    // clang-format off
    const Case cases[] = {
        {"two files",            {"Var.ini", "VAR.INI"}, false, "var.ini"},
        {"two folders",          {"User", "USER"},       true,  "user/var.ini"},
        {"accented letters",     {"\xc3\xa9t\xc3\xa9.ini", "\xc3\x89T\xc3\x89.ini"}, false, "\xc3\x89t\xc3\xa9.ini"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteFolder folder;
        for (const QByteArray& name : c.made) {
            if (c.folders)
                folder.makeFolder(name);
            folder.write(c.folders ? name + "/var.ini" : name, Before);
        }
        const QString pathText = folder.pathText(c.named);
        const auto namesBoth = [&](const QString& message) {
            for (const QByteArray& name : c.made)
                EXPECT_TRUE(message.contains(QString::fromUtf8(name))) << qPrintable(message);
        };
        QString problem;
        EXPECT_EQ(readFileBytes(pathText, &problem), std::nullopt);
        namesBoth(problem);
        QString error;
        EXPECT_FALSE(save(pathText, &error));
        namesBoth(error);
        for (const QByteArray& name : c.made)
            EXPECT_EQ(folder.read(c.folders ? name + "/var.ini" : name), Before);
        EXPECT_EQ(folder.entries(c.folders ? c.made.front() : QByteArray()).size(), c.folders ? 1 : 2);
    }
}

// A name that was a link when looked at and is a file by the time it is read was replaced
// meanwhile: said so, during a save and while a page reads it, not as a system error number.
TEST(Names, ALinkReplacedBeforeItIsReadIsSaidToBeReplaced)
{
    struct Case {
        const char* name;
        bool save;
        const char* said;
    };
    // clang-format off
    const Case cases[] = {
        {"read",  false, "remplacé pendant sa lecture"},
        {"save",  true,  "remplacé pendant l'enregistrement"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteFolder folder;
        folder.write("real.ini", Before);
        folder.write("other.ini", "[s]\r\nk=other\r\n");
        folder.link("real.ini", "var.ini");
        bool swapped = false;
        setLinkSeenHook([&] {
            if (!std::exchange(swapped, true)) {
                ASSERT_EQ(::rename(folder.native("other.ini").constData(), folder.native("var.ini").constData()), 0);
            }
        });
        QString message;
        if (c.save) {
            EXPECT_FALSE(save(folder.pathText("var.ini"), &message));
        } else {
            EXPECT_EQ(readFileBytes(folder.pathText("var.ini"), &message), std::nullopt);
        }
        setLinkSeenHook({});
        EXPECT_TRUE(swapped);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.said))) << qPrintable(message);
        EXPECT_FALSE(message.contains(QStringLiteral("n°"))) << qPrintable(message);
        EXPECT_EQ(folder.read("real.ini"), Before);
    }
}

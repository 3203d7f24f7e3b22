#include "platform/fileplace.h"
#include "platform/savejournal.h"
#include "platform/textfile.h"
#include "support/core/coresupport.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using testsupport::TempFolder;

// Files written in place, where their folder takes no new file: only what changes is written,
// and what a cut-off write could leave half-written is kept first, for the next start to put
// back or to tell.

namespace {

const QString Ini = QStringLiteral("var.ini");

QByteArray iniWith(const QByteArray& first, const QByteArray& last = "end")
{
    QByteArray bytes = "[Var_arm]\r\nx_first=" + first + "\r\n";
    for (int k = 0; k < 40; ++k)
        bytes += "x_key" + QByteArray::number(k) + "=value " + QByteArray::number(k) + "\r\n";
    return bytes + "x_last=" + last + "\r\n";
}

const QByteArray OldIni = iniWith("twelve chars");

// Each test its own journal folder, empty to begin with.
class InPlace : public ::testing::Test {
protected:
    QStringList journals() const { return journalFolder.entries("dremlin"); }
    QString journalPath() const
    {
        const QStringList names = journals();
        return names.size() == 1 ? journalFolder.native("dremlin/" + names[0]) : QString();
    }
    QString iniShown() const { return folder.pathText(Ini); }
    platform::InPlaceResult write(const QByteArray& bytes, QString* error) const
    {
        const platform::FilePlace place = platform::FilePlace::find(folder.pathText(Ini));
        return platform::writeFilesInPlace({{&place, bytes}}, error);
    }
    // What the next start does, and what it tells.
    QString start()
    {
        testsupport::RecordingPrompter prompter;
        platform::tellInterruptedSaves(platform::recoverInterruptedSaves());
        EXPECT_LE(prompter.messages().size(), 1);
        return prompter.messages().isEmpty() ? QString() : prompter.messages()[0].text;
    }

    void TearDown() override
    {
        platform::setSaveStepHook(nullptr);
        platform::setInPlaceWriteHook(nullptr);
    }

    TempFolder journalFolder;
    testsupport::ScopedEnv stateHome{"XDG_STATE_HOME", journalFolder.path()};
    TempFolder folder;
};

// Where a save in place is cut off (the process killed), as a crash would leave it.
enum class Cut {
    BeforeTouching, // the journal kept, the file not yet touched
    PartWritten,    // half of the new bytes written
    WrittenNotCut,  // every new byte written, the file not yet cut to its new end
    Whole,          // written and synced, the journal still there
};

// The save of var.ini in place in a child process killed at the cut; whether it was killed there.
bool saveCutOff(const TempFolder& folder, const QByteArray& bytes, Cut cut)
{
    const pid_t child = ::fork();
    if (child == 0) {
        platform::setSaveStepHook([cut](platform::SaveStep step) {
            if ((step == platform::SaveStep::JournalKept && cut == Cut::BeforeTouching)
                || (step == platform::SaveStep::InPlaceWritten && cut == Cut::Whole))
                ::raise(SIGKILL);
        });
        platform::setInPlaceWriteHook([cut](int fd, qint64 offset, QByteArrayView written) {
            if (cut == Cut::PartWritten || cut == Cut::WrittenNotCut) {
                const qsizetype size = cut == Cut::PartWritten ? written.size() / 2 : written.size();
                (void)!::pwrite(fd, written.data(), size_t(size), offset);
                ::raise(SIGKILL);
            }
        });
        const platform::FilePlace place = platform::FilePlace::find(folder.pathText(Ini));
        QString error;
        ::_exit(platform::writeFilesInPlace({{&place, bytes}}, &error) == platform::InPlaceResult::Written ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void setModified(const QString& native, const struct timespec& time)
{
    const struct timespec times[2] = {time, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(native).constData(), times, 0), 0);
}

struct timespec modifiedAt(const QString& native)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(native).constData(), &info), 0);
    return info.st_mtim;
}

} // namespace

// A text that keeps its length has only its changed bytes written: a cut-off write can spoil
// nothing else. A single run of them is one write and needs no journal.
TEST_F(InPlace, ATextThatKeepsItsLengthHasOnlyItsChangedBytesWritten)
{
    struct Write {
        qint64 offset;
        QByteArray bytes;
    };
    const qint64 first = OldIni.indexOf("twelve");
    const qint64 last = OldIni.indexOf("x_last=") + 7;
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<Write> writes;
        bool journal;
    };
    // clang-format off
    const Case cases[] = {
        {"one value",              iniWith("twelve CHARS"),      {{first + 7, "CHARS"}},                 false},
        {"two values",             iniWith("TWELVE chars", "END"), {{first, "TWELVE"}, {last, "END"}},   true},
        {"a value that grows",     iniWith("thirteen chars"),    {{first + 1, iniWith("thirteen chars").mid(first + 1)}}, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write(Ini, OldIni);
        QList<Write> writes;
        bool journalKept = false;
        platform::setInPlaceWriteHook([&](int, qint64 offset, QByteArrayView bytes) {
            writes.append({offset, bytes.toByteArray()});
        });
        platform::setSaveStepHook([&](platform::SaveStep step) {
            if (step == platform::SaveStep::JournalKept)
                journalKept = !journals().isEmpty();
        });
        QString error;
        EXPECT_EQ(write(c.bytes, &error), platform::InPlaceResult::Written) << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), c.bytes);
        ASSERT_EQ(writes.size(), c.writes.size());
        for (qsizetype i = 0; i < writes.size(); ++i) {
            EXPECT_EQ(writes[i].offset, c.writes[i].offset);
            EXPECT_EQ(writes[i].bytes, c.writes[i].bytes);
        }
        EXPECT_EQ(journalKept, c.journal);
        EXPECT_TRUE(journals().isEmpty()) << "the journal goes once the file is whole";
    }
}

// Killed at any point of a write in place, the file is whole again at the next start: the old
// text put back byte for byte, and said, where the write was cut off; nothing said where it had
// not begun or had ended.
TEST_F(InPlace, ASaveCutOffInPlaceIsPutBackAtTheNextStart)
{
    const QByteArray shorter = iniWith("short");
    const QByteArray longer = iniWith("a much longer value than before");
    struct Case {
        const char* name;
        const QByteArray* bytes;
        Cut cut;
        bool putBack;
    };
    // clang-format off
    const Case cases[] = {
        {"before the file is touched",       &shorter, Cut::BeforeTouching, false},
        {"partway, a shorter text",          &shorter, Cut::PartWritten,    true},
        {"partway, a longer text",           &longer,  Cut::PartWritten,    true},
        {"written, not yet cut to its end",  &shorter, Cut::WrittenNotCut,  true},
        {"whole, the journal still there",   &longer,  Cut::Whole,          false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write(Ini, OldIni);
        ASSERT_TRUE(saveCutOff(folder, *c.bytes, c.cut));
        ASSERT_EQ(journals().size(), 1);
        if (c.putBack) {
            ASSERT_NE(folder.read(Ini), OldIni);
        }

        const QString told = start();
        EXPECT_TRUE(testsupport::sameBytes(folder.read(Ini), c.cut == Cut::Whole ? *c.bytes : OldIni));
        EXPECT_TRUE(journals().isEmpty());
        if (c.putBack) {
            EXPECT_EQ(told, QString::fromUtf8("L'enregistrement de « %1 » a été interrompu pendant son écriture : son "
                                              "ancien texte a été remis en place.")
                                .arg(iniShown()));
        } else {
            EXPECT_EQ(told, QString());
        }
        EXPECT_EQ(start(), QString()) << "told once";
    }
}

// A journal acts only on the very file it names, half-written as its save leaves it: another
// file under the name, no file, another user's file or a file changed since are left alone and
// the user is told where the old text is kept; a journal older than a whole save since goes.
TEST_F(InPlace, AJournalPutsBackOnlyTheHalfWrittenFileItNames)
{
    const QByteArray shorter = iniWith("short");
    const QByteArray other = "[Var_arm]\r\nx_first=saved since\r\n";
    const QString native = folder.native(Ini);
    struct Case {
        const char* name;
        std::function<void()> after; // what happens to var.ini after the cut
        const char* reason;          // told, with the journal's place; nullptr: the journal goes silently
        bool needsRoot;
    };
    const auto rewriteInPlace = [&](int secondsAfterJournal) {
        const struct timespec journalTime = modifiedAt(journalPath());
        QFile file(native);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(other);
        file.close();
        setModified(native, {journalTime.tv_sec + secondsAfterJournal, journalTime.tv_nsec});
    };
    // clang-format off
    const Case cases[] = {
        {"another file under the name", [&] {
             folder.write("new.ini", other);
             ASSERT_EQ(::rename(QFile::encodeName(folder.native("new.ini")).constData(), QFile::encodeName(native).constData()), 0);
         }, "un autre fichier porte maintenant son nom", false},
        {"no file any more",            [&] { QFile::remove(native); }, "il n'existe plus", false},
        {"another user's file",         [&] { ASSERT_EQ(::chown(QFile::encodeName(native).constData(), 65534, 65534), 0); },
         "il appartient à un autre utilisateur", true},
        {"changed since, before the journal's time", [&] { rewriteInPlace(-100); },
         "modifié depuis d'une façon que le programme ne reconnaît pas", false},
        {"saved whole since",           [&] { rewriteInPlace(2); }, nullptr, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        QFile::remove(native);
        folder.write(Ini, OldIni);
        ASSERT_TRUE(saveCutOff(folder, shorter, Cut::PartWritten));
        const QString journal = journalPath();
        ASSERT_FALSE(journal.isEmpty());
        c.after();
        const QByteArray before = folder.exists(Ini) ? folder.read(Ini) : QByteArray();

        const QString told = start();
        EXPECT_EQ(folder.exists(Ini) ? folder.read(Ini) : QByteArray(), before) << "var.ini left as it is";
        if (c.reason) {
            EXPECT_TRUE(told.contains(iniShown()) && told.contains(QString::fromUtf8(c.reason))
                        && told.contains(QString::fromUtf8("Il est conservé dans « %1 »").arg(journal)))
                << qPrintable(told);
            EXPECT_EQ(journals().size(), 1) << "the old text is kept";
        } else {
            EXPECT_EQ(told, QString());
            EXPECT_TRUE(journals().isEmpty());
        }
        QFile::remove(journal);
    }
}

// The in-place write reports success only while the name still leads to the file it wrote:
// one moved aside or replaced meanwhile gets its old text back, and the save says why.
TEST_F(InPlace, ANameMovedAwayDuringTheWriteIsNoSuccess)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced by another file" : "moved aside");
        folder.write(Ini, OldIni);
        folder.write("other.ini", "other");
        platform::setSaveStepHook([&](platform::SaveStep step) {
            if (step != platform::SaveStep::InPlaceWritten)
                return;
            const QByteArray name = QFile::encodeName(folder.native(Ini));
            ASSERT_EQ(::rename(name.constData(), QFile::encodeName(folder.native("moved.ini")).constData()), 0);
            if (replaced) {
                ASSERT_EQ(::rename(QFile::encodeName(folder.native("other.ini")).constData(), name.constData()), 0);
            }
        });
        QString error;
        EXPECT_EQ(write(iniWith("changed in place"), &error), platform::InPlaceResult::NothingWritten);
        EXPECT_EQ(error, platform::fileErrorMessage(folder.pathText(Ini), platform::movedDuringSave()));
        EXPECT_EQ(folder.read("moved.ini"), OldIni) << "put back as it was";
        EXPECT_EQ(folder.exists(Ini) ? folder.read(Ini) : QByteArray("(none)"), replaced ? "other" : "(none)");
        EXPECT_TRUE(journals().isEmpty());
        QFile::remove(folder.native("moved.ini"));
    }
}

// The journal folder must be the user's alone: one that others may write in, another user's, or
// a link refuses the save, nothing written; a journal planted there is never acted on.
TEST_F(InPlace, AJournalFolderThatIsNotTheUsersAloneIsNeverUsed)
{
    const QString stateFolder = journalFolder.native("dremlin");
    struct Case {
        const char* name;
        std::function<void()> make;
        bool needsRoot;
    };
    // clang-format off
    const Case cases[] = {
        {"others may write in it", [&] { ASSERT_EQ(::chmod(QFile::encodeName(stateFolder).constData(), 0770), 0); }, false},
        {"another user's",         [&] { ASSERT_EQ(::chown(QFile::encodeName(stateFolder).constData(), 65534, 65534), 0); }, true},
        {"a link",                 [&] {
             ASSERT_TRUE(QFile::rename(stateFolder, journalFolder.native("elsewhere")));
             ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(stateFolder).constData()), 0);
         }, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        // A journal of a save cut off in a fit folder, which then becomes unfit.
        folder.write(Ini, OldIni);
        ASSERT_TRUE(saveCutOff(folder, iniWith("short"), Cut::PartWritten));
        const QByteArray halfWritten = folder.read(Ini);
        c.make();

        EXPECT_EQ(start(), QString());
        EXPECT_EQ(folder.read(Ini), halfWritten) << "not put back from a folder others may have changed";

        folder.write(Ini, OldIni);
        QString error;
        EXPECT_EQ(write(iniWith("short"), &error), platform::InPlaceResult::NothingWritten);
        EXPECT_TRUE(error.contains(platform::journalFolderPath()) && error.contains(QString::fromUtf8("rien n'a été enregistré")))
            << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), OldIni);

        QFile::remove(stateFolder);
        QDir(stateFolder).removeRecursively();
        QDir(journalFolder.native("elsewhere")).removeRecursively();
    }
}

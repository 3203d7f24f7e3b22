#include "platform/fileplace.h"
#include "platform/paths.h"
#include "lsp/lspwriter.h"
#include "platform/interruptedsaves.h"
#include "platform/textfile.h"
#include "support/core/coresupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <memory>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

using testsupport::TempFolder;

// Files written in place, where their folder takes no new file: only what changes is written,
// and what a cut-off write could leave half-written is kept first, for the next start to put
// back or to tell.

namespace {

const QString Ini = QStringLiteral("var.ini");

// What a save tells when it put back what an earlier save of the file left half-written.
QString putBackMessage(const QString& pathText)
{
    return QString::fromUtf8("Un enregistrement précédent de « %1 » avait été interrompu pendant son écriture : son "
                             "ancien texte a été remis en place avant cet enregistrement.\n\nCet enregistrement-ci a "
                             "réussi : vos réglages sont enregistrés.")
        .arg(pathText);
}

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

    // var.ini, its old text OldIni, left half-written by a save killed as it wrote it in place.
    void leaveHalfWritten() const;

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

// The save of a file in place in a child process killed at the cut; whether it was killed there.
bool saveCutOff(const QString& pathText, const QByteArray& bytes, Cut cut)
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
        const platform::FilePlace place = platform::FilePlace::find(pathText);
        QString error;
        ::_exit(platform::writeFilesInPlace({{&place, bytes}}, &error) == platform::InPlaceResult::Written ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void InPlace::leaveHalfWritten() const
{
    folder.write(Ini, OldIni);
    ASSERT_TRUE(saveCutOff(iniShown(), iniWith("a longer text than before", "changed"), Cut::PartWritten));
    ASSERT_NE(folder.read(Ini), OldIni);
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
        ASSERT_TRUE(saveCutOff(folder.pathText(Ini), *c.bytes, c.cut));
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
// file under the name, no file, a file the user may not write or a file changed since are left
// alone and the user is told where the old text is kept, whatever the file's time says.
TEST_F(InPlace, AJournalPutsBackOnlyTheHalfWrittenFileItNames)
{
    const QByteArray shorter = iniWith("short");
    const QByteArray other = "[Var_arm]\r\nx_first=saved since\r\n";
    const QString native = folder.native(Ini);
    struct Case {
        const char* name;
        std::function<void()> after; // what happens to var.ini after the cut
        const char* reason;          // told, with the journal's place
        bool needsRoot;
    };
    const auto rewriteInPlace = [&](const QByteArray& bytes, int secondsAfterJournal) {
        const struct timespec journalTime = modifiedAt(journalPath());
        QFile file(native);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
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
        {"a file the user may not write", [&] { ASSERT_EQ(::chmod(QFile::encodeName(native).constData(), 0444), 0); },
         "vous ne pouvez pas l'écrire", false},
        {"changed since, before the journal's time", [&] { rewriteInPlace(other, -100); },
         "modifié depuis d'une façon que le programme ne reconnaît pas", false},
        // The new text's size, a byte neither the old text's nor the new's: no cut-off write leaves it.
        {"changed since, after the journal's time",  [&] { rewriteInPlace(iniWith("shoXt"), 2); },
         "modifié depuis d'une façon que le programme ne reconnaît pas", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        QFile::remove(native);
        folder.write(Ini, OldIni);
        ASSERT_TRUE(saveCutOff(folder.pathText(Ini), shorter, Cut::PartWritten));
        const QString journal = journalPath();
        ASSERT_FALSE(journal.isEmpty());
        c.after();
        const QByteArray before = folder.exists(Ini) ? folder.read(Ini) : QByteArray();

        const QString told = start();
        EXPECT_EQ(folder.exists(Ini) ? folder.read(Ini) : QByteArray(), before) << "var.ini left as it is";
        EXPECT_TRUE(told.contains(iniShown()) && told.contains(QString::fromUtf8(c.reason))
                    && told.contains(QString::fromUtf8("Il est conservé dans « %1 »").arg(journal)))
            << qPrintable(told);
        EXPECT_EQ(journals().size(), 1) << "the old text is kept";
        QFile::remove(journal);
    }
}

// What a power cut can leave of a write in place, beside what a killed process leaves: the
// size written out before the bytes, blocks not yet written out (zeros), runs written out of
// order. Each is put back at the next start, whatever the file's time.
TEST_F(InPlace, EveryShapeACutOffWriteLeavesIsPutBack)
{
    const QByteArray longer = iniWith("a much longer value than before");
    const QByteArray shorter = iniWith("short");
    const auto zeros = [](qsizetype size) { return QByteArray(size, '\0'); };
    struct Case {
        const char* name;
        const QByteArray* bytes;                                     // the save's new text
        std::function<QByteArray(const QByteArray&, const QByteArray&)> torn; // from the old and new ranges
    };
    // clang-format off
    const Case cases[] = {
        {"the new size, its last bytes zeros",       &longer,  [&](auto&, auto& n) { return n.left(n.size() - 64) + zeros(64); }},
        {"the first and last thirds new, the middle old", &longer, [&](auto& o, auto& n) {
             const qsizetype third = n.size() / 3;
             return n.left(third) + o.mid(third, third) + n.mid(2 * third); }},
        {"the new size, the old bytes",              &longer,  [&](auto& o, auto& n) { return o + zeros(n.size() - o.size()); }},
        {"the old size, the new bytes",              &longer,  [&](auto& o, auto& n) { return n.left(o.size()); }},
        {"the old size, a shorter new text over it", &shorter, [&](auto& o, auto& n) { return n + o.mid(n.size()); }},
        {"the old size, all zeros",                  &shorter, [&](auto& o, auto&) { return zeros(o.size()); }},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write(Ini, OldIni);
        const qsizetype from = std::mismatch(OldIni.begin(), OldIni.end(), c.bytes->begin()).first - OldIni.begin();
        const QByteArray oldTail = OldIni.mid(from);
        const QByteArray newTail = c.bytes->mid(from);
        {
            const platform::FilePlace place = platform::FilePlace::find(iniShown());
            const platform::OpenedFile opened = place.openChecked(platform::FilePlace::Access::ReadWrite);
            platform::SaveJournal journal; // left behind, as by a save that died
            QString error;
            ASSERT_TRUE(journal.keep(place, opened.fd.get(), place.info(), from, oldTail, newTail, &error))
                << qPrintable(error);
        }
        QFile file(folder.native(Ini));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(OldIni.left(from) + c.torn(oldTail, newTail));
        file.close();

        const QString told = start();
        EXPECT_TRUE(testsupport::sameBytes(folder.read(Ini), OldIni));
        EXPECT_EQ(told, QString::fromUtf8("L'enregistrement de « %1 » a été interrompu pendant son écriture : son "
                                          "ancien texte a été remis en place.")
                            .arg(iniShown()));
        EXPECT_TRUE(journals().isEmpty());
    }
}

// A journal keeps its file's name as the system's bytes: a file in a folder whose name is no
// text is put back too.
TEST_F(InPlace, AFileInAFolderWhoseNameIsNoTextIsPutBack)
{
    const QByteArray name = "caf\xE9";
    ASSERT_EQ(::mkdir((QFile::encodeName(folder.path()) + '/' + name).constData(), 0700), 0);
    const QString pathText = folder.pathText() + u'\\' + platform::fromSystemBytes(name) + QStringLiteral("\\var.ini");
    const QByteArray native = QFile::encodeName(folder.path()) + '/' + name + "/var.ini";
    // A name that is no text goes to the system as bytes, past QFile.
    const auto read = [&] {
        QFile file;
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        return fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ? file.readAll() : QByteArray();
    };
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, OldIni.constData(), size_t(OldIni.size())), OldIni.size());
    ::close(fd);
    ASSERT_TRUE(saveCutOff(pathText, iniWith("short"), Cut::PartWritten));
    ASSERT_NE(read(), OldIni);

    EXPECT_EQ(start(), QString::fromUtf8("L'enregistrement de « %1 » a été interrompu pendant son écriture : son ancien "
                                         "texte a été remis en place.")
                           .arg(platform::messagePath(pathText)));
    EXPECT_EQ(read(), OldIni);
    EXPECT_TRUE(journals().isEmpty());
}

// A save, under its lock and before it reads its file, settles the journals of that file as a
// start does, and says what it put back once it lets the lock go: a page opened before a save
// died never saves over what that save left half-written, nor over an old text that could not
// be put back. A journal someone else holds is waited for, a while, and never passed over.
TEST_F(InPlace, ASaveSettlesItsFilesJournalsFirst)
{
    const QByteArray shorter = iniWith("short");
    const QString refusedOver = QString::fromUtf8(
        "Un enregistrement interrompu de ce fichier a laissé son ancien texte dans « %1 », et le programme ne peut pas "
        "le remettre en place : il a été modifié depuis d'une façon que le programme ne reconnaît pas. Reprenez-y ce "
        "dont vous avez besoin, puis supprimez-le : l'enregistrement pourra alors se faire.");
    // Held by a plain lock of another program (this one), not a save's: the message says which.
    const QString heldElsewhere =
        QString::fromUtf8("Un enregistrement interrompu de ce fichier a laissé son ancien texte dans « %1 », qu'un "
                          "autre de vos programmes (processus %2) tient verrouillé : le fichier sera remis en place dès "
                          "qu'il le libérera. Réessayez dans un instant.")
            .arg(QStringLiteral("%1"), QString::number(::getpid()));
    struct Case {
        const char* name;
        std::function<void()> after; // after the cut
        int held;                    // how another program holds the journal (flock), or 0
        const QString* refusal;      // the save may not go on; else its old text is put back
    };
    // clang-format off
    const Case cases[] = {
        {"half-written",                       [] {}, 0, nullptr},
        {"changed since",                      [&] { folder.write(Ini, iniWith("shoXt")); }, 0, &refusedOver},
        {"held by another program",            [] {}, LOCK_EX, &heldElsewhere},
        // A shared hold lets a shared look through: only the exclusive lock tells it is held.
        {"held shared by another program",     [] {}, LOCK_SH, &heldElsewhere},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A journal of another file, which this save leaves alone.
        folder.write("other.ini", OldIni);
        ASSERT_TRUE(saveCutOff(folder.pathText("other.ini"), shorter, Cut::PartWritten));
        const QStringList otherJournal = journals();
        folder.write(Ini, OldIni);
        ASSERT_TRUE(saveCutOff(folder.pathText(Ini), shorter, Cut::PartWritten));
        c.after();
        const QByteArray before = folder.read(Ini);
        QString journal;
        for (const QString& name : journals())
            if (!otherJournal.contains(name))
                journal = journalFolder.native("dremlin/" + name);
        const int holder = c.held ? ::open(QFile::encodeName(journal).constData(), O_RDONLY | O_CLOEXEC) : -1;
        if (c.held) {
            ASSERT_EQ(::flock(holder, c.held), 0);
        }

        platform::FilePlace place = platform::FilePlace::find(iniShown());
        platform::SaveLock lock;
        QString error;
        ASSERT_TRUE(lock.acquire({&place}, &error)) << qPrintable(error);
        testsupport::RecordingPrompter prompter;
        QList<platform::InterruptedSave> told;
        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(platform::settleJournalsOf({&place}, platform::Deadline::in(300), &told, &error), !c.refusal);
        EXPECT_LT(waited.elapsed(), 2000) << "a bounded wait";
        lock.release();
        if (holder >= 0)
            ::close(holder);

        EXPECT_TRUE(prompter.messages().isEmpty()) << "nothing is told under the lock";
        EXPECT_EQ(folder.read(Ini), c.refusal ? before : OldIni);
        EXPECT_EQ(QFile::exists(journal), bool(c.refusal));
        if (c.refusal) {
            EXPECT_EQ(error, platform::fileErrorMessage(iniShown(), c.refusal->arg(journal)));
            EXPECT_TRUE(told.isEmpty());
        } else {
            EXPECT_EQ(platform::interruptedSavesMessage(told, true), putBackMessage(iniShown()));
        }
        for (const QString& name : otherJournal)
            EXPECT_TRUE(journals().contains(name)) << "another file's journal stays";
        QDir(journalFolder.native("dremlin")).removeRecursively();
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
        ASSERT_TRUE(saveCutOff(folder.pathText(Ini), iniWith("short"), Cut::PartWritten));
        const QByteArray halfWritten = folder.read(Ini);
        c.make();

        EXPECT_EQ(start(), QString());
        EXPECT_EQ(folder.read(Ini), halfWritten) << "not put back from a folder others may have changed";

        folder.write(Ini, OldIni);
        QString error;
        EXPECT_EQ(write(iniWith("short"), &error), platform::InPlaceResult::NothingWritten);
        // The page adds, once, that nothing was saved.
        EXPECT_TRUE(error.contains(platform::journalFolderPath()) && !error.contains(QString::fromUtf8("enregistré")))
            << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), OldIni);

        QFile::remove(stateFolder);
        QDir(stateFolder).removeRecursively();
        QDir(journalFolder.native("elsewhere")).removeRecursively();
    }
}

namespace {

// Answers as a user who reads what a save tells: meanwhile, another save into the folder takes
// its lock at once, or not.
class ReadingUser final : public platform::Prompter {
public:
    explicit ReadingUser(QString pathText) : m_pathText(std::move(pathText)) { platform::setPrompter(this); }
    ~ReadingUser() override { platform::setPrompter(nullptr); }
    void information(const QString&, const QString& text) override
    {
        platform::FilePlace place = platform::FilePlace::find(m_pathText);
        platform::SaveLock lock;
        QString error;
        const platform::Deadline now = platform::Deadline::in(0);
        told.append(text);
        lockFree.append(lock.acquire({&place}, &error, &now));
    }
    bool askYesNo(const QString&, const QString&) override { return false; }
    QStringList told;
    QList<bool> lockFree;

private:
    QString m_pathText;
};

lsp::SaveFiles generalSave(const TempFolder& folder)
{
    return {folder.pathText("VAR_GENE.LSP"),
            {QStringLiteral("(setq x_round 1)")},
            folder.pathText(Ini),
            {{QStringLiteral("Var_gene"), QStringLiteral("x_round"), QStringLiteral("1")}}};
}

} // namespace

// A page opened before a save in place was cut off: its own save puts the old text back first
// and builds on it, so that the lines the cut-off save left broken are whole again; it says
// so once it has let its lock go, so that no other save waits while the user reads.
TEST_F(InPlace, ASaveOverAFileLeftHalfWrittenPutsItBackFirst)
{
    ASSERT_NO_FATAL_FAILURE(leaveHalfWritten());
    ReadingUser user(iniShown());
    QString error;
    ASSERT_TRUE(lsp::writeSaveFiles(generalSave(folder), &error)) << qPrintable(error);
    EXPECT_EQ(folder.read(Ini), OldIni + "[Var_gene]\r\nx_round=1\r\n");
    EXPECT_TRUE(journals().isEmpty());
    EXPECT_EQ(user.told, QStringList{putBackMessage(iniShown())});
    EXPECT_EQ(user.lockFree, QList<bool>{true}) << "told under the lock";
}

// Every process takes a file's save lock before its journal: a start that has read a journal
// and not yet taken the lock of its file holds nothing, so that a save that takes the lock
// meanwhile puts the file back before it builds on it, and the start then finds it settled.
TEST_F(InPlace, AStartBetweenAJournalAndItsLockLeavesItToTheSave)
{
    ASSERT_NO_FATAL_FAILURE(leaveHalfWritten());
    ReadingUser user(iniShown());
    QString error;
    bool saved = false;
    platform::setSaveStepHook([&](platform::SaveStep step) {
        if (step == platform::SaveStep::JournalRead)
            saved = lsp::writeSaveFiles(generalSave(folder), &error);
    });
    const QList<platform::InterruptedSave> found = platform::recoverInterruptedSaves();
    platform::setSaveStepHook(nullptr);

    EXPECT_TRUE(saved) << qPrintable(error);
    EXPECT_TRUE(testsupport::sameBytes(folder.read(Ini), OldIni + "[Var_gene]\r\nx_round=1\r\n"));
    EXPECT_EQ(user.told, QStringList{putBackMessage(iniShown())});
    EXPECT_TRUE(found.isEmpty()) << qPrintable(platform::interruptedSavesMessage(found));
    EXPECT_TRUE(journals().isEmpty());
}

// A start waits for saves under way only a short while, all its waits together: files held by
// saves keep the window away a few seconds at the most, however many. Each is told, and left
// for the next save of that file, which puts it back under its lock and says so.
TEST_F(InPlace, AStartWaitsAShortWhileForAllTheFilesItFindsHeld)
{
    std::vector<std::unique_ptr<TempFolder>> folders;
    std::vector<platform::FilePlace> places;
    for (int i = 0; i < 4; ++i) {
        folders.push_back(std::make_unique<TempFolder>());
        folders.back()->write(Ini, OldIni);
        ASSERT_TRUE(saveCutOff(folders.back()->pathText(Ini), iniWith("short"), Cut::PartWritten));
        places.push_back(platform::FilePlace::find(folders.back()->pathText(Ini)));
    }
    {
        std::vector<platform::SaveLock> saves(places.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            QString error;
            ASSERT_TRUE(saves[i].acquire({&places[i]}, &error)) << qPrintable(error);
        }
        QElapsedTimer waited;
        waited.start();
        const QList<platform::InterruptedSave> found = platform::recoverInterruptedSaves();
        EXPECT_LT(waited.elapsed(), 3500) << "one deadline for all the waits";
        EXPECT_EQ(found.size(), 4);
        EXPECT_EQ(platform::interruptedSavesMessage(found),
                  QString::fromUtf8("4 enregistrements écrits sur place ont été interrompus. Remis en place : 0 ; "
                                    "tenus en ce moment par un autre programme : 4 ; laissés en l'état : 0. Le "
                                    "prochain enregistrement de chacun des fichiers tenus le remettra en ordre avec "
                                    "son journal : ne supprimez pas ces journaux."));
    }
    EXPECT_EQ(journals().size(), 4);

    const TempFolder& first = *folders.front();
    ReadingUser user(first.pathText(Ini));
    QString error;
    ASSERT_TRUE(lsp::writeSaveFiles(generalSave(first), &error)) << qPrintable(error);
    EXPECT_TRUE(testsupport::sameBytes(first.read(Ini), OldIni + "[Var_gene]\r\nx_round=1\r\n"));
    EXPECT_EQ(user.told, QStringList{putBackMessage(first.pathText(Ini))});
    EXPECT_EQ(journals().size(), 3);
}

// A journal is settled by whoever may write its file, whoever owns it: a group's var.ini that
// holds its new or its old text loses its journal, one left half-written is put back.
TEST_F(InPlace, AJournalOfAnotherUsersFileIsSettledByWhoeverMayWriteIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file needs root";
    const QByteArray longer = iniWith("a much longer value than before");
    struct Case {
        const char* name;
        Cut cut;
        const QByteArray* after; // what var.ini holds then
        bool told;
    };
    // clang-format off
    const Case cases[] = {
        {"the new text, written whole", Cut::Whole,          &longer, false},
        {"the old text, not touched",   Cut::BeforeTouching, &OldIni, false},
        {"half-written",                Cut::PartWritten,    &OldIni, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write(Ini, OldIni);
        ASSERT_EQ(::chown(QFile::encodeName(folder.native(Ini)).constData(), 1234, 2002), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.native(Ini)).constData(), 0664), 0);
        ASSERT_TRUE(saveCutOff(iniShown(), longer, c.cut));
        ASSERT_EQ(journals().size(), 1);

        EXPECT_EQ(start(), c.told ? QString::fromUtf8("L'enregistrement de « %1 » a été interrompu pendant son "
                                                      "écriture : son ancien texte a été remis en place.")
                                        .arg(iniShown())
                                  : QString());
        EXPECT_TRUE(testsupport::sameBytes(folder.read(Ini), *c.after));
        EXPECT_TRUE(journals().isEmpty());
        EXPECT_EQ(start(), QString()) << "told once";
    }
}

namespace {

// A reader's look at var.ini through SettledRead: whether it may read, what it read, and why not.
struct Reading {
    bool whole = false;
    QByteArray bytes;
    QString why;
    QList<platform::InterruptedSave> told;
};

Reading readSettled(const TempFolder& folder, int waitMilliseconds, const std::function<void()>& whileReading = {})
{
    Reading reading;
    platform::SettledRead read;
    if (read.begin(folder.pathText(Ini), platform::Deadline::in(waitMilliseconds), &reading.told, &reading.why)) {
        reading.bytes = folder.read(Ini);
        if (whileReading)
            whileReading();
        reading.whole = read.end(&reading.why);
    }
    return reading;
}

} // namespace

// A reader of var.ini never takes what a save left half-written, nor what a save writes in place
// meanwhile: under the save lock it puts the file back first, as a save does; where the lock
// cannot be had in time, it reads only a file that nothing shows is being written, and only
// while it stays so.
TEST_F(InPlace, AReaderNeverTakesWhatASaveLeftHalfWritten)
{
    struct Case {
        const char* name;
        bool halfWritten;
        bool lockHeld;                      // by another save, past the reader's wait
        std::function<void()> whileReading; // what another program does between the read and its end
        bool whole;
    };
    const auto writeInPlaceMeanwhile = [&] {
        const int fd = ::open(QFile::encodeName(folder.native(Ini)).constData(), O_WRONLY | O_CLOEXEC);
        (void)!::pwrite(fd, "X", 1, 12);
        ::close(fd);
    };
    // clang-format off
    const Case cases[] = {
        {"half-written, the lock free",           true,  false, {},                    true},
        {"half-written, the lock held",           true,  true,  {},                    false},
        {"whole, the lock held",                  false, true,  {},                    true},
        {"whole, the lock held, written meanwhile", false, true, writeInPlaceMeanwhile, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder.native(Ini)); // and the mark a half-written one carries
        if (c.halfWritten) {
            ASSERT_NO_FATAL_FAILURE(leaveHalfWritten());
        } else {
            folder.write(Ini, OldIni);
        }
        const QByteArray before = folder.read(Ini);
        platform::FilePlace place = platform::FilePlace::find(iniShown());
        platform::SaveLock save;
        QString error;
        if (c.lockHeld) {
            ASSERT_TRUE(save.acquire({&place}, &error)) << qPrintable(error);
        }
        const Reading reading = readSettled(folder, 200, c.whileReading);
        save.release();
        EXPECT_EQ(reading.whole, c.whole) << qPrintable(reading.why);
        if (reading.whole) {
            EXPECT_TRUE(testsupport::sameBytes(reading.bytes, OldIni));
            EXPECT_EQ(platform::interruptedSavesMessage(reading.told),
                      c.halfWritten ? QString::fromUtf8("L'enregistrement de « %1 » a été interrompu pendant son "
                                                        "écriture : son ancien texte a été remis en place.")
                                          .arg(iniShown())
                                    : QString());
        } else {
            EXPECT_TRUE(reading.why.contains(iniShown())) << qPrintable(reading.why);
            if (!c.whileReading) {
                EXPECT_TRUE(reading.why.contains(QString::fromUtf8("un autre enregistrement tient son verrou")))
                    << qPrintable(reading.why);
                EXPECT_EQ(folder.read(Ini), before) << "nothing written without the lock";
            }
        }
        QDir(journalFolder.native("dremlin")).removeRecursively();
    }
}

// A start that cannot have a file's lock in time says who holds it: a save, or, as here,
// another program's plain lock on the saves' lock file, with its process.
TEST_F(InPlace, AStartSaysWhoHoldsTheFileItCouldNotPutBack)
{
    ASSERT_NO_FATAL_FAILURE(leaveHalfWritten());
    const int holder = ::open(QFile::encodeName(folder.native(".dremlin-lock")).constData(),
                              O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const QString told = start();
    ::close(holder);
    EXPECT_EQ(told, QString::fromUtf8("L'enregistrement de « %1 » a été interrompu pendant son écriture. Un autre de "
                                      "vos programmes (processus %2) le tient en ce moment : le prochain "
                                      "enregistrement de ce fichier le remettra en ordre.")
                        .arg(iniShown(), QString::number(::getpid())));
    EXPECT_EQ(journals().size(), 1);
}

// Two pages opened at once after a save was cut off: one puts the file back while the other
// waits under the lock, and neither reads the half-written text.
TEST_F(InPlace, TwoReadersAtOnceBothReadTheFileWhole)
{
    const testsupport::HangGuard guard(120);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(folder.native(Ini));
        ASSERT_NO_FATAL_FAILURE(leaveHalfWritten());
        std::vector<pid_t> readers;
        for (int k = 0; k < 2; ++k) {
            const pid_t child = ::fork();
            if (child == 0)
                ::_exit(readSettled(folder, 2000).bytes == OldIni ? 0 : 1);
            readers.push_back(child);
        }
        for (const pid_t child : readers) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a reader took other bytes";
        }
        EXPECT_TRUE(journals().isEmpty());
    }
}

// A member of a group who does not own the group's var.ini writes it in place and keeps its
// journal in his own home: his save cut off, every other user who may write the file sees the
// file's mark. The owner, who may not read that journal, is refused in words naming him, and
// reads nothing of the file; root puts it back from that journal and saves over the whole
// file; the member's next start then finds his journal settled and says nothing.
TEST_F(InPlace, EveryUserWhoMayWriteAFileSeesWhatAnotherUsersCutOffSaveLeft)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "users and groups need root";
    constexpr uid_t Owner = 1234;
    constexpr uid_t Member = 1235;
    constexpr gid_t Group = 2002;
    const QByteArray folderPath = QFile::encodeName(folder.path());
    ASSERT_EQ(::chown(folderPath.constData(), Owner, Group), 0);
    ASSERT_EQ(::chmod(folderPath.constData(), 02775), 0);
    folder.write(Ini, OldIni);
    ASSERT_EQ(::chown(QFile::encodeName(folder.native(Ini)).constData(), Owner, Group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder.native(Ini)).constData(), 0664), 0);
    const QString memberJournals = testsupport::stateHomeOf(Member) + QStringLiteral("/dremlin");
    testsupport::stateHomeOf(Owner);
    const auto as = [](uid_t user, const std::function<QString()>& fn) {
        return testsupport::runInChild([&](int* exitCode) {
                   if (!testsupport::becomeMember(user, Group)) {
                       *exitCode = 3;
                       return QString();
                   }
                   return fn();
               })
            .text;
    };

    EXPECT_EQ(as(Member, [&] { return saveCutOff(iniShown(), iniWith("a longer text than before", "changed"),
                                                 Cut::PartWritten)
                                          ? QStringLiteral("cut")
                                          : QString(); }),
              QStringLiteral("cut"));
    const QByteArray torn = folder.read(Ini);
    ASSERT_NE(torn, OldIni);
    ASSERT_EQ(QDir(memberJournals).entryList(QDir::Files).size(), 1);

    const QString owner = as(Owner, [&] {
        QString error;
        const bool saved = lsp::writeSaveFiles(generalSave(folder), &error);
        return (saved ? QStringLiteral("saved") : error) + QStringLiteral("\n--\n") + readSettled(folder, 0).why;
    });
    const QString named = QString::fromUtf8("« %1 » est resté à moitié écrit : un enregistrement de l'utilisateur "
                                            "« 1235 » a été interrompu pendant qu'il l'écrivait")
                              .arg(iniShown());
    const QString remedy = QString::fromUtf8("que vous ne pouvez pas lire. Le prochain démarrage du programme par "
                                             "l'utilisateur « 1235 », ou son prochain enregistrement de ce fichier, le "
                                             "remettra en place");
    const QStringList sides = owner.split(QStringLiteral("\n--\n"));
    ASSERT_EQ(sides.size(), 2) << qPrintable(owner);
    for (const QString& side : sides) {
        EXPECT_TRUE(side.contains(named) && side.contains(remedy)) << qPrintable(side);
    }
    EXPECT_EQ(folder.read(Ini), torn) << "the owner neither saves nor puts back";

    testsupport::RecordingPrompter prompter;
    QString error;
    ASSERT_TRUE(lsp::writeSaveFiles(generalSave(folder), &error)) << qPrintable(error);
    EXPECT_TRUE(testsupport::sameBytes(folder.read(Ini), OldIni + "[Var_gene]\r\nx_round=1\r\n"));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith(
        QString::fromUtf8("Un enregistrement précédent de « %1 », par l'utilisateur « 1235 », avait été interrompu")
            .arg(iniShown())))
        << qPrintable(prompter.messages()[0].text);

    // Root's save replaced the file: the member's journal names a file no longer there, and is
    // kept for him, as any journal whose file was replaced since; his start puts nothing back.
    const QString member = as(Member, [&] { return start(); });
    EXPECT_TRUE(member.contains(QString::fromUtf8("un autre fichier porte maintenant son nom"))) << qPrintable(member);
    EXPECT_TRUE(testsupport::sameBytes(folder.read(Ini), OldIni + "[Var_gene]\r\nx_round=1\r\n"));
}

// A member's journal whose file someone else put back and then wrote in place: the file no
// longer carries the mark that named the journal, so the member's start removes it, telling
// nothing, rather than call the file changed since.
TEST_F(InPlace, AJournalWhoseMarkSomeoneElseSettledGoesSilently)
{
    ASSERT_NO_FATAL_FAILURE(leaveHalfWritten());
    ASSERT_EQ(journals().size(), 1);
    {
        // As another user who read the journal would: the old text back, the mark gone, then a
        // save of the same length written in place.
        QFile file(folder.native(Ini));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(::fremovexattr(file.handle(), "user.dremlin.journal"), 0);
        file.resize(0);
        file.write(iniWith("twelve CHARS"));
    }
    EXPECT_EQ(start(), QString());
    EXPECT_TRUE(journals().isEmpty());
    EXPECT_TRUE(testsupport::sameBytes(folder.read(Ini), iniWith("twelve CHARS")));
}

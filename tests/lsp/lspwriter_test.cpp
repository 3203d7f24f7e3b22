#include "lsp/lspwriter.h"

#include "filesystems.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/textfile.h"
#include "support/core/coresupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <sched.h>
#include <functional>
#include <optional>
#include <ctime>
#include <random>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <grp.h>
#include <QtEndian>
#include <tuple>
#include <utility>
#include <unistd.h>

#include <gtest/gtest.h>

using testsupport::TempFolder;

namespace {

const QString Lsp = QStringLiteral("VAR_ARM.LSP");
const QString Ini = QStringLiteral("var.ini");

// One save of numbered settings whose values carry the run number, so that every file the
// test finds can be traced to the save that wrote it. Values are padded to make the files
// long enough for a write to take time and to fill a small file system.
struct SaveRun {
    int number;
    int keys;
    int width;

    QString value(int key) const
    {
        return QStringLiteral("%1-%2-").arg(number).arg(key).leftJustified(width, u'x');
    }
    lsp::SaveFiles files(const QString& lspPath, const QString& iniPath) const
    {
        lsp::SaveFiles files{lspPath, {}, iniPath, {}};
        files.lspLines << QStringLiteral(";; run %1").arg(number);
        for (int k = 0; k < keys; ++k) {
            const QString key = QStringLiteral("x_key%1").arg(k);
            files.lspLines << lsp::settingLine(key, lsp::stringLiteral(value(k)), QStringLiteral(")"));
            files.iniWrites.append({QStringLiteral("Var_arm"), key, value(k)});
        }
        return files;
    }
    // The files this save leaves when it is the first into an empty folder, or when it
    // follows another save of the same shape.
    QByteArray lspBytes() const
    {
        QByteArray bytes = ";; run " + QByteArray::number(number) + "\r\n";
        for (int k = 0; k < keys; ++k)
            bytes += "(setq x_key" + QByteArray::number(k) + " \"" + value(k).toLatin1() + "\")\r\n";
        return bytes;
    }
    QByteArray iniBytes() const
    {
        QByteArray bytes = "[Var_arm]\r\n";
        for (int k = 0; k < keys; ++k)
            bytes += "x_key" + QByteArray::number(k) + "=" + value(k).toLatin1() + "\r\n";
        return bytes;
    }
};

bool save(const lsp::SaveFiles& files, QString* error)
{
    return lsp::writeSaveFiles(files, error);
}

QByteArray contents(const QString& native)
{
    QFile file(native);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// ---- A full disk: nothing replaced, the user told why ------------------------------------

TEST(SaveFiles, AFullDiskSavesNothingAndSaysSo)
{
    lsptest::SmallFileSystem disk(64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no right to mount a small file system here; FileSizeLimit covers the write path";
    const SaveRun old{1, 10, 200};
    const SaveRun next{2, 40, 200}; // var.ini about 9 KB, the LSP about 10 KB
    const auto files = next.files(disk.pathText(Lsp), disk.pathText(Ini));
    QString error;
    ASSERT_TRUE(save(old.files(disk.pathText(Lsp), disk.pathText(Ini)), &error)) << qPrintable(error);

    for (const qint64 free : {0, 4096, 8192, 12288, 16384}) {
        SCOPED_TRACE(free);
        disk.leaveFree(free);
        error.clear();
        EXPECT_FALSE(save(files, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("disque plein"))) << qPrintable(error);
        EXPECT_TRUE(error.contains(disk.pathText(Ini)) || error.contains(disk.pathText(Lsp))) << qPrintable(error);
        EXPECT_EQ(contents(disk.native(Ini)), old.iniBytes());
        EXPECT_EQ(contents(disk.native(Lsp)), old.lspBytes());
        EXPECT_EQ(entries(disk.native(QString())),
                  (QStringList{Lsp, "filler", Ini}));
        disk.removeFiller();
    }
    ASSERT_TRUE(save(files, &error)) << qPrintable(error);
    EXPECT_EQ(contents(disk.native(Ini)), next.iniBytes());
    EXPECT_EQ(contents(disk.native(Lsp)), next.lspBytes());
}

TEST(SaveFiles, AFileSizeLimitFailsThroughTheSameWritePath)
{
    TempFolder folder;
    const SaveRun old{1, 10, 200};
    const SaveRun next{2, 40, 200};
    QString error;
    ASSERT_TRUE(save(old.files(folder.pathText(Lsp), folder.pathText(Ini)), &error)) << qPrintable(error);
    {
        lsptest::FileSizeLimit limit(4096);
        EXPECT_FALSE(save(next.files(folder.pathText(Lsp), folder.pathText(Ini)), &error));
    }
    EXPECT_TRUE(error.contains(QStringLiteral("taille maximale"))) << qPrintable(error);
    EXPECT_FALSE(error.contains(QStringLiteral("Unknown"))) << qPrintable(error);
    EXPECT_EQ(folder.read(Ini), old.iniBytes());
    EXPECT_EQ(folder.read(Lsp), old.lspBytes());
    EXPECT_EQ(folder.entries(), (QStringList{Lsp, Ini}));
}

// ---- The second rename fails: var.ini goes back, and the caller learns what is on disk ---

TEST(SaveFiles, WhenTheLspCannotBePutInPlaceVarIniGoesBack)
{
    TempFolder folder;
    const SaveRun old{1, 10, 200};
    const SaveRun next{2, 10, 10}; // a var.ini far shorter than the old one
    QString error;
    ASSERT_TRUE(save(old.files(folder.pathText(Lsp), folder.pathText(Ini)), &error)) << qPrintable(error);
    // A mount point cannot be renamed over, although every check before the writes passes.
    folder.write("mounted.lsp", old.lspBytes());
    lsptest::BindMount busy(folder.native("mounted.lsp"), folder.native(Lsp));
    if (!busy.ok())
        GTEST_SKIP() << "no right to mount here";

    lsp::SaveState state = lsp::SaveState::BothWritten;
    EXPECT_FALSE(lsp::writeSaveFiles(next.files(folder.pathText(Lsp), folder.pathText(Ini)), &error, &state));
    EXPECT_EQ(state, lsp::SaveState::NothingWritten);
    EXPECT_TRUE(error.contains(folder.pathText(Lsp))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("en cours d'utilisation"))) << qPrintable(error);
    EXPECT_EQ(folder.read(Ini), old.iniBytes());
    EXPECT_EQ(folder.read(Lsp), old.lspBytes());
    EXPECT_EQ(folder.entries(), (QStringList{Lsp, "mounted.lsp", Ini}));

    // The old var.ini cannot be put back either (the new one is made a mount point once in
    // place): the caller is told that var.ini holds the new settings, and so is the user.
    {
        std::optional<lsptest::BindMount> stuck;
        platform::setSaveStepHook([&](platform::SaveStep step) {
            if (step == platform::SaveStep::FirstPlaced)
                stuck.emplace(folder.native(Ini), folder.native(Ini));
        });
        EXPECT_FALSE(lsp::writeSaveFiles(next.files(folder.pathText(Lsp), folder.pathText(Ini)), &error, &state));
        platform::setSaveStepHook(nullptr);
    }
    EXPECT_EQ(state, lsp::SaveState::VarIniWritten);
    EXPECT_EQ(folder.read(Ini), next.iniBytes());
    EXPECT_EQ(folder.read(Lsp), old.lspBytes());
    EXPECT_TRUE(error.contains(folder.pathText(Lsp))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("n'a pas pu être remise en place"))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("en cours d'utilisation"))) << qPrintable(error);
    // The old var.ini is removed once the save gives up on it.
    EXPECT_EQ(folder.entries(), (QStringList{Lsp, "mounted.lsp", Ini}));
}

// ---- Crash ordering ------------------------------------------------------------------------

namespace {

struct Event {
    uint32_t mask;
    QString name;
};

QList<Event> readEvents(int fd)
{
    QList<Event> events;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            events.append({event->mask, event->len ? QFile::decodeName(event->name) : QString()});
            p += sizeof(inotify_event) + event->len;
        }
    }
    return events;
}

} // namespace

TEST(SaveFiles, BothNewFilesAreWholeBeforeEitherReplacesItsFile)
{
    TempFolder folder;
    QString error;
    ASSERT_TRUE(save(SaveRun{1, 20, 100}.files(folder.pathText(Lsp), folder.pathText(Ini)), &error));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(folder.path()).constData(),
                                  IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE),
              0);
    ASSERT_TRUE(save(SaveRun{2, 20, 100}.files(folder.pathText(Lsp), folder.pathText(Ini)), &error)) << qPrintable(error);
    // The save lock's own file comes and goes around the save; only the settings files count.
    QList<Event> events = readEvents(watch);
    events.removeIf([](const Event& event) { return event.name == QStringLiteral(".dremlin-lock"); });
    ::close(watch);

    // From the first rename on, the renames alone until both files are in place: each new file
    // trades places with its old one, which is removed only once both are done.
    qsizetype first = 0;
    while (first < events.size() && !(events[first].mask & IN_MOVED_FROM))
        ++first;
    QStringList movedIn;
    qsizetype at = first;
    for (; at < events.size() && events[at].mask & (IN_MOVED_FROM | IN_MOVED_TO); ++at) {
        if (events[at].mask & IN_MOVED_TO && !events[at].name.endsWith(".dremlin-new"))
            movedIn << events[at].name;
    }
    // var.ini first: a crash between the two leaves the page showing the new settings and
    // the next OK writes the LSP that goes with them.
    EXPECT_EQ(movedIn, (QStringList{Ini, Lsp}));
    for (; at < events.size(); ++at)
        EXPECT_TRUE(events[at].mask & IN_DELETE && events[at].name.endsWith(".dremlin-new")) << qPrintable(events[at].name);
}

TEST(SaveFiles, AKilledSaveLeavesWholeFilesAndNeverAnLspAheadOfVarIni)
{
    TempFolder folder;
    const QString lspPath = folder.pathText(Lsp);
    const QString iniPath = folder.pathText(Ini);
    constexpr int Keys = 200;
    constexpr int Width = 200;
    QString error;
    ASSERT_TRUE(save(SaveRun{0, Keys, Width}.files(lspPath, iniPath), &error)) << qPrintable(error);

    // How long a save takes here, so that kills fall anywhere in it.
    timespec start{}, end{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    ASSERT_TRUE(save(SaveRun{1, Keys, Width}.files(lspPath, iniPath), &error));
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    const long duration = (end.tv_sec - start.tv_sec) * 1000000000L + (end.tv_nsec - start.tv_nsec);

    std::mt19937 random(13);
    std::uniform_int_distribution<long> delay(0, duration * 3 / 2);
    int iniRun = 1;
    int lspRun = 1;
    for (int number = 2; number < 80; ++number) {
        SCOPED_TRACE(number);
        const SaveRun run{number, Keys, Width};
        const lsp::SaveFiles files = run.files(lspPath, iniPath);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            ::write(ready[1], "r", 1);
            QString childError;
            lsp::writeSaveFiles(files, &childError);
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        const timespec pause{0, delay(random)};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const QByteArray ini = folder.read(Ini);
        const QByteArray lsp = folder.read(Lsp);
        ASSERT_TRUE(ini == run.iniBytes() || ini == (SaveRun{iniRun, Keys, Width}).iniBytes()) << "var.ini is not whole";
        ASSERT_TRUE(lsp == run.lspBytes() || lsp == (SaveRun{lspRun, Keys, Width}).lspBytes()) << "the LSP is not whole";
        if (ini == run.iniBytes())
            iniRun = number;
        if (lsp == run.lspBytes())
            lspRun = number;
        ASSERT_LE(lspRun, iniRun) << "the LSP of a save stands beside an older var.ini";
    }
    // Whatever the kills left behind, the next save removes.
    ASSERT_TRUE(save(SaveRun{99, Keys, Width}.files(lspPath, iniPath), &error)) << qPrintable(error);
    EXPECT_EQ(folder.entries(), (QStringList{Lsp, Ini}));
}

// ---- Refusals name the setting, the character or limit, and the file ---------------------

TEST(SaveFiles, RefusalsNameTheSettingWhatIsWrongAndTheFile)
{
    struct Case {
        const char* name;
        QString lspLine;
        QString iniValue;
        QStringList named; // each in the message
    };
    const QString chinese = QStringLiteral("Plan \u4E2D");
    // clang-format off
    const Case cases[] = {
        {"in both files",      QStringLiteral("(setq x_plan \"Plan \u4E2D\")"), QStringLiteral("Plan \u4E2D"),
         {"x_plan", QStringLiteral("\u4E2D"), Ini}},
        {"in the LSP only",    QStringLiteral("(setq x_plan \"Plan \u4E2D\")"), QStringLiteral("Plan"),
         {"x_plan", QStringLiteral("\u4E2D"), Lsp}},
        {"NUL",                QStringLiteral("(setq x_plan \"a\")"), QStringLiteral("a") + QChar(0) + "b",
         {"x_plan", "NUL", Ini}},
        {"line break",         QStringLiteral("(setq x_plan \"a\")"), QStringLiteral("a\nb"),
         {"x_plan", "saut de ligne", Ini}},
        {"over 254",           QStringLiteral("(setq x_plan \"a\")"), QString(255, u'a'),
         {"x_plan", "254", Ini}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_plan=old\r\n");
        const lsp::SaveFiles files{folder.pathText(Lsp), {c.lspLine}, folder.pathText(Ini),
                                   {{QStringLiteral("Var_arm"), QStringLiteral("x_plan"), c.iniValue}}};
        QString error;
        EXPECT_FALSE(save(files, &error));
        for (const QString& part : c.named) {
            const QString expected = part == Ini || part == Lsp ? folder.pathText(part) : part;
            EXPECT_TRUE(error.contains(expected)) << qPrintable(error) << "\nlacks " << qPrintable(expected);
        }
        EXPECT_EQ(folder.entries(), QStringList{Ini});
        EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_plan=old\r\n");
    }
}

TEST(SaveFiles, RefusalsSpeakTheProgramsLanguage)
{
    // French again however the test ends: the other tests expect it.
    struct FrenchAgain {
        ~FrenchAgain() { platform::setProgramLanguage(QStringLiteral("FRA")); }
    } frenchAgain;
    struct Case {
        const char* name;
        QString iniName;
        QString lspLine;
        bool readOnlyIni;
        bool fullDisk;
        QString named; // the file the message names
        const char* french;
        const char* english;
    };
    const QString plain = QStringLiteral("(setq x_plan \"Plan\")");
    const QString missing = "gone\\" + Ini;
    // clang-format off
    const Case cases[] = {
        {"read-only var.ini", Ini, plain, true, false, Ini,
         "Le fichier est en lecture seule.", "The file is read-only."},
        {"missing folder", missing, plain, false, false, missing,
         "Le dossier « %1 » n'existe pas.", "The folder “%1” does not exist."},
        {"full disk", Ini, plain, false, true, Ini,
         "L'écriture a échoué : disque plein.", "Writing failed: disk full."},
        {"character", Ini, QStringLiteral("(setq x_plan \"Plan \u4E2D\")"), false, false, Lsp,
         "Le réglage « x_plan » contient le caractère « \u4E2D » (U+4E2D), que le jeu de caractères "
         "Windows-1252 ne peut pas enregistrer.",
         "The setting “x_plan” contains the character “\u4E2D” (U+4E2D), which the Windows-1252 character "
         "set cannot store."},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (english ? " in English" : " in French"));
            TempFolder folder;
            if (c.readOnlyIni) {
                folder.write(Ini, "[Var_arm]\r\n");
                folder.makeReadOnly(Ini);
            }
            const lsp::SaveFiles files{folder.pathText(Lsp), {c.lspLine}, folder.pathText(c.iniName),
                                       {{QStringLiteral("Var_arm"), QStringLiteral("x_plan"), QStringLiteral("Plan")}}};
            platform::setProgramLanguage(QString::fromLatin1(english ? "ENG" : "FRA"));
            platform::simulateWriteFailure(c.fullDisk ? 0 : -1);
            QString error;
            EXPECT_FALSE(lsp::writeSaveFiles(files, &error));
            platform::simulateWriteFailure(-1);

            QString reason = QString::fromUtf8(english ? c.english : c.french);
            reason.replace(QStringLiteral("%1"), folder.pathText("gone"));
            const QString file = folder.pathText(c.named);
            EXPECT_EQ(error, english ? QString::fromUtf8("Could not save the file “%1”.\n").arg(file) + reason
                                     : QString::fromUtf8("Impossible d'enregistrer le fichier « %1 ».\n").arg(file)
                                           + reason);
            EXPECT_FALSE(folder.exists(Lsp));
        }
    }
}

// ---- One save at a time ---------------------------------------------------------------------

namespace {

// Runs a save in a child process; true when it saved. ready, when given, is written a byte
// once the child runs, just before it saves.
// A child process that runs as the given user (when not root).
bool becomeUser(uid_t user)
{
    if (user == 0)
        return true;
    testsupport::useStateHomeOf(user);
    return ::setgid(user) == 0 && ::setuid(user) == 0;
}

pid_t saveInChild(const lsp::SaveFiles& files, int startAfterReading = -1, uid_t user = 0)
{
    const pid_t child = ::fork();
    if (child == 0) {
        char byte;
        if (startAfterReading >= 0 && ::read(startAfterReading, &byte, 1) != 1)
            ::_exit(2);
        if (!becomeUser(user))
            ::_exit(3);
        QString error;
        if (lsp::writeSaveFiles(files, &error))
            ::_exit(0);
        // The parent's failure then says why.
        std::fprintf(stderr, "save of %s: %s\n", qPrintable(files.lspPath), qPrintable(error));
        ::_exit(1);
    }
    return child;
}

bool savedInChild(pid_t child)
{
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

lsp::SaveFiles sectionSave(const TempFolder& folder, const QString& lsp, const QString& section, int round)
{
    return {folder.pathText(lsp),
            {QStringLiteral("(setq x_round %1)").arg(round)},
            folder.pathText(Ini),
            {{section, QStringLiteral("x_round"), QString::number(round)}}};
}

// The two pages' saves of one round started together, each in a process of its own; whether
// both went through.
void savePagesAtOnce(const TempFolder& folder, int round, uid_t user = 0)
{
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const pid_t arm = saveInChild(sectionSave(folder, "VAR_ARM.LSP", "Var_arm", round), start[0], user);
    const pid_t gene = saveInChild(sectionSave(folder, "VAR_GENE.LSP", "Var_gene", round), start[0], user);
    ::close(start[0]);
    ASSERT_EQ(::write(start[1], "go", 2), 2);
    ::close(start[1]);
    EXPECT_TRUE(savedInChild(arm));
    EXPECT_TRUE(savedInChild(gene));
}

struct LockWait {
    explicit LockWait(int milliseconds) { platform::setSaveLockWait(milliseconds); }
    ~LockWait() { platform::setSaveLockWait(5000); }
};

} // namespace

TEST(SaveFiles, TwoPagesSavedAtOnceIntoOneVarIniBothKeepTheirSettings)
{
    TempFolder folder;
    // A long var.ini makes each save take long enough for the two to overlap.
    QByteArray ini = "[Filler]\r\n";
    for (int k = 0; ini.size() < 6 * 1024 * 1024; ++k)
        ini += "k" + QByteArray::number(k) + "=" + QByteArray(60, 'x') + "\r\n";
    folder.write(Ini, ini);
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        savePagesAtOnce(folder, round);
        const QByteArray now = folder.read(Ini);
        EXPECT_EQ(platform::readProfileValue(now, "Var_arm", "x_round"), QString::number(round));
        EXPECT_EQ(platform::readProfileValue(now, "Var_gene", "x_round"), QString::number(round));
        EXPECT_EQ(platform::readProfileValue(now, "Filler", "k1000"), QString(60, u'x'));
    }
    EXPECT_EQ(folder.entries(), (QStringList{"VAR_ARM.LSP", "VAR_GENE.LSP", Ini}));
}

// A folder its user may enter but not list (0311) still has its saves take turns.
TEST(SaveFiles, TwoSavesInAFolderTheUserCannotListKeepBothUpdates)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "saving as another user needs root";
    const uid_t user = 65534;
    TempFolder folder;
    QByteArray ini = "[Filler]\r\n";
    for (int k = 0; ini.size() < 2 * 1024 * 1024; ++k)
        ini += "k" + QByteArray::number(k) + "=" + QByteArray(60, 'x') + "\r\n";
    folder.write(Ini, ini);
    const QByteArray native = QFile::encodeName(folder.path());
    ASSERT_EQ(::chown(native.constData(), user, user), 0);
    ASSERT_EQ(::chown(QFile::encodeName(folder.native(Ini)).constData(), user, user), 0);
    ASSERT_EQ(::chmod(native.constData(), 0311), 0);
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        savePagesAtOnce(folder, round, user);
        const QByteArray now = folder.read(Ini);
        EXPECT_EQ(platform::readProfileValue(now, "Var_arm", "x_round"), QString::number(round));
        EXPECT_EQ(platform::readProfileValue(now, "Var_gene", "x_round"), QString::number(round));
    }
    ::chmod(native.constData(), 0755);
    EXPECT_EQ(folder.entries(), (QStringList{"VAR_ARM.LSP", "VAR_GENE.LSP", Ini}));
}

namespace {

using lsptest::LockHolder;

// Another user's process holding a lock on a file or folder of the test.
LockHolder otherUsersLock(uid_t user, const QString& native, bool create)
{
    return LockHolder(
        [&] {
            if (!becomeUser(user))
                return false;
            const int fd = ::open(QFile::encodeName(native).constData(),
                                  O_RDONLY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
            return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        },
        native);
}

// In a process of its own, the save lock of the file, held until the process ends; a test's
// step hook is the tested save's, not this one's.
bool takeSaveLock(const QString& pathText)
{
    platform::setSaveStepHook(nullptr);
    QString error;
    platform::FilePlace place = platform::FilePlace::find(pathText);
    return (new platform::SaveLock)->acquire({&place}, &error);
}

// Another process saving into the folder: it holds the save lock.
LockHolder saveUnderWay(const QString& pathText)
{
    return LockHolder([&] { return takeSaveLock(pathText); }, pathText);
}

} // namespace

// Another user who can read the folder and var.ini locks both: the save does not wait. One who
// plants a lock file of their own in a folder open to all holds up nothing silently: the save
// waits, then says whose lock it is.
TEST(SaveFiles, NoOtherUserCanHoldUpASaveUnseen)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's processes need root";
    const uid_t other = 1234;
    const LockWait shortWait(400);
    QString error;
    {
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
        ::chmod(QFile::encodeName(folder.native(Ini)).constData(), 0644);
        const LockHolder onFolder = otherUsersLock(other, folder.path(), false);
        const LockHolder onIni = otherUsersLock(other, folder.native(Ini), false);
        // The wait is told by the save itself, not timed: a busy machine can make a save that
        // never waited take as long as the wait.
        QList<bool> notices;
        platform::setLockWaitNotice([&](bool waiting) { notices << waiting; });
        EXPECT_TRUE(save(sectionSave(folder, Lsp, "Var_arm", 1), &error)) << qPrintable(error);
        platform::setLockWaitNotice(nullptr);
        EXPECT_TRUE(notices.isEmpty()) << "the save waited for another user's lock";
        EXPECT_EQ(platform::readProfileValue(folder.read(Ini), "Var_arm", "x_round"), "1");
    }
    {
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
        ::chmod(QFile::encodeName(folder.path()).constData(), 01777);
        const LockHolder planted = otherUsersLock(other, folder.native(".dremlin-lock"), true);
        EXPECT_FALSE(save(sectionSave(folder, Lsp, "Var_arm", 1), &error));
        EXPECT_TRUE(error.contains(folder.pathText(".dremlin-lock")) && error.contains(QString::number(other))
                    && !error.contains("Un autre enregistrement"))
            << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=0\r\n");
        EXPECT_EQ(folder.entries(), (QStringList{".dremlin-lock", Ini}));
    }
}

// A file of the administrator's found under the lock's name: the administrator's save leaves
// it as it was, owner and mode. The folder's user may have linked it there from elsewhere (a
// file with two names is no lock of the save's: refused), and may remove that name again
// while the save opens it, so that the file then has one name, as one the save made would:
// only a file the save made itself is given to the folder's user.
TEST(SaveFiles, TheAdministratorsSaveGivesAwayNoLockFileItDidNotMake)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an administrator's save needs root";
    const uid_t user = 65534;
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "linked from elsewhere" : "its only name gone");
        TempFolder elsewhere;
        elsewhere.write("passwords", "root:x\n");
        const QByteArray rootsFile = QFile::encodeName(elsewhere.native("passwords"));
        ASSERT_EQ(::chmod(rootsFile.constData(), 0644), 0);
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
        ASSERT_EQ(::chown(QFile::encodeName(folder.path()).constData(), user, user), 0);
        const QByteArray lockName = QFile::encodeName(folder.native(".dremlin-lock"));
        ASSERT_EQ(::link(rootsFile.constData(), lockName.constData()), 0);
        // Held open here only: the file keeps one name, the lock's.
        const int held = ::open(rootsFile.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        if (!linked) {
            ASSERT_EQ(::unlink(rootsFile.constData()), 0);
        }
        // A file with another name is not the save's lock: the save is refused, naming it.
        QString error;
        EXPECT_EQ(save(sectionSave(folder, Lsp, "Var_arm", 1), &error), !linked) << qPrintable(error);
        if (linked) {
            EXPECT_TRUE(error.contains(folder.pathText(".dremlin-lock"))) << qPrintable(error);
        }
        struct stat info {};
        ASSERT_EQ(::fstat(held, &info), 0);
        ::close(held);
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        EXPECT_EQ(platform::readProfileValue(folder.read(Ini), "Var_arm", "x_round"), linked ? "0" : "1");
    }
}

// A page's save takes var.ini as the page read it only while nothing changed it since: a
// save of another page in between is kept, and the file is otherwise exactly the old one with
// the new lines.
TEST(SaveFiles, AVarIniChangedSinceThePageReadItIsReadAgain)
{
    TempFolder folder;
    // The other page's section comes first and grows: every byte after it moves.
    QByteArray ini = "[Var_gene]\r\nother=0\r\n";
    for (int k = 0; ini.size() < 512 * 1024; ++k)
        ini += (k % 50 ? "k" + QByteArray::number(k) + "=x\r\n" : "[Other" + QByteArray::number(k) + "]\r\n");
    ini += "[Var_arm]\r\nx_round=0\r\n[Last]\r\nk=x\r\n";
    folder.write(Ini, ini);
    ::usleep(60 * 1000); // so that the stamp of the file can be trusted
    platform::ProfileFileCache asRead({"Var_arm", "Var_gene"});
    asRead.read(folder.pathText(Ini));

    QString error;
    ASSERT_TRUE(save(sectionSave(folder, "VAR_GENE.LSP", "Var_gene", 1), &error)) << error.toStdString();
    lsp::SaveFiles arm = sectionSave(folder, "VAR_ARM.LSP", "Var_arm", 2);
    arm.iniAsRead = &asRead;
    ASSERT_TRUE(save(arm, &error)) << error.toStdString();
    const QByteArray both = folder.read(Ini);
    EXPECT_EQ(platform::readProfileValue(both, "Var_gene", "x_round"), "1");
    EXPECT_TRUE(testsupport::sameBytes(
        both, platform::applyProfileWrites(platform::applyProfileWrites(ini, {{"Var_gene", "x_round", "1"}}), arm.iniWrites)));

    ::usleep(60 * 1000);
    asRead.read(folder.pathText(Ini));
    lsp::SaveFiles again = sectionSave(folder, "VAR_ARM.LSP", "Var_arm", 3);
    again.iniAsRead = &asRead;
    ASSERT_TRUE(save(again, &error)) << error.toStdString();
    EXPECT_TRUE(testsupport::sameBytes(folder.read(Ini), platform::applyProfileWrites(both, again.iniWrites)));
    EXPECT_EQ(folder.entries(), (QStringList{"VAR_ARM.LSP", "VAR_GENE.LSP", Ini}));
}

TEST(SaveFiles, ASaveWaitsForTheOneUnderWayThenReadsVarIniAfresh)
{
    TempFolder folder;
    folder.write(Ini, "[Var_gene]\r\nx_lang=FRA\r\n");
    const QByteArray afterBoth = "[Var_gene]\r\nx_lang=ENG\r\n[Var_arm]\r\nx_round=1\r\n";
    QString error;
    {
        LockHolder underWay = saveUnderWay(folder.pathText(Ini));
        const pid_t child = saveInChild(sectionSave(folder, Lsp, "Var_arm", 1));
        const timespec pause{0, 400 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
        EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the second save did not wait";
        EXPECT_FALSE(folder.exists(Lsp));
        // What the save under way writes is what the waiting one must build on.
        folder.write(Ini, "[Var_gene]\r\nx_lang=ENG\r\n");
        underWay.release();
        EXPECT_TRUE(savedInChild(child));
    }
    EXPECT_EQ(folder.read(Ini), afterBoth);
    EXPECT_EQ(folder.read(Lsp), "(setq x_round 1)\r\n");

    // A save that does not end in time: this one is refused, nothing written. The window is
    // told while it waits.
    const LockWait shortWait(300);
    {
        LockHolder underWay = saveUnderWay(folder.pathText(Ini));
        QList<bool> notices;
        platform::setLockWaitNotice([&](bool waiting) { notices << waiting; });
        EXPECT_FALSE(lsp::writeSaveFiles(sectionSave(folder, Lsp, "Var_arm", 2), &error));
        platform::setLockWaitNotice(nullptr);
        // Told at every turn of the wait, so that the window answers meanwhile, then told it ended.
        ASSERT_GE(notices.size(), 2);
        EXPECT_EQ(notices.count(false), 1);
        EXPECT_FALSE(notices.last());
        EXPECT_TRUE(error.contains(folder.pathText(Ini)) && error.contains("Un autre enregistrement"))
            << qPrintable(error);
    }
    EXPECT_EQ(folder.read(Ini), afterBoth);
    EXPECT_EQ(folder.read(Lsp), "(setq x_round 1)\r\n");

    // A save killed while it held the lock holds up nothing.
    LockHolder killed = saveUnderWay(folder.pathText(Ini));
    killed.kill();
    EXPECT_TRUE(lsp::writeSaveFiles(sectionSave(folder, Lsp, "Var_arm", 3), &error)) << qPrintable(error);
    EXPECT_EQ(folder.read(Lsp), "(setq x_round 3)\r\n");
    EXPECT_EQ(folder.entries(), (QStringList{Lsp, Ini}));
}

// ---- A folder that takes no new file ------------------------------------------------------

namespace {

ino_t inodeOf(const QString& native)
{
    struct stat info {};
    return ::stat(QFile::encodeName(native).constData(), &info) == 0 ? info.st_ino : 0;
}

// Saves as a user the folder's permissions apply to: as root, in a child process that has
// become user 65534 (who then owns the folder and its files); otherwise as this process.
// state, when given, is what the save left on disk.
// A save in a child process that has become someone else first; waited, when given, tells
// whether it waited for the lock.
bool saveInChildAs(const std::function<bool()>& become, const lsp::SaveFiles& files, QString* error,
                   lsp::SaveState* state = nullptr, bool* waited = nullptr)
{
    constexpr int Waited = 100;
    const testsupport::ChildRun run = testsupport::runInChild([&](int* exitCode) {
        if (!become()) {
            *exitCode = 3;
            return QString();
        }
        bool childWaited = false;
        platform::setLockWaitNotice([&](bool waiting) { childWaited = childWaited || waiting; });
        QString childError;
        lsp::SaveState childState = lsp::SaveState::NothingWritten;
        lsp::writeSaveFiles(files, &childError, &childState);
        *exitCode = 10 + int(childState) + (childWaited ? Waited : 0);
        return childError;
    });
    *error = run.text;
    EXPECT_TRUE(run.exitCode >= 10) << "the child could not save";
    if (waited)
        *waited = run.exitCode >= Waited;
    const auto childState = lsp::SaveState(run.exitCode % Waited - 10);
    if (state)
        *state = childState;
    return childState == lsp::SaveState::BothWritten;
}

bool saveAsUser(const TempFolder& folder, const lsp::SaveFiles& files, QString* error,
                lsp::SaveState* state = nullptr)
{
    if (::geteuid() != 0)
        return lsp::writeSaveFiles(files, error, state);
    const uid_t user = 65534;
    for (const QString& name : QStringList{QString()} + folder.entries())
        EXPECT_EQ(::lchown(QFile::encodeName(folder.native(name)).constData(), user, user), 0);
    return saveInChildAs([&] { return becomeUser(user); }, files, error, state);
}

} // namespace

TEST(SaveFiles, AFolderThatTakesNoNewFileHasBothFilesWrittenInPlace)
{
    const SaveRun old{1, 20, 40};
    const SaveRun next{2, 30, 40}; // longer files than the old ones
    const SaveRun shorter{3, 5, 10};
    struct Case {
        const char* name;
        bool lspThere;
        qint64 failAfter; // a full disk after so many bytes of a write; -1: none
        const SaveRun* saved; // the files afterwards: the new ones, or the old ones
    };
    // clang-format off
    const Case cases[] = {
        {"both files there",         true,  -1, &next},
        {"a shorter LSP file",       true,  -1, &shorter},
        {"no LSP file yet",          false, -1, &old},
        {"a full disk in var.ini",   true,  100, &old},
        // var.ini is written whole, the LSP fails: var.ini goes back as it was.
        {"a full disk in the LSP",   true,  next.iniBytes().size(), &old},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        QString error;
        ASSERT_TRUE(save(old.files(folder.pathText(Lsp), folder.pathText(Ini)), &error)) << qPrintable(error);
        if (!c.lspThere)
            QFile::remove(folder.native(Lsp));
        const ino_t iniInode = inodeOf(folder.native(Ini));
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
        platform::simulateWriteFailure(c.failAfter);
        const SaveRun& wanted = c.saved == &old ? next : *c.saved;
        const lsp::SaveFiles files = wanted.files(folder.pathText(Lsp), folder.pathText(Ini));
        const bool saved = saveAsUser(folder, files, &error);
        platform::simulateWriteFailure(-1);
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);

        EXPECT_EQ(saved, c.saved != &old) << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), saved ? platform::applyProfileWrites(old.iniBytes(), files.iniWrites) : old.iniBytes());
        EXPECT_EQ(inodeOf(folder.native(Ini)), iniInode) << "written in place";
        EXPECT_EQ(folder.entries(), c.lspThere ? (QStringList{Lsp, Ini}) : (QStringList{Ini}));
        if (c.lspThere) {
            EXPECT_EQ(folder.read(Lsp), c.saved->lspBytes());
        } else {
            EXPECT_TRUE(error.contains(folder.pathText()) && error.contains(QString::fromUtf8("accès refusé")))
                << qPrintable(error);
        }
        if (c.failAfter >= 0) {
            EXPECT_TRUE(error.contains(QString::fromUtf8("disque plein"))) << qPrintable(error);
        }
    }

    // Where the new file can be made (root ignores the folder's bits), the normal replace.
    if (::geteuid() == 0) {
        TempFolder folder;
        QString error;
        ASSERT_TRUE(save(old.files(folder.pathText(Lsp), folder.pathText(Ini)), &error));
        const ino_t iniInode = inodeOf(folder.native(Ini));
        ::chmod(QFile::encodeName(folder.path()).constData(), 0555);
        EXPECT_TRUE(save(next.files(folder.pathText(Lsp), folder.pathText(Ini)), &error)) << qPrintable(error);
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
        EXPECT_NE(inodeOf(folder.native(Ini)), iniInode);
        EXPECT_EQ(folder.read(Ini), next.iniBytes());
    }
}

// A kill in the middle of a write in place can touch only what changes: the write starts at
// the first byte that differs. Here a disk that takes only a few bytes more still saves.
TEST(SaveFiles, InPlaceWritesOnlyFromTheFirstChangedByte)
{
    TempFolder folder;
    QByteArray ini = "[Var_arm]\r\n";
    QByteArray lsp = ";; settings\r\n";
    for (int k = 0; k < 200; ++k) {
        ini += "k" + QByteArray::number(k) + "=" + QByteArray(20, 'x') + "\r\n";
        lsp += "(setq k" + QByteArray::number(k) + " \"" + QByteArray(20, 'x') + "\")\r\n";
    }
    folder.write(Ini, ini + "x_last=old\r\n");
    folder.write(Lsp, lsp + "(setq x_last \"old\")\r\n");
    QStringList lines = QString::fromLatin1(lsp).split(QStringLiteral("\r\n"));
    lines.removeLast();
    lines << QStringLiteral("(setq x_last \"new\")");
    const lsp::SaveFiles files{folder.pathText(Lsp), lines, folder.pathText(Ini), {{"Var_arm", "x_last", "new"}}};
    const ino_t iniInode = inodeOf(folder.native(Ini));
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
    QString error;
    bool saved = false;
    {
        testsupport::ScopedWriteFailure fullDisk(16);
        saved = saveAsUser(folder, files, &error);
    }
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    EXPECT_TRUE(saved) << qPrintable(error);
    EXPECT_EQ(folder.read(Ini), ini + "x_last=new\r\n");
    EXPECT_EQ(folder.read(Lsp), lsp + "(setq x_last \"new\")\r\n");
    EXPECT_EQ(inodeOf(folder.native(Ini)), iniInode);
}

namespace {

// A save into a folder that takes no new file, whose writes go no further than the size limit
// once the journals are kept.
bool saveInPlaceUpTo(rlim_t limitBytes, const TempFolder& folder, const lsp::SaveFiles& files, QString* error,
                     lsp::SaveState* state)
{
    EXPECT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
    std::optional<lsptest::FileSizeLimit> limit;
    platform::setSaveStepHook([&](platform::SaveStep step) {
        if (step == platform::SaveStep::JournalKept)
            limit.emplace(limitBytes);
    });
    const bool saved = saveAsUser(folder, files, error, state);
    platform::setSaveStepHook(nullptr);
    limit.reset();
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    return saved;
}

} // namespace

// A file written in place that cannot be put back after a failed write is said to be what it
// may be: damaged, not holding the new settings.
TEST(SaveFiles, AFileThatCouldNotBePutBackIsToldAsDamaged)
{
    TempFolder folder;
    const SaveRun longIni{1, 40, 200};
    folder.write(Ini, longIni.iniBytes());
    folder.write(Lsp, SaveRun{1, 2, 10}.lspBytes());
    // var.ini becomes short and the LSP long: the LSP fails at the limit, and the old var.ini
    // cannot be written back past it either. The limit comes once both old texts are kept.
    lsp::SaveFiles files = SaveRun{2, 40, 200}.files(folder.pathText(Lsp), folder.pathText(Ini));
    files.iniWrites = SaveRun{2, 40, 10}.files(folder.pathText(Lsp), folder.pathText(Ini)).iniWrites;
    QString error;
    lsp::SaveState state = lsp::SaveState::BothWritten;
    EXPECT_FALSE(saveInPlaceUpTo(4096, folder, files, &error, &state));
    EXPECT_EQ(state, lsp::SaveState::FileDamaged);
    EXPECT_TRUE(error.contains(QString::fromUtf8("« %1 » n'a pas pu être remis").arg(folder.pathText(Ini))))
        << qPrintable(error);
    EXPECT_EQ(folder.read(Lsp), (SaveRun{1, 2, 10}).lspBytes());
}

// A write refused before its first byte leaves the file as it was, even where putting it back
// would fail the same way: nothing was written, and the save says so, not that a file may be
// damaged.
TEST(SaveFiles, AnInPlaceWriteRefusedBeforeItsFirstByteLeavesBothFilesAsTheyWere)
{
    TempFolder folder;
    const SaveRun old{1, 40, 200};
    folder.write(Ini, old.iniBytes());
    folder.write(Lsp, old.lspBytes());
    QString error;
    lsp::SaveState state = lsp::SaveState::BothWritten;
    EXPECT_FALSE(saveInPlaceUpTo(8, folder, SaveRun{2, 40, 200}.files(folder.pathText(Lsp), folder.pathText(Ini)),
                                 &error, &state));
    EXPECT_EQ(state, lsp::SaveState::NothingWritten) << qPrintable(error);
    EXPECT_FALSE(error.contains(QStringLiteral("n'a pas pu être remis"))) << qPrintable(error);
    EXPECT_EQ(folder.read(Ini), old.iniBytes());
    EXPECT_EQ(folder.read(Lsp), old.lspBytes());
}

// ---- Two names of one file -------------------------------------------------------------------

TEST(SaveFiles, TwoNamesOfOneFileAreRefusedWithNothingWritten)
{
    const QByteArray ini = "[Var_arm]\r\nx_round=0\r\n[Other]\r\nk=v\r\n";
    struct Case {
        const char* name;
        bool hardLink;      // a second name of var.ini: a hard link, or a symbolic one
        const char* second; // where the second name is
        bool inPlace;
        const char* reason;
    };
    // clang-format off
    const Case cases[] = {
        {"the LSP links to var.ini",              false, "VAR_ARM.LSP",     false, "un seul et même fichier"},
        {"the LSP is another name of var.ini",    true,  "VAR_ARM.LSP",     false, "un seul et même fichier"},
        {"in place, the LSP links to var.ini",    false, "VAR_ARM.LSP",     true,  "un seul et même fichier"},
        {"in place, the LSP is var.ini",          true,  "VAR_ARM.LSP",     true,  "un seul et même fichier"},
        {"in place, var.ini has another name",    true,  "sub/copy.ini",    true,  "liens physiques"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write(Ini, ini);
        folder.makeFolder("sub");
        const QByteArray second = QFile::encodeName(folder.native(QString::fromUtf8(c.second)));
        if (c.hardLink) {
            ASSERT_EQ(::link(QFile::encodeName(folder.native(Ini)).constData(), second.constData()), 0);
        } else {
            ASSERT_EQ(::symlink("var.ini", second.constData()), 0);
        }
        if (QString::fromUtf8(c.second) != Lsp)
            folder.write(Lsp, "(setq x_round 0)\r\n");
        const QStringList before = folder.entries();
        const lsp::SaveFiles files = sectionSave(folder, Lsp, "Var_arm", 1);
        QString error;
        if (c.inPlace) {
            ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
            EXPECT_FALSE(saveAsUser(folder, files, &error));
            ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
        } else {
            EXPECT_FALSE(save(files, &error));
        }
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason)) && error.contains(folder.pathText(Ini)))
            << qPrintable(error);
        if (QString::fromUtf8(c.second) == Lsp) {
            EXPECT_TRUE(error.contains(folder.pathText(Lsp))) << qPrintable(error);
        }
        EXPECT_EQ(folder.read(Ini), ini);
        EXPECT_EQ(folder.entries(), before);
    }
}

// ---- Nothing swapped on the way after the check redirects the save ------------------------

// An administrator saves into a user's folder whose var.ini is the user's link to a file of
// their own, which the rule follows. Between the check and the write the user swaps a folder
// on the way for a link to a folder of root's: the save writes only the file it checked, or
// refuses, and never touches root's file.
TEST(SaveFiles, AFolderSwappedAfterTheCheckCannotRedirectTheSave)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a user's links and root's files need root";
    const uid_t user = 65534;
    struct Case {
        const char* name;
        const char* swapped; // the folder replaced by a link to root's folder
        const char* checked; // where the file checked is once its folder was moved away
        uid_t swapOwner;     // of the new link: root's would be followed, were the way walked again
    };
    // clang-format off
    const Case cases[] = {
        {"the folder the link leads to",         "user/att/sub", "user/att/sub-old/var.ini", user},
        {"the user's folder itself",             "user",         "user-old/att/sub/var.ini", user},
        {"the folder, for a link of root's",     "user/att/sub", "user/att/sub-old/var.ini", 0},
        {"the user's folder, for root's link",   "user",         "user-old/att/sub/var.ini", 0},
    };
    // clang-format on
    const QByteArray old = "[Var_arm]\r\nx_round=0\r\n";
    const QByteArray roots = "[Var_arm]\r\nx_round=root\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write("user/att/sub/var.ini", old);
        folder.write("rootonly/var.ini", roots);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.native("rootonly")).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.native("rootonly/var.ini")).constData(), 0600), 0);
        ASSERT_EQ(::symlink("att/sub/var.ini", QFile::encodeName(folder.native("user/var.ini")).constData()), 0);
        for (const char* name : {"user", "user/att", "user/att/sub", "user/att/sub/var.ini", "user/var.ini"})
            ASSERT_EQ(::lchown(QFile::encodeName(folder.native(name)).constData(), user, user), 0);

        const QString swapped = folder.native(QString::fromUtf8(c.swapped));
        platform::setCheckedHook([&] {
            ASSERT_EQ(::rename(QFile::encodeName(swapped).constData(), QFile::encodeName(swapped + "-old").constData()), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(folder.native("rootonly")).constData(), QFile::encodeName(swapped).constData()), 0);
            ASSERT_EQ(::lchown(QFile::encodeName(swapped).constData(), c.swapOwner, c.swapOwner), 0);
        });
        QString error;
        lsp::SaveFiles files = sectionSave(folder, "user/VAR_ARM.LSP", "Var_arm", 1);
        files.iniPath = folder.pathText("user/var.ini");
        const bool saved = save(files, &error);
        platform::setCheckedHook(nullptr);

        EXPECT_EQ(folder.read("rootonly/var.ini"), roots);
        EXPECT_EQ(folder.entries("rootonly"), QStringList{"var.ini"});
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder.native("rootonly/var.ini")).constData(), &info), 0);
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        const QByteArray checked = folder.read(QString::fromUtf8(c.checked));
        if (saved || c.swapOwner == 0) {
            EXPECT_TRUE(saved) << qPrintable(error);
            EXPECT_EQ(checked, "[Var_arm]\r\nx_round=1\r\n");
        } else {
            EXPECT_EQ(checked, old);
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

// ---- Files that are not what they seem ------------------------------------------------------

TEST(SaveFiles, APipeOrDeviceInPlaceOfEitherFileIsRefusedAndStaysWhatItWas)
{
    testsupport::HangGuard guard(60);
    struct Case {
        const char* name;
        QString named; // the file the refusal names
        const char* reason;
    };
    // clang-format off
    const Case cases[] = {
        {"var.ini is a pipe",            Ini, "tube nommé"},
        {"the LSP links to a pipe",      Lsp, "tube nommé"},
        {"the LSP links to a device",    Lsp, "périphérique"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        QString error;
        ASSERT_TRUE(save(SaveRun{1, 3, 10}.files(folder.pathText(Lsp), folder.pathText(Ini)), &error));
        QFile::remove(folder.native(c.named));
        const QString thing = c.named == Ini ? Ini : QStringLiteral("thing");
        if (QString::fromUtf8(c.reason) == QString::fromUtf8("périphérique")) {
            if (!folder.makeDevice(thing))
                GTEST_SKIP() << "making a device node needs root";
        } else {
            folder.makePipe(thing);
        }
        if (thing != c.named) {
            ASSERT_EQ(::symlink("thing", QFile::encodeName(folder.native(c.named)).constData()), 0);
        }
        const QStringList before = folder.entries();

        EXPECT_FALSE(save(SaveRun{2, 3, 10}.files(folder.pathText(Lsp), folder.pathText(Ini)), &error));
        EXPECT_TRUE(error.contains(folder.pathText(c.named)) && error.contains(QString::fromUtf8(c.reason)))
            << qPrintable(error);
        EXPECT_EQ(folder.entries(), before);
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(folder.native(thing)).constData(), &info), 0);
        EXPECT_FALSE(S_ISREG(info.st_mode));
        const QString other = c.named == Ini ? Lsp : Ini;
        const SaveRun first{1, 3, 10};
        EXPECT_EQ(folder.read(other), other == Ini ? first.iniBytes() : first.lspBytes());
    }
}

// ---- The file checked is the file built on and replaced --------------------------------------

namespace {

// Acts at the given steps of the next save, as another program would.
class AtSteps {
public:
    explicit AtSteps(std::function<void(platform::SaveStep)> act)
    {
        platform::setSaveStepHook(std::move(act));
    }
    ~AtSteps() { platform::setSaveStepHook(nullptr); }
};

void moveFile(const QString& from, const QString& to)
{
    ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
}

} // namespace

// Another program moves var.ini away and back, puts another in its place, or makes one where
// there was none, at any step after the checks: the save builds on nothing else and replaces
// nothing else. It refuses with nothing written, and what the other program left stays.
TEST(SaveFiles, AVarIniMovedOrReplacedDuringTheSaveIsNeitherBuiltOnNorReplaced)
{
    using Step = platform::SaveStep;
    const QByteArray ours = "[Other]\r\nk=kept\r\n[Var_arm]\r\nx_round=0\r\n";
    const QByteArray theirs = "[Theirs]\r\nk=theirs\r\n";
    struct Case {
        const char* name;
        bool iniThere;
        Step step;
        const char* act; // "away": moved away (and back at the next step); "replace"; "make"
    };
    // clang-format off
    const Case cases[] = {
        {"moved away after the lock, back before the rename", true,  Step::Locked,  "away"},
        {"replaced after the lock",                           true,  Step::Locked,  "replace"},
        {"replaced right before the rename",                  true,  Step::Written, "replace"},
        {"made where there was none, after the lock",         false, Step::Locked,  "make"},
        {"made where there was none, before the rename",      false, Step::Written, "make"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.iniThere)
            folder.write(Ini, ours);
        const std::string act = c.act;
        const QByteArray left = act == "away" ? ours : theirs;
        const auto moveBack = [&] {
            if (QFileInfo::exists(folder.native("elsewhere")))
                moveFile(folder.native("elsewhere"), folder.native(Ini));
        };
        AtSteps other([&](Step step) {
            if (act == "away" && step == Step::Written) {
                moveBack();
            } else if (step != c.step) {
                return;
            } else if (act == "away") {
                moveFile(folder.native(Ini), folder.native("elsewhere"));
            } else {
                // A new file under the name, as an editor that saves by rename leaves it.
                folder.write("new", theirs);
                moveFile(folder.native("new"), folder.native(Ini));
            }
        });
        lsp::SaveState state = lsp::SaveState::BothWritten;
        QString error;
        EXPECT_FALSE(lsp::writeSaveFiles(sectionSave(folder, Lsp, "Var_arm", 1), &error, &state));
        if (act == "away")
            moveBack();
        EXPECT_EQ(state, lsp::SaveState::NothingWritten);
        EXPECT_TRUE(error.contains(folder.pathText(Ini)) && error.contains(QStringLiteral("déplacé ou remplacé")))
            << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), left);
        EXPECT_EQ(folder.entries(), QStringList{Ini});
    }
}

// Where the folder takes no new file from its owner, the owner's save writes var.ini in place
// and an administrator's save replaces it: both lock var.ini itself, so that neither goes on
// while the other is under way. Only a file whose own folder takes no new file is written in
// place.
TEST(SaveFiles, EverySaveIntoAFolderMeetsEveryOtherInOneLock)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the folder's user and the administrator need root";
    const uid_t user = 65534;
    const LockWait shortWait(300);
    {
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
        folder.write(Lsp, "(setq x_round 0)\r\n");
        for (const QString& name : QStringList{QString(), Ini, Lsp})
            ASSERT_EQ(::chown(QFile::encodeName(folder.native(name)).constData(), user, user), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
        // The user's save under way: it can make no lock file there, and locks var.ini.
        const LockHolder usersSave([&] { return becomeUser(user) && takeSaveLock(folder.pathText(Ini)); },
                                   folder.pathText(Ini));
        QString error;
        EXPECT_FALSE(save(sectionSave(folder, Lsp, "Var_arm", 1), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("l'utilisateur « nobody »"))) << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=0\r\n");
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    }
    {
        // var.ini's folder takes new files, the LSP file's does not.
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
        folder.write("locked/" + Lsp, "(setq x_round 0)\r\n");
        for (const QString& name : QStringList{"locked", "locked/" + Lsp})
            ASSERT_EQ(::chown(QFile::encodeName(folder.native(name)).constData(), user, user), 0);
        ::chmod(QFile::encodeName(folder.native("locked")).constData(), 0555);
        const ino_t ini = inodeOf(folder.native(Ini));
        const ino_t lsp = inodeOf(folder.native("locked/" + Lsp));
        QString error;
        EXPECT_TRUE(saveAsUser(folder, sectionSave(folder, "locked/" + Lsp, "Var_arm", 1), &error)) << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=1\r\n");
        EXPECT_EQ(folder.read("locked/" + Lsp), "(setq x_round 1)\r\n");
        EXPECT_NE(inodeOf(folder.native(Ini)), ini) << "var.ini was written in place";
        EXPECT_EQ(inodeOf(folder.native("locked/" + Lsp)), lsp);
        ::chmod(QFile::encodeName(folder.native("locked")).constData(), 0755);
    }
}

// The lock file opened, then taken away and another one locked under its name before this
// save locks the first: the save waits for the one the name now leads to.
TEST(SaveFiles, ALockWhoseNameLeadsElsewhereOnceLockedIsNotHeld)
{
    const LockWait shortWait(300);
    TempFolder folder;
    folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
    folder.write(".dremlin-lock", "");
    ::chmod(QFile::encodeName(folder.native(".dremlin-lock")).constData(), 0600);
    std::optional<LockHolder> another;
    AtSteps other([&](platform::SaveStep step) {
        if (step != platform::SaveStep::LockOpened || another)
            return;
        ::unlink(QFile::encodeName(folder.native(".dremlin-lock")).constData());
        another.emplace([&] { return takeSaveLock(folder.pathText(Ini)); }, folder.pathText(Ini));
    });
    QString error;
    EXPECT_FALSE(save(sectionSave(folder, Lsp, "Var_arm", 1), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Un autre enregistrement"))) << qPrintable(error);
    EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=0\r\n");
}

// The lock file's own faults, as the folder's user meets them.
TEST(SaveFiles, TheLockFileIsTheSavesOwnOrNamedAndLeftAsItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the folder's user and the administrator need root";
    const uid_t user = 65534;
    const LockWait shortWait(300);
    const auto own = [&](const TempFolder& folder, const QString& name) {
        ASSERT_EQ(::lchown(QFile::encodeName(folder.native(name)).constData(), user, user), 0);
    };
    QString error;
    {
        // The user's own leftover, that even they may not open: taken.
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
        folder.write(".dremlin-lock", "");
        own(folder, ".dremlin-lock");
        ::chmod(QFile::encodeName(folder.native(".dremlin-lock")).constData(), 0);
        EXPECT_TRUE(saveAsUser(folder, sectionSave(folder, Lsp, "Var_arm", 1), &error)) << qPrintable(error);
        EXPECT_EQ(folder.entries(), (QStringList{Lsp, Ini}));
    }
    {
        // An administrator's save killed as it made its lock file leaves nothing in the user's way.
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
        own(folder, QString());
        own(folder, Ini);
        const pid_t child = ::fork();
        if (child == 0) {
            platform::setSaveStepHook([](platform::SaveStep step) {
                if (step == platform::SaveStep::LockFileMade)
                    ::_exit(9);
            });
            QString childError;
            lsp::writeSaveFiles(sectionSave(folder, Lsp, "Var_arm", 1), &childError);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
        EXPECT_TRUE(saveAsUser(folder, sectionSave(folder, Lsp, "Var_arm", 2), &error)) << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=2\r\n");
    }
    {
        // The user's own file from elsewhere, linked in as the lock by another user: not the
        // save's lock, and its mode stays.
        TempFolder elsewhere;
        elsewhere.write("notes", "mine\n");
        ::chmod(QFile::encodeName(elsewhere.native("notes")).constData(), 0666);
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
        ASSERT_EQ(::link(QFile::encodeName(elsewhere.native("notes")).constData(),
                         QFile::encodeName(folder.native(".dremlin-lock")).constData()),
                  0);
        own(folder, ".dremlin-lock");
        EXPECT_FALSE(saveAsUser(folder, sectionSave(folder, Lsp, "Var_arm", 1), &error));
        EXPECT_TRUE(error.contains(folder.pathText(".dremlin-lock")) && error.contains(QStringLiteral("autres noms")))
            << qPrintable(error);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(elsewhere.native("notes")).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
        EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=0\r\n");
    }
    {
        // A plant under the lock's name, in a folder open to all: named, with its owner.
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
        ::chmod(QFile::encodeName(folder.path()).constData(), 01777);
        folder.makeFolder(".dremlin-lock");
        ASSERT_EQ(::chown(QFile::encodeName(folder.native(".dremlin-lock")).constData(), 1234, 1234), 0);
        EXPECT_FALSE(save(sectionSave(folder, Lsp, "Var_arm", 1), &error));
        EXPECT_TRUE(error.contains(folder.pathText(".dremlin-lock")) && error.contains(QStringLiteral("« 1234 »")))
            << qPrintable(error);
    }
}

// A program that holds the lock and is no save is not called one.
TEST(SaveFiles, AProgramThatHoldsTheLockIsNotCalledASave)
{
    const LockWait shortWait(300);
    TempFolder folder;
    folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
    const QString lockFile = folder.native(".dremlin-lock");
    const LockHolder program(
        [&] {
            const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
            return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        },
        lockFile);
    QString error;
    EXPECT_FALSE(save(sectionSave(folder, Lsp, "Var_arm", 1), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Un autre de vos programmes (processus"))
                && !error.contains(QStringLiteral("Un autre enregistrement")))
        << qPrintable(error);
}

// ---- A damaged UTF-16 var.ini ------------------------------------------------------------

// A UTF-16 var.ini with an odd number of bytes would take the new lines one byte off its
// characters, where no reading finds them: every save refuses it as damaged and writes nothing.
TEST(SaveFiles, AUtf16VarIniWithAnOddByteCountIsRefusedAsDamaged)
{
    static const char text[] = "\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0" "1\0\r\0\n\0x";
    const QByteArray damaged(text, sizeof text - 1);
    ASSERT_EQ(damaged.size() % 2, 1);
    const std::pair<const char*, std::function<bool(const QString& ini, const QString& lsp, QString* error)>> saves[] = {
        {"page", [](const QString& ini, const QString& lsp, QString* error) {
             return lsp::writeSaveFiles({lsp, {QStringLiteral(";; new")}, ini, {{"t", "j", "2"}}}, error);
         }},
        {"key writes", [](const QString& ini, const QString&, QString* error) {
             return platform::writeProfileStrings(ini, {{"t", "j", "2"}}, error);
         }},
    };
    for (const auto& [name, saveWith] : saves) {
        SCOPED_TRACE(name);
        TempFolder folder;
        folder.write(Ini, damaged);
        QString error;
        EXPECT_FALSE(saveWith(folder.pathText(Ini), folder.pathText(Lsp), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("« %1 » est endommagé").arg(folder.pathText(Ini))))
            << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), damaged);
        EXPECT_EQ(entries(folder.path()), QStringList{Ini});
    }
}

// A disk that offers no locks: the save says so in words and leaves no lock file of its own.
TEST(SaveFiles, ADiskWithoutLocksIsSaidSoAndKeepsNoLockFile)
{
    TempFolder folder;
    folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
    platform::setLockRefusal(ENOLCK);
    QString error;
    const bool saved = save(sectionSave(folder, Lsp, "Var_arm", 1), &error);
    platform::setLockRefusal(0);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(error.contains(QStringLiteral("ne permet pas de verrouiller un fichier"))) << qPrintable(error);
    EXPECT_EQ(folder.entries(), QStringList{Ini});
    EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=0\r\n");
}

// ---- Users who share a folder ---------------------------------------------------------------

namespace {

using testsupport::becomeMember;

void own(const QString& native, uid_t user, gid_t group, mode_t mode)
{
    ASSERT_EQ(::chown(QFile::encodeName(native).constData(), user, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(native).constData(), mode), 0);
}

// An access list as the system stores it: its version, then (tag, permissions, id) entries.
QByteArray accessList(std::initializer_list<std::tuple<quint16, quint16, quint32>> entries)
{
    QByteArray list(4, '\0');
    list[0] = 2;
    for (const auto& [tag, permissions, id] : entries) {
        char entry[8];
        qToLittleEndian(tag, entry);
        qToLittleEndian(permissions, entry + 2);
        qToLittleEndian(id, entry + 4);
        list.append(entry, 8);
    }
    return list;
}

QByteArray accessListOf(const QString& native, const char* which = "system.posix_acl_access")
{
    QByteArray list(1024, '\0');
    const ssize_t n = ::getxattr(QFile::encodeName(native).constData(), which, list.data(), size_t(list.size()));
    return n < 0 ? QByteArray() : list.left(n);
}

// The new file of a save as it is made, before it has any rights: no one else can open it,
// as it has no name yet, or a name, mode 0600 and the running user for its owner.
testing::AssertionResult noOneElseCanOpen(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return testing::AssertionFailure() << "the new file cannot be looked at";
    if (info.st_nlink == 0 || ((info.st_mode & 07777) == 0600 && info.st_uid == ::geteuid()))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the new file has a name, mode 0"
                                       << QString::number(info.st_mode & 07777, 8).toStdString() << " and owner "
                                       << info.st_uid << " as it is made";
}

// This process and those it starts see an empty folder where /proc was.
bool hideProc()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && ::mount("none", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4k") == 0;
}

// Whether hideProc works here, tried in a child process.
bool procCanBeHidden()
{
    const pid_t trial = ::fork();
    if (trial == 0)
        ::_exit(hideProc() ? 0 : 1);
    int status = 0;
    return ::waitpid(trial, &status, 0) == trial && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Someone {
    uid_t user;
    gid_t group;
};

// While the other's save holds var.ini ("[Var_arm]" x_round=0), the owner's save waits for it:
// refused once the (short) wait is over, naming the other, var.ini untouched.
void expectOwnersSaveWaitsFor(const TempFolder& folder, Someone owner, Someone other)
{
    const LockHolder othersSave([&] { return becomeMember(other.user, other.group) && takeSaveLock(folder.pathText(Ini)); },
                                folder.pathText(Ini));
    QString error;
    EXPECT_FALSE(saveInChildAs([&] { return becomeMember(owner.user, owner.group); },
                               sectionSave(folder, Lsp, "Var_arm", 1), &error));
    EXPECT_TRUE(error.contains(QString::number(other.user))) << qPrintable(error);
    EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=0\r\n");
}

} // namespace

// The owner's folder of the group staff, var.ini of the group users the owner is not in: a
// member of users only may write var.ini in place, the owner may replace it. Their saves meet
// in one lock and go through one after the other; neither gives var.ini another group.
TEST(SaveFiles, TheSavesOfAGroupsVarIniMeetAndKeepItsGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "users and groups need root";
    const uid_t owner = 1234, member = 1235;
    const gid_t staff = 2001, users = 2002;
    const LockWait shortWait(400);
    TempFolder folder;
    folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
    folder.write(Lsp, "(setq x_round 0)\r\n");
    own(folder.path(), owner, staff, 0775);
    own(folder.native(Ini), owner, users, 0664);
    own(folder.native(Lsp), owner, users, 0664);
    const ino_t ini = inodeOf(folder.native(Ini));
    expectOwnersSaveWaitsFor(folder, {owner, staff}, {member, users});
    QString error;
    EXPECT_TRUE(saveInChildAs([&] { return becomeMember(owner, staff); }, sectionSave(folder, Lsp, "Var_arm", 1), &error))
        << qPrintable(error);
    EXPECT_TRUE(saveInChildAs([&] { return becomeMember(member, users); }, sectionSave(folder, Lsp, "Var_gene", 2),
                              &error))
        << qPrintable(error);
    EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=1\r\n[Var_gene]\r\nx_round=2\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.native(Ini)).constData(), &info), 0);
    EXPECT_EQ(info.st_ino, ini) << "replaced by a file that could not keep its group";
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, users);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
}

// A user an access list lets write var.ini, and who may only write it in place, and the
// owner who may replace it: their saves meet in one lock too.
TEST(SaveFiles, TheSavesOfAUserAnAccessListLetsWriteMeetTheOwners)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "users and groups need root";
    const uid_t owner = 1234, listed = 1236;
    const gid_t staff = 2001, others = 2003;
    const LockWait shortWait(400);
    TempFolder folder;
    folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
    own(folder.path(), owner, staff, 0755);
    own(folder.native(Ini), owner, staff, 0644);
    enum : quint16 { UserObj = 1, User = 2, GroupObj = 4, Mask = 0x10, Other = 0x20 };
    const quint32 none = 0xffffffff;
    const QByteArray list =
        accessList({{UserObj, 6, none}, {User, 6, listed}, {GroupObj, 4, none}, {Mask, 6, none}, {Other, 4, none}});
    if (::setxattr(QFile::encodeName(folder.native(Ini)).constData(), "system.posix_acl_access", list.constData(),
                   size_t(list.size()), 0)
        != 0)
        GTEST_SKIP() << "no access lists on this file system";
    expectOwnersSaveWaitsFor(folder, {owner, staff}, {listed, others});
}

// Before its first byte the new var.ini is what the old one was: its owner, group, mode and
// access list, and no access list the folder hands down that the old one did not have. No one
// the old file kept out can open the new one meanwhile.
TEST(SaveFiles, TheNewFileIsNeverMoreOpenThanTheOldOne)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other owners need root";
    enum : quint16 { UserObj = 1, User = 2, GroupObj = 4, Mask = 0x10, Other = 0x20 };
    const quint32 none = 0xffffffff;
    const QByteArray readableByNobody =
        accessList({{UserObj, 6, none}, {User, 4, 65534}, {GroupObj, 4, none}, {Mask, 4, none}, {Other, 0, none}});
    const QByteArray nobodyMayWrite =
        accessList({{UserObj, 7, none}, {User, 6, 65534}, {GroupObj, 5, none}, {Mask, 7, none}, {Other, 5, none}});
    struct Case {
        const char* name;
        uid_t user;
        gid_t group;
        mode_t mode;
        QByteArray fileList;   // var.ini's own access list
        QByteArray folderList; // what the folder hands down to new files
    };
    const Case cases[] = {
        {"only its owner may read it", 0, 0, 0600, {}, {}},
        {"another user's and group's", 1234, 2002, 0664, {}, {}},
        {"an access list", 0, 0, 0640, readableByNobody, {}},
        {"a folder that hands down an access list", 0, 0, 0600, {}, nobodyMayWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
        own(folder.native(Ini), c.user, c.group, c.mode);
        const QByteArray ini = QFile::encodeName(folder.native(Ini));
        const QByteArray path = QFile::encodeName(folder.path());
        if ((!c.fileList.isEmpty()
             && ::setxattr(ini.constData(), "system.posix_acl_access", c.fileList.constData(), c.fileList.size(), 0) != 0)
            || (!c.folderList.isEmpty()
                && ::setxattr(path.constData(), "system.posix_acl_default", c.folderList.constData(), c.folderList.size(), 0)
                       != 0))
            GTEST_SKIP() << "no access lists on this file system";
        const ino_t old = inodeOf(folder.native(Ini));
        platform::setNewFileMadeHook([](int fd) { EXPECT_TRUE(noOneElseCanOpen(fd)); });
        int seen = 0;
        platform::setNewFileHook([&](int fd) {
            if (seen++ != 0)
                return; // the LSP file's
            struct stat info {};
            ASSERT_EQ(::fstat(fd, &info), 0);
            EXPECT_EQ(info.st_uid, c.user);
            EXPECT_EQ(info.st_gid, c.group);
            EXPECT_EQ(info.st_mode & 07777, c.mode);
            EXPECT_EQ(accessListOf("/proc/self/fd/" + QString::number(fd)), c.fileList);
        });
        QString error;
        EXPECT_TRUE(save(sectionSave(folder, Lsp, "Var_arm", 1), &error)) << qPrintable(error);
        platform::setNewFileHook(nullptr);
        platform::setNewFileMadeHook(nullptr);
        EXPECT_EQ(seen, 2);
        struct stat info {};
        ASSERT_EQ(::stat(ini.constData(), &info), 0);
        EXPECT_NE(info.st_ino, old);
        EXPECT_EQ(info.st_uid, c.user);
        EXPECT_EQ(info.st_gid, c.group);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(accessListOf(folder.native(Ini)), c.fileList);
        EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=1\r\n");
    }
}

// A first save makes var.ini and the LSP file exactly what any new file of the same user gets
// in that folder (what the umask leaves of 0666, or what the folder's default access list
// gives), whether the save could make them with no name or not and whether /proc is there or
// not; a later save keeps it. As they are made, before they have any rights, no one else can
// open them.
TEST(SaveFiles, AFirstSaveGivesWhatAnyNewFileGetsThere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other users and a hidden /proc need root";
    enum : quint16 { UserObj = 1, GroupObj = 4, Group = 8, Mask = 0x10, Other = 0x20 };
    const quint32 none = 0xffffffff;
    // The owner and group 5101 may write, the file's group may read, no one else may.
    const QByteArray groupMayWrite =
        accessList({{UserObj, 6, none}, {GroupObj, 4, none}, {Group, 6, 5101}, {Mask, 6, none}, {Other, 0, none}});
    struct Case {
        const char* name;
        uid_t user;
        mode_t umask;
        QByteArray folderList; // what the folder hands down to new files
        bool proc;
        bool unnamedFiles; // the file system makes files with no name
        mode_t mode;       // what a new file gets
    };
    // clang-format off
    const Case cases[] = {
        {"a default access list",                                   0,    022, groupMayWrite, true,  true,  0660},
        {"a default access list, no file without a name",           0,    022, groupMayWrite, true,  false, 0660},
        {"a default access list, a user without /proc",             1234, 022, groupMayWrite, false, true,  0660},
        {"umask 077 without /proc",                                 0,    077, {},            false, true,  0600},
        {"umask 027, a user without /proc nor file without a name", 1234, 027, {},            false, false, 0640},
    };
    // clang-format on
    const QString anyNewFile = QStringLiteral("any new file");
    const auto mode = [](const struct stat& info) { return QString::number(info.st_mode & 07777, 8); };
    const bool procHides = procCanBeHidden();
    QStringList passedOver;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.proc && !procHides) {
            passedOver << c.name;
            continue;
        }
        TempFolder folder;
        own(folder.path(), c.user, c.user, 0755);
        const QByteArray path = QFile::encodeName(folder.path());
        if (!c.folderList.isEmpty()
            && ::setxattr(path.constData(), "system.posix_acl_default", c.folderList.constData(), c.folderList.size(), 0)
                   != 0)
            GTEST_SKIP() << "no access lists on this file system";
        const auto become = [&] {
            if (!c.proc && !hideProc())
                return false;
            ::umask(c.umask);
            platform::setUnnamedFiles(c.unnamedFiles);
            platform::setNewFileMadeHook([](int fd) {
                if (const testing::AssertionResult closed = noOneElseCanOpen(fd); !closed) {
                    std::fprintf(stderr, "%s\n", closed.message());
                    ::_exit(4);
                }
            });
            if (c.user != 0 && !becomeMember(c.user, c.user))
                return false;
            // What the system gives any new file of this user here, for the files to be compared with.
            const int made = ::open(QFile::encodeName(folder.native(anyNewFile)).constData(),
                                    O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
            return made >= 0 && ::close(made) == 0;
        };
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round == 1 ? "first save" : "later save");
            QString error;
            const bool saved = saveInChildAs(become, sectionSave(folder, Lsp, "Var_arm", round), &error);
            EXPECT_TRUE(saved) << qPrintable(error);
            if (!saved)
                break;
            struct stat expected {};
            ASSERT_EQ(::stat(QFile::encodeName(folder.native(anyNewFile)).constData(), &expected), 0);
            EXPECT_EQ(mode(expected), QString::number(c.mode, 8));
            const QByteArray expectedList = accessListOf(folder.native(anyNewFile));
            EXPECT_EQ(expectedList.isEmpty(), c.folderList.isEmpty());
            for (const QString& name : {Ini, Lsp}) {
                SCOPED_TRACE(qPrintable(name));
                struct stat info {};
                ASSERT_EQ(::stat(QFile::encodeName(folder.native(name)).constData(), &info), 0);
                EXPECT_EQ(info.st_uid, c.user);
                EXPECT_EQ(info.st_gid, expected.st_gid);
                EXPECT_EQ(mode(info), mode(expected));
                EXPECT_EQ(accessListOf(folder.native(name)), expectedList);
            }
            EXPECT_EQ(platform::readProfileValue(folder.read(Ini), "Var_arm", "x_round"), QString::number(round));
            EXPECT_EQ(folder.read(Lsp), QStringLiteral("(setq x_round %1)\r\n").arg(round).toLatin1());
        }
        EXPECT_EQ(folder.entries(), (QStringList{Lsp, anyNewFile, Ini}));
    }
    if (!passedOver.isEmpty())
        GTEST_SKIP() << "no right to hide /proc here; passed over: " << qPrintable(passedOver.join(QStringLiteral("; ")));
}

// Another file put under var.ini's name between the look at the name and its opening, at the
// save's first opening after the lock: the save does not take it for the file it checked.
// A reader given a pipe there instead reports the pipe, and waits for nothing.
TEST(SaveFiles, ANameSwappedBetweenTheLookAndTheOpeningIsNeverTakenForTheFileChecked)
{
    const testsupport::HangGuard guard(60);
    const QByteArray theirs = "[Theirs]\r\nk=theirs\r\n";
    {
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
        folder.write("theirs", theirs);
        bool armed = false;
        AtSteps locked([&](platform::SaveStep step) { armed = armed || step == platform::SaveStep::Locked; });
        platform::setOpeningHook([&] {
            if (std::exchange(armed, false))
                moveFile(folder.native("theirs"), folder.native(Ini));
        });
        QString error;
        EXPECT_FALSE(save(sectionSave(folder, Lsp, "Var_arm", 1), &error));
        platform::setOpeningHook(nullptr);
        EXPECT_TRUE(error.contains(QStringLiteral("déplacé ou remplacé")) || error.contains("moved or replaced"))
            << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), theirs);
        EXPECT_EQ(folder.entries(), QStringList{Ini});
    }
    {
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder.native("pipe")).constData(), 0644), 0);
        bool swapped = false;
        platform::setOpeningHook([&] {
            if (!std::exchange(swapped, true))
                moveFile(folder.native("pipe"), folder.native(Ini));
        });
        QString problem;
        const std::optional<QByteArray> bytes = platform::readFileBytes(folder.pathText(Ini), &problem);
        platform::setOpeningHook(nullptr);
        EXPECT_FALSE(bytes.has_value());
        EXPECT_TRUE(problem.contains(QStringLiteral("tube nommé")) || problem.contains("named pipe")) << qPrintable(problem);
    }
}

// Whatever the folder's user leaves under the name the administrator's save makes its lock
// under first, the save ends within its wait and says what is in the way; it stays.
TEST(SaveFiles, APlantUnderTheLocksFirstNameIsRefusedInWords)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the folder's user and the administrator need root";
    const testsupport::HangGuard guard(60);
    const LockWait shortWait(500);
    const uid_t user = 65534;
    for (const char* plant : {"link", "pipe", "folder", "file"}) {
        SCOPED_TRACE(plant);
        TempFolder folder;
        folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
        const QByteArray making = QFile::encodeName(folder.native(".dremlin-lock-new"));
        const std::string kind = plant;
        if (kind == "link")
            ASSERT_EQ(::symlink("/etc/passwd", making.constData()), 0);
        else if (kind == "pipe")
            ASSERT_EQ(::mkfifo(making.constData(), 0644), 0);
        else if (kind == "folder")
            ASSERT_EQ(::mkdir(making.constData(), 0755), 0);
        else
            folder.write(".dremlin-lock-new", "not empty");
        ASSERT_EQ(::lchown(making.constData(), user, user), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder.path()).constData(), user, user), 0);
        QString error;
        EXPECT_FALSE(save(sectionSave(folder, Lsp, "Var_arm", 1), &error));
        EXPECT_TRUE(error.contains(folder.pathText(".dremlin-lock-new")) && error.contains(QStringLiteral("nobody")))
            << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=0\r\n");
        struct stat info {};
        EXPECT_EQ(::lstat(making.constData(), &info), 0);
        EXPECT_EQ(folder.entries(), (QStringList{".dremlin-lock-new", Ini}));
    }
}

// The lock file of a save that is ending, found just as that save removes it: it has no name
// left, and is waited for as a held lock is, never refused as a file with other names.
TEST(SaveFiles, ALockFileBeingRemovedIsWaitedFor)
{
    TempFolder folder;
    folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
    folder.write(".dremlin-lock", "");
    ::chmod(QFile::encodeName(folder.native(".dremlin-lock")).constData(), 0600);
    bool removed = false;
    AtSteps ending([&](platform::SaveStep step) {
        if (step == platform::SaveStep::LockLookedAt && !std::exchange(removed, true))
            ::unlink(QFile::encodeName(folder.native(".dremlin-lock")).constData());
    });
    QString error;
    EXPECT_TRUE(save(sectionSave(folder, Lsp, "Var_arm", 1), &error)) << qPrintable(error);
    EXPECT_TRUE(removed);
    EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=1\r\n");
    EXPECT_EQ(folder.entries(), (QStringList{Lsp, Ini}));
}

// ---- A lock file no process holds -----------------------------------------------------------

namespace {

// The group folder of the owner, where the members of staff save: var.ini is the owner's and
// the group's, so that a member writes it in place.
const uid_t folderOwner = 1234;
const Someone leftBy{1235, 2001}, member{1236, 2001}, administrator{0, 0};

void makeGroupFolder(const TempFolder& folder, mode_t mode)
{
    folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
    own(folder.path(), folderOwner, leftBy.group, mode);
    own(folder.native(Ini), folderOwner, leftBy.group, 0664);
}

// The empty lock file a save of the user left, which no process holds.
void leaveLockFile(const TempFolder& folder, uid_t user)
{
    folder.write(".dremlin-lock", "");
    own(folder.native(".dremlin-lock"), user, leftBy.group, 0600);
}

std::function<bool()> becoming(Someone who, bool withProc = true)
{
    return [=] { return (withProc || hideProc()) && (who.user == 0 || becomeMember(who.user, who.group)); };
}

// Another process taking the save lock of a file as someone else. It may stop at a step of its
// way, the first time it reaches it, until let go; it tells whether it took the lock, then
// holds it until released, and releases it as a save does at its end.
class LockTaker {
public:
    LockTaker(Someone who, const QString& pathText, std::optional<platform::SaveStep> stopAt = std::nullopt)
    {
        int toParent[2], toChild[2];
        EXPECT_EQ(::pipe(toParent), 0);
        EXPECT_EQ(::pipe(toChild), 0);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            const auto tell = [&](char byte) { (void)!::write(toParent[1], &byte, 1); };
            const auto wait = [&] {
                char byte;
                (void)!::read(toChild[0], &byte, 1);
            };
            bool stopped = false;
            platform::setSaveStepHook([&](platform::SaveStep step) {
                if (stopAt && step == *stopAt && !std::exchange(stopped, true)) {
                    tell('s');
                    wait();
                }
            });
            const bool became = becoming(who)();
            QString error;
            platform::FilePlace place = platform::FilePlace::find(pathText);
            platform::SaveLock lock;
            tell(became && lock.acquire({&place}, &error) ? 'y' : 'n');
            wait();
            lock.release();
            ::_exit(0);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        m_fromChild = toParent[0];
        m_toChild = toChild[1];
    }
    LockTaker(const LockTaker&) = delete;
    LockTaker& operator=(const LockTaker&) = delete;
    ~LockTaker() { release(); }

    // Waits until it stopped at its step; false when it got through without reaching it.
    bool stopped()
    {
        m_told = next();
        return m_told == 's';
    }
    // Lets it go on where it stopped; whether it took the lock.
    bool took()
    {
        if (m_told == 's' || m_told == 0) {
            if (m_told == 's')
                (void)!::write(m_toChild, "g", 1);
            m_told = next();
        }
        return m_told == 'y';
    }
    void release()
    {
        if (m_child <= 0)
            return;
        (void)!::write(m_toChild, "r", 1);
        ::close(m_toChild);
        ::close(m_fromChild);
        ::waitpid(m_child, nullptr, 0);
        m_child = 0;
    }

private:
    char next()
    {
        char byte = 0;
        EXPECT_EQ(::read(m_fromChild, &byte, 1), 1) << "the lock taker ended";
        return byte;
    }

    pid_t m_child = 0;
    int m_fromChild = -1;
    int m_toChild = -1;
    char m_told = 0;
};

} // namespace

// A member's save killed while it held the lock leaves its lock file in the group's folder:
// another member's save (or the administrator's) takes its place at once, without waiting, and
// leaves nothing behind. A lock file a member's save does hold, or one no one can tell is held
// (no table of locks to read), is waited for and refused as before.
TEST(SaveFiles, ALockFileNoProcessHoldsStopsNoOne)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "users and groups need root";
    const LockWait shortWait(400);
    enum Left { Killed, Planted, UnderWay };
    struct Case {
        const char* name;
        Left left;
        Someone saver;
        bool proc;
        bool saved;
    };
    // clang-format off
    const Case cases[] = {
        {"a member's save killed as it held the lock",         Killed,   member,        true,  true},
        {"a member's lock file left behind",                   Planted,  member,        true,  true},
        {"a member's lock file left behind, the administrator", Planted, administrator, true,  true},
        {"a member's save under way",                          UnderWay, member,        true,  false},
        {"a member's lock file left behind, no table of locks", Planted, member,        false, false},
    };
    // clang-format on
    const bool procHides = procCanBeHidden();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.proc && !procHides)
            continue;
        TempFolder folder;
        makeGroupFolder(folder, 02775);
        std::optional<LockTaker> underWay;
        if (c.left == Killed) {
            const testsupport::ChildRun run = testsupport::runInChild([&](int*) {
                if (becomeMember(leftBy.user, leftBy.group)) {
                    platform::setSaveStepHook([](platform::SaveStep step) {
                        if (step == platform::SaveStep::Locked)
                            ::raise(SIGKILL);
                    });
                    QString error;
                    lsp::writeSaveFiles(sectionSave(folder, Lsp, "Var_arm", 9), &error);
                }
                return QString();
            });
            ASSERT_TRUE(run.killed);
        } else if (c.left == Planted) {
            leaveLockFile(folder, leftBy.user);
        } else {
            underWay.emplace(leftBy, folder.pathText(Ini));
            ASSERT_TRUE(underWay->took());
        }
        ASSERT_EQ(folder.entries(), (QStringList{".dremlin-lock", Ini}));
        struct stat left {};
        ASSERT_EQ(::stat(QFile::encodeName(folder.native(".dremlin-lock")).constData(), &left), 0);
        EXPECT_EQ(left.st_uid, leftBy.user);

        QString error;
        bool waited = false;
        EXPECT_EQ(saveInChildAs(becoming(c.saver, c.proc), sectionSave(folder, Lsp, "Var_arm", 1), &error, nullptr,
                                &waited),
                  c.saved)
            << qPrintable(error);
        if (c.saved) {
            EXPECT_FALSE(waited) << "the save waited for a lock file no process holds";
            EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=1\r\n");
            EXPECT_EQ(folder.entries(), (QStringList{Lsp, Ini}));
        } else {
            EXPECT_TRUE(waited);
            EXPECT_TRUE(error.contains(QStringLiteral("Le verrou des enregistrements « %1 » appartient à l'utilisateur "
                                                      "« 1235 », pas à vous : il n'a pas été libéré en")
                                           .arg(folder.pathText(".dremlin-lock"))))
                << qPrintable(error);
            EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=0\r\n");
            EXPECT_EQ(folder.entries(), (QStringList{".dremlin-lock", Ini}));
            EXPECT_EQ(inodeOf(folder.native(".dremlin-lock")), left.st_ino);
        }
    }
    if (!procHides)
        GTEST_SKIP() << "no right to hide /proc here; the case without a table of locks was passed over";
}

// Where the saver may not take another user's leftover lock file away (a sticky folder, or
// one that takes no new file from them), the save is refused at once, saying what the file is,
// whose, and who may delete it; the file stays.
TEST(SaveFiles, ALeftoverLockFileTheSaverMayNotReplaceIsToldAtOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "users and groups need root";
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t leftover; // whose lock file it is
        const char* whoMay;
    };
    // clang-format off
    const Case cases[] = {
        {"a sticky group folder",                  03775, leftBy.user,
         "Son propriétaire « 1235 », le propriétaire du dossier « 1234 » ou un administrateur peut le supprimer"},
        {"the folder owner's own, sticky",         03775, folderOwner,
         "Son propriétaire « 1234 » ou un administrateur peut le supprimer"},
        {"a folder that takes no new file from them", 02755, leftBy.user,
         "Son propriétaire « 1235 », le propriétaire du dossier « 1234 » ou un administrateur peut le supprimer"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        makeGroupFolder(folder, c.folderMode);
        leaveLockFile(folder, c.leftover);
        QElapsedTimer timer;
        timer.start();
        QString error;
        EXPECT_FALSE(saveInChildAs(becoming(member), sectionSave(folder, Lsp, "Var_arm", 1), &error));
        EXPECT_LT(timer.elapsed(), 2500) << "the save waited as for a lock held";
        EXPECT_TRUE(error.contains(QStringLiteral("Le verrou des enregistrements « %1 » est un reste d'un "
                                                  "enregistrement interrompu ; il appartient à l'utilisateur « %2 » et "
                                                  "aucun programme ne le tient")
                                       .arg(folder.pathText(".dremlin-lock"))
                                       .arg(c.leftover))
                    && error.contains(QString::fromUtf8(c.whoMay)))
            << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=0\r\n");
        EXPECT_EQ(folder.entries(), (QStringList{".dremlin-lock", Ini}));
    }
    {
        // The lock file a member's save has just made, seen before that save locks it, and
        // locked by the next look: a lock held, waited for, never told as a leftover.
        const LockWait shortWait(400);
        TempFolder folder;
        makeGroupFolder(folder, 03775);
        LockTaker making(leftBy, folder.pathText(Ini), platform::SaveStep::LockOpened);
        ASSERT_TRUE(making.stopped());
        int looks = 0;
        // In the saving child, which shares this process's way to the other one.
        AtSteps secondLook([&](platform::SaveStep step) {
            if (step == platform::SaveStep::LockLookedAt && ++looks == 2)
                making.took();
        });
        QString error;
        EXPECT_FALSE(saveInChildAs(becoming(member), sectionSave(folder, Lsp, "Var_arm", 1), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("appartient à l'utilisateur « 1235 », pas à vous : il n'a pas été "
                                                  "libéré en")))
            << qPrintable(error);
    }
}

// A leftover lock file replaced while a save of its user makes, looks at, opens or locks the
// lock file: whichever way their steps fall, one of the two takes the lock and the other waits
// and is refused (never both), the lock's name leads to the winner's file, and nothing is left
// once it lets go.
TEST(SaveFiles, ALeftoverLockFileReplacedIsNeverHeldByTwoSaves)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "users and groups need root";
    const testsupport::HangGuard guard(120);
    const LockWait shortWait(300);
    using platform::SaveStep;
    struct Case {
        const char* name;
        Someone stopping; // stops at step while the other goes through
        SaveStep step;
        bool endedMeanwhile; // a save of the leftover's user takes and lets go of it meanwhile
        Someone other;
    };
    // clang-format off
    const Case cases[] = {
        {"its user locks it as a member makes its own",          member,        SaveStep::LockFileMade, false, leftBy},
        {"its user locks it as the administrator makes its own", administrator, SaveStep::LockFileMade, false, leftBy},
        {"its user's save ends, another makes one, as a member makes its own",
                                                                 member,        SaveStep::LockFileMade, true,  leftBy},
        {"a member replaces it as its user looks at it",         leftBy,        SaveStep::LockLookedAt, false, member},
        {"a member replaces it as its user opened it to lock it", leftBy,       SaveStep::LockOpened,   false, member},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        makeGroupFolder(folder, 02775);
        leaveLockFile(folder, leftBy.user);
        // The lock of a file not there yet: the folder's alone.
        const QString lockOf = folder.pathText(Lsp);
        LockTaker stopping(c.stopping, lockOf, c.step);
        ASSERT_TRUE(stopping.stopped());
        if (c.endedMeanwhile) {
            LockTaker ended(leftBy, lockOf);
            EXPECT_TRUE(ended.took());
        }
        LockTaker other(c.other, lockOf);
        EXPECT_TRUE(other.took());
        EXPECT_FALSE(stopping.took()) << "both hold the lock";
        struct stat lock {};
        ASSERT_EQ(::stat(QFile::encodeName(folder.native(".dremlin-lock")).constData(), &lock), 0);
        EXPECT_EQ(lock.st_uid, c.other.user);
        other.release();
        stopping.release();
        EXPECT_EQ(folder.entries(), QStringList{Ini});
    }
}

// The administrator's first save into a user's folder makes var.ini and the LSP file that
// user's, with the folder's group, and the mode the umask gives, whether the files are made
// with no name or not, and when only the LSP file is new: the user saves over them later.
TEST(SaveFiles, TheAdministratorsFirstSaveLeavesItsFilesToTheFoldersUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an administrator's save needs root";
    const Someone user{folderOwner, 2001};
    struct Case {
        const char* name;
        bool unnamedFiles;
        bool iniThere;
    };
    const Case cases[] = {
        {"an empty folder", true, false},
        {"an empty folder, no file without a name", false, false},
        {"only the LSP file new", true, true},
        {"only the LSP file new, no file without a name", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        own(folder.path(), user.user, user.group, 0755);
        if (c.iniThere) {
            folder.write(Ini, "[Var_arm]\r\nx_round=0\r\n");
            own(folder.native(Ini), user.user, user.group, 0644);
        }
        const mode_t previous = ::umask(027);
        platform::setUnnamedFiles(c.unnamedFiles);
        QString error;
        EXPECT_TRUE(save(sectionSave(folder, Lsp, "Var_arm", 1), &error)) << qPrintable(error);
        platform::setUnnamedFiles(true);
        ::umask(previous);
        for (const QString& name : {Ini, Lsp}) {
            SCOPED_TRACE(qPrintable(name));
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(folder.native(name)).constData(), &info), 0);
            EXPECT_EQ(info.st_uid, user.user);
            EXPECT_EQ(info.st_gid, user.group);
            EXPECT_EQ(info.st_mode & 07777, name == Ini && c.iniThere ? 0644u : 0640u);
        }
        EXPECT_TRUE(saveInChildAs(becoming(user), sectionSave(folder, Lsp, "Var_arm", 2), &error)) << qPrintable(error);
        EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx_round=2\r\n");
        EXPECT_EQ(folder.read(Lsp), "(setq x_round 2)\r\n");
        EXPECT_EQ(folder.entries(), (QStringList{Lsp, Ini}));
    }
}

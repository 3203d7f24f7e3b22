#include "lsp/lspwriter.h"
#include "platform/fileplace.h"
#include "platform/interruptedsaves.h"
#include "platform/ownhome.h"
#include "platform/saverecord.h"
#include "platform/textfile.h"
#include "support/core/coresupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using testsupport::TempFolder;

// What the saves keep in the user's journal folder besides the journals of files written in
// place: where that folder is, what a start reads of it, and the record of a save that renames
// its two files into place.

namespace {

const QString Ini = QStringLiteral("var.ini");
const QString Lsp = QStringLiteral("VAR_ARM.LSP");

struct stat statOf(const QString& native)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(native).constData(), &info), 0) << qPrintable(native);
    return info;
}

// What the next start tells.
QString start()
{
    testsupport::RecordingPrompter prompter;
    platform::tellInterruptedSaves(platform::recoverInterruptedSaves());
    EXPECT_LE(prompter.messages().size(), 1);
    return prompter.messages().isEmpty() ? QString() : prompter.messages()[0].text;
}

// A write in place that needs a journal (the text grows); the error, empty when it was written.
QString writeInPlace(const TempFolder& folder)
{
    folder.write(Ini, "[Var_arm]\r\nx_first=1\r\nx_last=2\r\n");
    const platform::FilePlace place = platform::FilePlace::find(folder.pathText(Ini));
    QString error;
    platform::writeFilesInPlace({{&place, "[Var_arm]\r\nx_first=10\r\nx_last=20\r\n"}}, &error);
    return error;
}

// What a start tells of a save cut off with var.ini new and the LSP file old.
QString varIniAheadOfLsp(const TempFolder& folder)
{
    return QString::fromUtf8("Un enregistrement a été interrompu entre ses fichiers : « %1 » contient les nouveaux "
                             "réglages, « %2 » encore les anciens. Ouvrez la page et appuyez sur OK pour les "
                             "enregistrer de nouveau.")
        .arg(folder.pathText(Ini), folder.pathText(Lsp));
}

struct PasswordHome {
    explicit PasswordHome(const QString& home) { platform::setPasswordDatabaseHome(QFile::encodeName(home)); }
    ~PasswordHome() { platform::setPasswordDatabaseHome({}); }
};

} // namespace

// The journal folder, and every folder made for it, is the running user's, in a home of that
// user's: an administrator's program run with a user's $HOME or $XDG_STATE_HOME makes nothing
// in that user's home (which would refuse the user's every save afterwards), and no link on
// the way down is followed.
TEST(JournalFolder, IsTheRunningUsersInTheirOwnHome)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's home needs root";
    const uid_t other = 65534;
    TempFolder usersHome;   // another user's, named by the environment
    TempFolder ownHome;     // the running user's, as the password database gives it
    TempFolder elsewhere;   // where a planted link leads
    TempFolder folder;
    ASSERT_EQ(::chown(QFile::encodeName(usersHome.path()).constData(), other, other), 0);
    const PasswordHome passwordHome(ownHome.path());
    const QString ownJournals = ownHome.native(".local/state/dremlin");
    const QString missingHome = usersHome.native("missing/home");
    // Only the program's own folder is the user's to have deleted: a folder above it that is
    // someone else's leaves the user no folder of their own, and the remedy is theirs to give.
    const QString noOwnFolder = QString::fromUtf8(
        "Aucun dossier qui vous appartienne n'a été trouvé pour y garder l'ancien texte (« %1 » appartient à "
        "l'utilisateur « nobody »). Faites que la variable d'environnement XDG_STATE_HOME ou HOME nomme un dossier à "
        "vous.");
    struct Case {
        const char* name;
        std::optional<QString> home;
        std::optional<QString> stateHome;
        std::function<void()> plant;
        QString used;    // the journal folder; empty: refused
        QString refusal; // what the refusal says
    };
    // clang-format off
    const Case cases[] = {
        {"$HOME another user's",           usersHome.path(), std::nullopt,      [] {}, ownJournals, {}},
        {"$XDG_STATE_HOME another user's", ownHome.path(),   usersHome.path(),  [] {}, ownJournals, {}},
        {"both another user's",            usersHome.path(), usersHome.path(),  [] {}, ownJournals, {}},
        {"a link on the way",              ownHome.path(),   std::nullopt,      [&] {
             ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(ownHome.native(".local")).constData()), 0);
         }, {}, QString::fromUtf8("« %1 » est un lien ou n'est pas un dossier : déplacez-le ou supprimez-le.").arg(ownHome.native(".local"))},
        {"a folder on the way another user's", ownHome.path(), std::nullopt,    [&] {
             ownHome.makeFolder(".local");
             ASSERT_EQ(::chown(QFile::encodeName(ownHome.native(".local")).constData(), other, other), 0);
         }, {}, noOwnFolder.arg(ownHome.native(".local"))},
        {"no home of the user's own",      usersHome.path(), usersHome.path(),  [&] { platform::setPasswordDatabaseHome(QFile::encodeName(usersHome.path())); },
         {}, noOwnFolder.arg(usersHome.path())},
        {"a home that is not there",       missingHome,      std::nullopt,      [&] { platform::setPasswordDatabaseHome(QFile::encodeName(missingHome)); },
         {}, QString::fromUtf8("Aucun dossier qui vous appartienne n'a été trouvé pour y garder l'ancien texte. Faites que la variable d'environnement XDG_STATE_HOME ou HOME nomme un dossier à vous.")},
        {"a journal folder others may write in", ownHome.path(), std::nullopt,  [&] {
             ownHome.makeFolder(".local/state/dremlin");
             ASSERT_EQ(::chmod(QFile::encodeName(ownJournals).constData(), 0777), 0);
         }, {}, QString::fromUtf8("D'autres utilisateurs peuvent écrire dans le dossier « %1 » : retirez-leur ce droit, ou supprimez-le.").arg(ownJournals)},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScopedEnv home("HOME", c.home);
        const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", c.stateHome);
        c.plant();

        const QString error = writeInPlace(folder);
        EXPECT_TRUE(usersHome.entries().isEmpty()) << "nothing made in the other user's home";
        EXPECT_TRUE(elsewhere.entries().isEmpty()) << "the link is not followed";
        if (!c.refusal.startsWith(u'A')) {
            EXPECT_EQ(platform::journalFolderPath(), ownJournals);
        }
        if (c.used.isEmpty()) {
            EXPECT_TRUE(error.contains(c.refusal)) << qPrintable(error);
        } else {
            EXPECT_EQ(error, QString());
            for (const QString& made : {ownHome.native(".local"), ownHome.native(".local/state"), ownJournals}) {
                const struct stat info = statOf(made);
                EXPECT_TRUE(S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700)
                    << qPrintable(made);
            }
        }
        QFile::remove(ownHome.native(".local"));
        QDir(ownHome.native(".local")).removeRecursively();
        platform::setPasswordDatabaseHome(QFile::encodeName(ownHome.path()));
    }
}

// A start reads at most what a journal can hold, whatever lies in the folder: a large file
// that is no journal, or claims to be a larger one than any, is told without being read, and
// many journals are told in one sentence.
TEST(JournalFolder, AStartReadsAndTellsLittleWhateverLiesThere)
{
    TempFolder states;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", states.path());
    const QString journals = states.makeFolder("dremlin");
    ASSERT_EQ(::chmod(QFile::encodeName(journals).constData(), 0700), 0);
    const qint64 huge = 64ll << 30; // sparse: it takes no disk
    const QByteArray heading = "dremlin: the old text of a file written in place, then its new text\n";
    struct Case {
        const char* name;
        QByteArray head;
        const char* told;
    };
    const QByteArray claims = heading + "file: /x/var.ini\ndevice: 1\ninode: 2\nfrom byte: 0\nold bytes: "
                              + QByteArray::number(huge / 2) + "\nnew bytes: " + QByteArray::number(huge / 2) + "\n\n";
    // clang-format off
    const Case cases[] = {
        {"no journal",                     QByteArray(),  "ce n'est pas un journal de ce programme"},
        {"larger than any journal",        claims,        "il est plus grand qu'aucun journal de ce programme"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString native = journals + QStringLiteral("/1-2-big.journal");
        const int fd = ::open(QFile::encodeName(native).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, c.head.constData(), size_t(c.head.size())), c.head.size());
        ASSERT_EQ(::ftruncate(fd, off_t(huge + (c.head.isEmpty() ? 0 : c.head.size()))), 0);
        ::close(fd);

        const testsupport::HangGuard guard(60);
        QElapsedTimer timer;
        timer.start();
        const QString told = start();
        EXPECT_LT(timer.elapsed(), 2000) << "read whole";
        EXPECT_EQ(told, QString::fromUtf8("Un enregistrement interrompu a laissé « %1 », qui ne peut pas être lu (%2) : "
                                          "le programme n'y touche pas.")
                            .arg(native, QString::fromUtf8(c.told)));
        EXPECT_TRUE(QFile::exists(native));
        QFile::remove(native);
    }

    for (int k = 0; k < 300; ++k)
        states.write(QStringLiteral("dremlin/%1.journal").arg(k), "not a journal");
    EXPECT_EQ(start(), QString::fromUtf8("300 enregistrements écrits sur place ont été interrompus. Remis en place : 0 "
                                         "; tenus en ce moment par un autre programme : 0 ; laissés en l'état : 300. Les "
                                         "journaux de ceux laissés en l'état sont dans « %1 » : vous pourrez supprimer "
                                         "chacun d'eux une fois repris ce dont vous avez besoin.")
                           .arg(journals));
}

namespace {

// Where a save that renames var.ini and then the LSP file into place is killed.
enum class Killed {
    BeforeRenaming,
    BetweenItsFiles,
    AfterRenaming, // both in place, the old files still under the temporary names
};

// The save, in a child process killed where said; whether it was killed there.
bool saveKilled(const TempFolder& folder, Killed killed)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const platform::FilePlace ini = platform::FilePlace::find(folder.pathText(Ini));
        const platform::FilePlace lsp = platform::FilePlace::find(folder.pathText(Lsp));
        platform::FileReplacement newIni;
        platform::FileReplacement newLsp;
        QString error;
        if (!newIni.prepare(ini, {QByteArray("[Var_arm]\r\nx=new\r\n")}, &error)
            || !newLsp.prepare(lsp, {QByteArray("(setq x \"new\")\r\n")}, &error))
            ::_exit(1);
        QList<platform::SavedFile> files;
        for (const platform::FilePlace* place : {&ini, &lsp}) {
            platform::SavedFile file;
            file.place = place;
            file.replaces = place->exists();
            file.oldFile = place->info();
            file.temporaryName = place->name() + ".dremlin-new";
            if (::fstatat(place->folder(), file.temporaryName.constData(), &file.newFile, AT_SYMLINK_NOFOLLOW) != 0)
                ::_exit(2);
            files.append(file);
        }
        platform::SaveRecord record;
        if (!record.keep(files))
            ::_exit(3);
        if (killed != Killed::BeforeRenaming && !newIni.commit(&error))
            ::_exit(4);
        if (killed == Killed::AfterRenaming && !newLsp.commit(&error))
            ::_exit(5);
        ::raise(SIGKILL);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace

// A save killed between the renames of its two files is told at the next start, or by the next
// save, naming each file and what it now holds; one killed before or after them is settled
// silently. What it left under the temporary names goes where it is provably its own, and only
// then; the record goes.
TEST(SaveRecord, ASaveKilledBetweenItsFilesIsTold)
{
    TempFolder states;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", states.path());
    TempFolder folder;
    const QString told = varIniAheadOfLsp(folder);
    struct Case {
        const char* name;
        Killed killed;
        bool bySave;              // settled by the next save rather than the next start
        bool plantedAside;        // another file put under the LSP file's temporary name since
        const char* iniText;      // what var.ini holds afterwards
        QString message;
    };
    // clang-format off
    const Case cases[] = {
        {"before renaming",                      Killed::BeforeRenaming,  false, false, "old", {}},
        {"between its files",                    Killed::BetweenItsFiles, false, false, "new", told},
        {"between its files, by the next save",  Killed::BetweenItsFiles, true,  false, "new", told},
        {"between, another file put aside since", Killed::BetweenItsFiles, false, true,  "new", told},
        {"after renaming",                       Killed::AfterRenaming,   false, false, "new", {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write(Ini, "[Var_arm]\r\nx=old\r\n");
        folder.write(Lsp, "(setq x \"old\")\r\n");
        ASSERT_TRUE(saveKilled(folder, c.killed));
        ASSERT_EQ(states.entries("dremlin").size(), 1);
        const QString aside = Lsp + QStringLiteral(".dremlin-new");
        if (c.plantedAside) {
            QFile::remove(folder.native(aside));
            folder.write(aside, "another program's");
        }

        QString message;
        if (c.bySave) {
            platform::FilePlace place = platform::FilePlace::find(folder.pathText(Ini));
            platform::SaveLock lock;
            QString error;
            ASSERT_TRUE(lock.acquire({&place}, &error)) << qPrintable(error);
            QList<platform::InterruptedSave> told;
            EXPECT_TRUE(platform::settleJournalsOf({&place}, platform::Deadline::in(0), &told, &error))
                << qPrintable(error);
            message = platform::interruptedSavesMessage(told);
        } else {
            message = start();
        }
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(folder.read(Ini).contains(c.iniText));
        EXPECT_EQ(folder.entries(), c.plantedAside ? (QStringList{Lsp, aside, Ini}) : (QStringList{Lsp, Ini}));
        EXPECT_TRUE(states.entries("dremlin").isEmpty()) << "the record goes";
        QFile::remove(folder.native(aside));
    }
}

namespace {

// fn in a child process that has become the user (and their group alone); what fn gives back,
// and whether the child was killed.
QString asUser(uid_t user, gid_t group, const std::function<QString()>& fn, bool* killed = nullptr)
{
    testsupport::stateHomeOf(user); // made by this process, for every child to share
    const testsupport::ChildRun run = testsupport::runInChild([&](int* exitCode) {
        if (!testsupport::becomeMember(user, group)) {
            *exitCode = 3;
            return QString();
        }
        return fn();
    });
    EXPECT_TRUE(run.killed || run.exitCode == 0);
    if (killed)
        *killed = run.killed;
    return run.text;
}

} // namespace

// A save is recorded whatever way it writes each file: cut off with var.ini written in place
// and the LSP file not yet renamed (the owner saving a var.ini of a group they are not in), or
// not yet written in place (a folder that takes no new file), the next start tells which file
// holds what; cut off before or after both, it says nothing.
TEST(SaveRecord, ASaveCutOffBetweenFilesWrittenInPlaceIsTold)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "users and groups need root";
    const uid_t owner = 1234;
    const gid_t staff = 2001, users = 2002;
    TempFolder folder;
    const auto mixed = [&] {
        ASSERT_EQ(::chown(QFile::encodeName(folder.path()).constData(), owner, staff), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0775), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder.native(Ini)).constData(), owner, users), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.native(Ini)).constData(), 0664), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder.native(Lsp)).constData(), owner, staff), 0);
    };
    const auto bothInPlace = [&] {
        for (const QString& name : {QString(), Ini, Lsp})
            ASSERT_EQ(::chown(QFile::encodeName(folder.native(name)).constData(), owner, staff), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
    };
    const QString told = varIniAheadOfLsp(folder);
    struct Case {
        const char* name;
        std::function<void()> make;
        platform::SaveStep killedAt;
        const char* iniText;
        QString message;
    };
    // clang-format off
    const Case cases[] = {
        {"in place and renamed, before var.ini", mixed,       platform::SaveStep::Written,     "old", {}},
        {"in place and renamed, between",        mixed,       platform::SaveStep::FirstPlaced, "new", told},
        {"both in place, before var.ini",        bothInPlace, platform::SaveStep::Written,     "old", {}},
        {"both in place, between",               bothInPlace, platform::SaveStep::FirstPlaced, "new", told},
        {"both in place, after both",            bothInPlace, platform::SaveStep::InPlaceWritten, "new", {}},
    };
    // clang-format on
    const lsp::SaveFiles files{folder.pathText(Lsp),
                               {QStringLiteral("(setq x \"a longer new value\")")},
                               folder.pathText(Ini),
                               {{QStringLiteral("Var_arm"), QStringLiteral("x"), QStringLiteral("a longer new value")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
        folder.write(Ini, "[Var_arm]\r\nx=old\r\n");
        folder.write(Lsp, "(setq x \"old\")\r\n");
        c.make();
        const ino_t ini = statOf(folder.native(Ini)).st_ino;
        bool killed = false;
        asUser(owner, staff, [&] {
            platform::setSaveStepHook([&](platform::SaveStep step) {
                if (step == c.killedAt)
                    ::raise(SIGKILL);
            });
            QString error;
            lsp::writeSaveFiles(files, &error);
            return error;
        }, &killed);
        ASSERT_TRUE(killed);
        EXPECT_EQ(statOf(folder.native(Ini)).st_ino, ini) << "var.ini written in place";
        EXPECT_TRUE(folder.read(Ini).contains(c.iniText));

        EXPECT_EQ(asUser(owner, staff, [] { return platform::interruptedSavesMessage(platform::recoverInterruptedSaves()); }),
                  c.message);
        EXPECT_TRUE(folder.read(Ini).contains(c.iniText));
        EXPECT_EQ(folder.entries(), (QStringList{Lsp, Ini})) << "what the save left aside goes";
        EXPECT_TRUE(QDir(testsupport::stateHomeOf(owner) + QStringLiteral("/dremlin"))
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                        .isEmpty())
            << "the record and the journals go";
    }
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
}

namespace {

// Where a save whose file system makes no file without a name is killed, while it makes its files.
enum class Cut {
    Never,
    NewFileMade,  // var.ini's new file just made, before it has its rights
    ProbeMade,    // the empty file that shows var.ini's rights just made
    Named,        // both under their names anyone may know
    Rights,       // var.ini's new file given its rights, the empty file gone
    LspMade,      // the LSP file's new file just made, var.ini's written
    Written,      // both written, before either is put in place
};

lsp::SaveFiles newSettings(const TempFolder& folder)
{
    return {folder.pathText(Lsp),
            {QStringLiteral("(setq x \"new\")")},
            folder.pathText(Ini),
            {{QStringLiteral("Var_arm"), QStringLiteral("x"), QStringLiteral("new")}}};
}

// The save of newSettings in a child process on a file system that makes no file without a name,
// killed where said; whether it was killed.
bool saveCut(const TempFolder& folder, Cut cut)
{
    return testsupport::runInChild([&](int*) {
               platform::setUnnamedFiles(false);
               int made = 0;
               const auto killIf = [](bool now) {
                   if (now)
                       ::raise(SIGKILL);
               };
               platform::setNewFileMadeHook([&](int) {
                   ++made;
                   killIf((cut == Cut::NewFileMade && made == 1) || (cut == Cut::LspMade && made == 2));
               });
               platform::setNewFileHook([&](int) { killIf(cut == Cut::Rights); });
               platform::setSaveStepHook([&](platform::SaveStep step) {
                   killIf((cut == Cut::ProbeMade && step == platform::SaveStep::ProbeMade)
                          || (cut == Cut::Named && step == platform::SaveStep::NewFileNamed)
                          || (cut == Cut::Written && step == platform::SaveStep::Written));
               });
               QString error;
               lsp::writeSaveFiles(newSettings(folder), &error);
               return error;
           })
        .killed;
}

// The entries of the folder whose names begin so.
QStringList entriesStarting(const TempFolder& folder, const QString& start)
{
    return folder.entries().filter(QRegularExpression(u'^' + QRegularExpression::escape(start)));
}

} // namespace

// A save killed while it makes its files with a name (on a file system that makes none without
// one), however far it got, leaves nothing that the next start or the next save does not prove
// its own and remove, so the next save goes through; what it did not make stays, in the next
// save's way: a file planted by hand or by another user under a name the save gives, one given
// another name, another user's under a name only the save knew.
TEST(SaveRecord, AFirstSaveKilledWhileMakingItsFilesLeavesNothingOfItsOwnInTheWay)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's files need root";
    TempFolder states;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", states.path());
    const QString newName = Ini + QStringLiteral(".dremlin-new");
    const QString probeName = Ini + QStringLiteral(".dremlin-mode");
    const uid_t other = 1234;
    // Each plant gives the names that must stay.
    const auto planted = [](const TempFolder& folder, const QString& name, uid_t owner) {
        QFile::remove(folder.native(name));
        folder.write(name, "planted");
        EXPECT_EQ(::chown(QFile::encodeName(folder.native(name)).constData(), owner, owner), 0);
        return QStringList{name};
    };
    struct Case {
        const char* name;
        Cut cut;
        bool bySave; // settled by the next save, with no start before it
        std::function<QStringList(const TempFolder&)> plant;
        QString refusedOver; // what the next save is refused over; empty: it goes through
    };
    const auto nothing = [](const TempFolder&) { return QStringList(); };
    // clang-format off
    const Case cases[] = {
        {"the new file just made",                    Cut::NewFileMade, false, nothing, {}},
        {"the new file just made, by the next save",  Cut::NewFileMade, true,  nothing, {}},
        {"the probe just made",                       Cut::ProbeMade,   false, nothing, {}},
        {"the probe just made, by the next save",     Cut::ProbeMade,   true,  nothing, {}},
        {"both named",                                Cut::Named,       false, nothing, {}},
        {"both named, by the next save",              Cut::Named,       true,  nothing, {}},
        {"the new file given its rights",             Cut::Rights,      false, nothing, {}},
        {"the LSP file's just made",                  Cut::LspMade,     false, nothing, {}},
        {"both written",                              Cut::Written,     false, nothing, {}},
        {"a probe's name planted by hand",            Cut::Never,       false,
         [&](const TempFolder& f) { return planted(f, probeName, 0); }, probeName},
        {"a temporary name planted by another user",  Cut::Never,       false,
         [&](const TempFolder& f) { return planted(f, newName, other); }, newName},
        {"the new file just made, its temporary name planted since", Cut::NewFileMade, false,
         [&](const TempFolder& f) { return planted(f, newName, 0); }, newName},
        {"both named, the probe's name another user's since", Cut::Named, false,
         [&](const TempFolder& f) { return planted(f, probeName, other); }, probeName},
        {"both named, the new file given another name since", Cut::Named, true,
         [&](const TempFolder& f) {
             const QByteArray from = QFile::encodeName(f.native(newName));
             EXPECT_EQ(::link(from.constData(), QFile::encodeName(f.native("kept")).constData()), 0);
             return QStringList{"kept", newName};
         }, newName},
        {"the probe just made, another user's under its name since", Cut::ProbeMade, false,
         [&](const TempFolder& f) {
             const QStringList made = entriesStarting(f, probeName + u'.');
             EXPECT_EQ(made.size(), 1);
             return made.isEmpty() ? made : planted(f, made[0], other);
         }, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.cut != Cut::Never) {
            ASSERT_TRUE(saveCut(folder, c.cut));
            EXPECT_FALSE(entriesStarting(folder, Ini + u'.').isEmpty()) << "the save left its files";
        }
        const QStringList left = c.plant(folder);
        QMap<QString, QByteArray> leftBytes;
        for (const QString& name : left)
            leftBytes[name] = folder.read(name);

        if (!c.bySave) {
            EXPECT_EQ(start(), QString());
        }
        platform::setUnnamedFiles(false);
        testsupport::RecordingPrompter prompter;
        QString error;
        const bool saved = lsp::writeSaveFiles(newSettings(folder), &error);
        platform::setUnnamedFiles(true);
        EXPECT_TRUE(prompter.messages().isEmpty());
        if (c.refusedOver.isEmpty()) {
            EXPECT_TRUE(saved) << qPrintable(error);
            EXPECT_EQ(folder.read(Ini), "[Var_arm]\r\nx=new\r\n");
            EXPECT_EQ(folder.read(Lsp), "(setq x \"new\")\r\n");
        } else {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(error.contains(folder.pathText(c.refusedOver))
                        && error.contains(QString::fromUtf8("occupe le nom du fichier temporaire")))
                << qPrintable(error);
        }
        QStringList expected = left;
        if (saved)
            expected << Ini << Lsp;
        expected.sort();
        EXPECT_EQ(folder.entries(), expected);
        for (const QString& name : left) {
            EXPECT_EQ(folder.read(name), leftBytes[name]) << qPrintable(name);
        }
        EXPECT_TRUE(states.entries("dremlin").isEmpty()) << "the records go";
    }
}

// A record names only the temporary names a save gives, beside the files it names: one that
// names anything else (the file itself, another file of the save, a file of another folder)
// is kept and told, and the file it names is left alone. So is one of files being made that
// names anything but a save's temporary name or probe's followed by a word of its own.
TEST(SaveRecord, ARecordNamingAnythingButASavesTemporaryNameIsKeptAndTold)
{
    TempFolder states;
    const testsupport::ScopedEnv stateHome("XDG_STATE_HOME", states.path());
    TempFolder folder;
    struct Case {
        const char* name;
        QByteArray from; // the line of the temporary name as the save recorded it (its start)
        QByteArray to;   // as the record names it instead
        Cut cut = Cut::Never; // a save making its files, killed there; never: one killed between them
    };
    // clang-format off
    const Case cases[] = {
        {"var.ini itself",          "temporary: var.ini.dremlin-new",     "temporary: var.ini"},
        {"the LSP file",            "temporary: VAR_ARM.LSP.dremlin-new", "temporary: VAR_ARM.LSP"},
        {"another folder's file",   "temporary: VAR_ARM.LSP.dremlin-new", "temporary: ..%2Fother%2FVAR_ARM.LSP"},
        {"made as var.ini itself",  "made as: var.ini.dremlin-new.",      "made as: var.ini",            Cut::NewFileMade},
        {"made as the LSP file",    "made as: var.ini.dremlin-new.",      "made as: VAR_ARM.LSP",        Cut::NewFileMade},
        {"the probe made as var.ini", "probe made as: var.ini.dremlin-mode.", "probe made as: var.ini",  Cut::ProbeMade},
        {"the probe made as under another word", "probe made as: var.ini.dremlin-mode.",
         "probe made as: var.ini.dremlin-mode.other", Cut::ProbeMade},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cut == Cut::Never) {
            folder.write(Ini, "[Var_arm]\r\nx=old\r\n");
            folder.write(Lsp, "(setq x \"old\")\r\n");
            ASSERT_TRUE(saveKilled(folder, Killed::BetweenItsFiles));
        } else {
            // A first save's record, and then files of someone's that a misread record would take.
            ASSERT_TRUE(saveCut(folder, c.cut));
            folder.write(Ini, "[Var_arm]\r\nx=someone's\r\n");
            folder.write(Lsp, "(setq x \"someone's\")\r\n");
        }
        const QStringList records = states.entries("dremlin");
        ASSERT_EQ(records.size(), 1);
        const QString record = states.native("dremlin/" + records[0]);
        QByteArray text = states.read("dremlin/" + records[0]);
        const qsizetype from = text.indexOf('\n' + c.from);
        ASSERT_GE(from, 0);
        text.replace(from + 1, text.indexOf('\n', from + 1) - from - 1, c.to);
        states.write("dremlin/" + records[0], text);
        const QByteArray ini = folder.read(Ini);
        const QByteArray lsp = folder.read(Lsp);
        const QStringList entries = folder.entries();

        const QString told = start();
        EXPECT_TRUE(told.contains(record) && told.contains(QString::fromUtf8("ce que le programme ne fait jamais")))
            << qPrintable(told);
        EXPECT_EQ(folder.read(Ini), ini);
        EXPECT_EQ(folder.read(Lsp), lsp);
        EXPECT_EQ(folder.entries(), entries);
        EXPECT_EQ(states.entries("dremlin"), records) << "the record is kept";
        QFile::remove(record);
        for (const QString& name : folder.entries())
            QFile::remove(folder.native(name));
    }
}

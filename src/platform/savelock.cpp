#include "platform/fileops.h"

#include "platform/messages.h"
#include "platform/paths.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

using namespace fileops;

namespace {

int g_lockWait = 5000;
std::function<void(bool)> g_waitNotice;
int g_lockRefusal = 0;

// The lock of the saves into a folder: a file of the user's own that no one else may open.
constexpr char LockName[] = ".dremlin-lock";

// Marks a lock as a save's: a save also holds a read lock on one byte far beyond any file's
// end, which the system's table of locks shows beside the whole-file lock. A process that
// holds the file without it is some other program.
constexpr off_t SaveMark = off_t(1) << 62;

// What the system's table of locks tells of a file: whether anything holds it, the process
// that holds it locked, and whether a save marked it as its own.
struct LockTable {
    bool known = false; // the table could be read
    bool held = false;  // some process holds it locked, or a save marked it (shown whoever holds it)
    pid_t holder = 0;
    uid_t user = 0; // the holder's
    bool save = false;
};

LockTable locksOn(const struct stat& file)
{
    LockTable table;
    FILE* locks = std::fopen("/proc/locks", "re");
    if (!locks)
        return table;
    table.known = true;
    char line[256];
    while (std::fgets(line, sizeof line, locks)) {
        char kind[16] = {};
        int pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        long long from = 0;
        // "1: FLOCK  ADVISORY  WRITE 1234 08:02:5678 0 EOF"; a waiting lock has "->" after the number.
        if (std::sscanf(line, "%*d: %15s %*s %*s %d %x:%x:%lu %lld", kind, &pid, &major, &minor, &inode, &from) != 6
            || inode != file.st_ino || major != ::major(file.st_dev) || minor != ::minor(file.st_dev))
            continue;
        const std::string_view type(kind);
        if (type == "OFDLCK" && from == SaveMark)
            table.save = table.held = true;
        if (type == "FLOCK")
            table.held = true;
        struct stat process {};
        const QByteArray proc = "/proc/" + QByteArray::number(pid);
        if (type == "FLOCK" && pid > 0 && !table.holder && ::stat(proc.constData(), &process) == 0) {
            table.holder = pid;
            table.user = process.st_uid;
        }
    }
    std::fclose(locks);
    return table;
}

struct Attempt {
    // Leftover: another user's lock file that no process holds, which this one may not replace.
    enum { Locked, Busy, Again, Leftover, NoLockFile, NoFile, Failed } result = Failed;
    Fd fd;
    bool lockFile = true; // the folder's lock file, or the save's own file
    bool notOurs = false; // a lock file of another user, which this one may not take
    bool created = false; // the lock file was made by this attempt
    struct stat file {};
};

QString lockShown(const FilePlace& place, const char* name = LockName)
{
    return messagePath(place.folderShown() + u'\\' + QLatin1String(name), place.pathText());
}

QString noLockFile(const FilePlace& place, int errorNumber)
{
    return say("Le verrou des enregistrements « %1 » n'a pas pu être créé dans le dossier « %2 » : %3.",
               "The saves' lock “%1” could not be created in the folder “%2”: %3.")
        .arg(QLatin1String(LockName), place.folderShown(), systemErrorReason(errorNumber));
}

} // namespace

QString lockHolder(const struct stat& file)
{
    const LockTable table = locksOn(file);
    if (table.save)
        return say("un autre enregistrement", "another save");
    if (table.holder && table.user != ::geteuid())
        return say("un programme de l'utilisateur « %1 » (processus %2)", "a program of the user “%1” (process %2)")
            .arg(userName(table.user))
            .arg(table.holder);
    if (table.holder)
        return say("un autre de vos programmes (processus %1)", "another program of yours (process %1)")
            .arg(table.holder);
    return say("un autre programme", "another program");
}

void markAsSaveLock(int fd)
{
    struct flock mark {};
    mark.l_type = F_RDLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = SaveMark;
    mark.l_len = 1;
    (void)::fcntl(fd, F_OFD_SETLK, &mark);
}

namespace {

// flock on a descriptor of the file, and the check that the name still leads to the file
// locked: a save that ended removed its lock file, or put a new file under the name, maybe
// while this one waited for it.
void lockOpened(Attempt& attempt, Fd opened, const FilePlace& place, const char* name, QString* error)
{
    runSaveStep(SaveStep::LockOpened);
    if ((g_lockRefusal != 0 && (errno = g_lockRefusal)) || ::flock(opened.get(), LOCK_EX | LOCK_NB) != 0) {
        const int errorNumber = errno;
        if (errorNumber == EWOULDBLOCK || errorNumber == EINTR) {
            attempt.result = errorNumber == EINTR ? Attempt::Again : Attempt::Busy;
            return;
        }
        // An empty lock file of this save's own is not left behind.
        if (attempt.created && nameLeadsTo(place.folder(), LockName, attempt.file))
            ::unlinkat(place.folder(), LockName, 0);
        attempt.result = Attempt::Failed;
        fail(error, place.pathText(),
             errorNumber == ENOLCK || errorNumber == EOPNOTSUPP || errorNumber == ENOSYS
                 ? say("Le dossier « %1 » est sur un disque qui ne permet pas de verrouiller un fichier : "
                       "l'enregistrement n'y est pas possible sans risquer d'en perdre un autre.",
                       "The folder “%1” is on a disk that allows no file locks: a save there could lose "
                       "another.")
                       .arg(place.folderShown())
                 : say("Le dossier « %1 » ne permet pas de verrouiller l'enregistrement : %2.",
                       "The folder “%1” allows no lock for the save: %2.")
                       .arg(place.folderShown(), systemErrorReason(errorNumber)));
        return;
    }
    if (!nameLeadsTo(place.folder(), name, attempt.file)) {
        attempt.result = Attempt::Again;
        return;
    }
    markAsSaveLock(opened.get());
    attempt.result = Attempt::Locked;
    attempt.fd = std::move(opened);
}

constexpr int Create = O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A new lock file made under another name than the lock's, 0600, already its folder's user's
// when the administrator makes it, so that it is put under the lock's name as it will stay.
// Anything under that other name that is not an empty file (what a save killed at that point
// leaves) is refused, naming it.
Fd makeAside(const FilePlace& place, const char* name, int* errorNumber, QString* refusal)
{
    const int folder = place.folder();
    Fd fd(::openat(folder, name, Create, 0600));
    if (!fd.ok() && errno == EEXIST) {
        struct stat there {};
        if (::fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!S_ISREG(there.st_mode) || there.st_size != 0 || there.st_nlink != 1) {
                *refusal = say("« %1 » occupe le nom que prend le verrou des enregistrements avant d'être mis en "
                               "place, et n'est pas un fichier vide laissé par un enregistrement ; il appartient à "
                               "l'utilisateur « %2 » : %3.",
                               "“%1” takes the name the saves' lock has before it is put in place, and is no empty "
                               "file left by a save; it belongs to the user “%2”: %3.")
                               .arg(lockShown(place, name), userName(there.st_uid), moveOrDelete(place, there));
                return Fd();
            }
            if (nameLeadsTo(folder, name, there))
                ::unlinkat(folder, name, 0);
        }
        fd = Fd(::openat(folder, name, Create, 0600));
    }
    if (!fd.ok()) {
        *errorNumber = errno;
        return fd;
    }
    runSaveStep(SaveStep::LockFileMade);
    const uid_t folderOwner = place.folderInfo().st_uid;
    if (::geteuid() == 0 && folderOwner != 0)
        (void)::fchown(fd.get(), folderOwner, place.folderInfo().st_gid);
    return fd;
}

// A new lock file under the lock's name where it has none. The administrator's is made aside
// and only then put under the lock's name, so that an administrator's save killed at any point
// never leaves the user a lock file they cannot take.
Fd createLockFile(const FilePlace& place, int* errorNumber, QString* refusal)
{
    const int folder = place.folder();
    if (::geteuid() != 0 || place.folderInfo().st_uid == 0) {
        Fd fd(::openat(folder, LockName, Create, 0600));
        *errorNumber = errno;
        return fd;
    }
    constexpr char Making[] = ".dremlin-lock-new";
    Fd fd = makeAside(place, Making, errorNumber, refusal);
    if (!fd.ok())
        return fd;
    struct stat made {};
    (void)::fstat(fd.get(), &made);
    if (::renameat2(folder, Making, folder, LockName, RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL || ::linkat(folder, Making, folder, LockName, 0) != 0) {
            *errorNumber = errno;
            if (nameLeadsTo(folder, Making, made))
                ::unlinkat(folder, Making, 0);
            return Fd();
        }
        if (nameLeadsTo(folder, Making, made))
            ::unlinkat(folder, Making, 0);
    }
    return fd;
}

// Another user's lock file that no process holds, where this user may take it away: replaced
// by a new one of this save's own, never taking the name from a save that holds its file. The
// new file, locked, is made under a name of this process's and traded for the leftover in one
// step, only while the lock's name leads to it. The leftover is then looked at again: a save
// of its user that locked it meanwhile may believe it holds the folder (it checked the name
// before the trade), so the two are traded back and the lock is held; anything else the trade
// found under the lock's name goes back too. Without the right to make a file there or to
// trade names, the leftover stays, and is told as such.
void replaceLeftover(Attempt& attempt, const FilePlace& place, QString* error)
{
    const int folder = place.folder();
    const struct stat leftover = attempt.file;
    attempt.result = Attempt::Leftover;
    if (!mayRemove(place, leftover))
        return;
    const QByteArray aside = LockName + ('-' + QByteArray::number(::getpid()));
    const char* asideName = aside.constData();
    int errorNumber = 0;
    QString refusal;
    Fd made = makeAside(place, asideName, &errorNumber, &refusal);
    if (!made.ok()) {
        if (refusal.isEmpty() && (errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS))
            return;
        attempt.result = Attempt::Failed;
        fail(error, place.pathText(), refusal.isEmpty() ? noLockFile(place, errorNumber) : refusal);
        return;
    }
    Attempt mine;
    (void)::fstat(made.get(), &mine.file);
    lockOpened(mine, std::move(made), place, asideName, error);
    const auto dropMine = [&] {
        if (nameLeadsTo(folder, asideName, mine.file))
            ::unlinkat(folder, asideName, 0);
    };
    if (mine.result != Attempt::Locked || !nameLeadsTo(folder, LockName, leftover)) {
        dropMine();
        attempt.result = mine.result == Attempt::Failed ? Attempt::Failed : Attempt::Again;
        return;
    }
    if (::renameat2(folder, asideName, folder, LockName, RENAME_EXCHANGE) != 0) {
        const int tradeError = errno;
        dropMine();
        // A sticky folder, or a disk that cannot trade two names.
        const bool refused =
            tradeError == EPERM || tradeError == EACCES || tradeError == EINVAL || tradeError == ENOSYS;
        attempt.result = refused ? Attempt::Leftover : Attempt::Again;
        return;
    }
    struct stat traded {};
    const bool tradedLeftover = ::fstatat(folder, asideName, &traded, AT_SYMLINK_NOFOLLOW) == 0
                                && sameFile(traded, leftover);
    const LockTable table = tradedLeftover ? locksOn(leftover) : LockTable();
    if (table.known && !table.held) {
        if (nameLeadsTo(folder, asideName, leftover))
            ::unlinkat(folder, asideName, 0);
        // Another save's trade may hold the name for a moment: looked at again on the next turn.
        if (nameLeadsTo(folder, LockName, mine.file))
            attempt = std::move(mine);
        else
            attempt.result = Attempt::Again;
        return;
    }
    // Traded back while the lock's name leads to this save's file: another save's trade that
    // holds it for a moment gives it back at once. A name gone meanwhile was removed by the save
    // that held what the trade put aside, as it ended: that goes too.
    for (int turn = 0; turn < 100; ++turn) {
        struct stat there {};
        if (nameLeadsTo(folder, LockName, mine.file)) {
            if (::renameat2(folder, asideName, folder, LockName, RENAME_EXCHANGE) == 0)
                break;
        } else if (::fstatat(folder, LockName, &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
            if (nameLeadsTo(folder, asideName, traded))
                ::unlinkat(folder, asideName, 0);
            break;
        }
        const timespec pause{0, 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    dropMine();
    attempt.result = tradedLeftover ? Attempt::Busy : Attempt::Again;
}

Attempt tryLockFile(const FilePlace& place, QString* error)
{
    const uid_t me = ::geteuid();
    const int folder = place.folder();
    Attempt attempt;
    const auto failed = [&](const QString& reason) {
        attempt.result = Attempt::Failed;
        fail(error, place.pathText(), reason);
        return std::move(attempt);
    };
    // Looked at without being opened for reading: neither its mode nor what it is can stop
    // the look, and nothing is opened that is not the lock.
    Fd there(::openat(folder, LockName, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (there.ok())
        runSaveStep(SaveStep::LockLookedAt);
    if (!there.ok() && errno == ENOENT) {
        int errorNumber = 0;
        QString refusal;
        Fd made = createLockFile(place, &errorNumber, &refusal);
        if (!refusal.isEmpty())
            return failed(refusal);
        if (!made.ok()) {
            if (errorNumber == EEXIST || errorNumber == ENOENT) {
                attempt.result = Attempt::Again; // another save made or removed one just now
                return attempt;
            }
            if (errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS) {
                attempt.result = Attempt::NoLockFile;
                return attempt;
            }
            return failed(noLockFile(place, errorNumber));
        }
        attempt.created = true;
        if (::fstat(made.get(), &attempt.file) != 0)
            return failed(sentence(systemErrorReason(errno)));
        lockOpened(attempt, std::move(made), place, LockName, error);
        return attempt;
    }
    if (!there.ok())
        return failed(say("Le verrou des enregistrements « %1 » ne peut pas être ouvert : %2.",
                          "The saves' lock “%1” cannot be opened: %2.")
                          .arg(lockShown(place), systemErrorReason(errno)));
    if (::fstat(there.get(), &attempt.file) != 0)
        return failed(sentence(systemErrorReason(errno)));
    const struct stat& file = attempt.file;
    const QString owner = userName(file.st_uid);
    if (!S_ISREG(file.st_mode)) {
        return failed(say("« %1 » occupe le nom du verrou des enregistrements et n'est pas un fichier ; il appartient à "
                          "l'utilisateur « %2 » : %3.",
                          "“%1” takes the name of the saves' lock and is not a file; it belongs to the user “%2”: %3.")
                          .arg(lockShown(place), owner, moveOrDelete(place, file)));
    }
    // No name left: the save that held it is removing it as it ends. Waited for, as a lock held.
    if (file.st_nlink == 0) {
        attempt.result = Attempt::Again;
        return attempt;
    }
    // A second name makes it another file too, maybe one that is not the user's to lend.
    if (file.st_nlink != 1) {
        return failed(say("« %1 » occupe le nom du verrou des enregistrements mais porte aussi d'autres noms (liens "
                          "physiques) : ce n'est pas un verrou de ce programme. Il appartient à l'utilisateur « %2 » : "
                          "%3.",
                          "“%1” takes the name of the saves' lock but has other names too (hard links): it is not "
                          "this program's lock. It belongs to the user “%2”: %3.")
                          .arg(lockShown(place), owner, moveOrDelete(place, file)));
    }
    // Another user's file under the name could be locked by that user at any time. One that
    // no process holds (a save's lock file is empty) is what a save killed before its end left,
    // and stops no one; where the table of locks cannot be read, no one can tell: it is held.
    if (file.st_uid != me && !(me == 0 && file.st_uid == place.folderInfo().st_uid)) {
        attempt.result = Attempt::Busy;
        attempt.notOurs = true;
        const LockTable table = locksOn(file);
        if (table.known && !table.held && file.st_size == 0)
            replaceLeftover(attempt, place, error);
        return attempt;
    }
    const QByteArray reopen = "/proc/self/fd/" + QByteArray::number(there.get());
    // The user's own lock file that others may open, or that even its owner may not (left
    // with mode 0000), is mended: it has one name, and it is theirs. The administrator
    // changes the mode of no file it did not make.
    if (me != 0 && (file.st_mode & 07777) != 0600)
        (void)::chmod(reopen.constData(), 0600);
    // The very file looked at, opened again for the lock.
    Fd opened(::open(reopen.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!opened.ok() && errno == ENOENT)
        opened = Fd(::openat(folder, LockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!opened.ok() || ::fstat(opened.get(), &info) != 0 || !sameFile(info, file)) {
        if (!opened.ok() && errno == EACCES) {
            attempt.result = Attempt::Busy;
            attempt.notOurs = true;
            return attempt;
        }
        attempt.result = Attempt::Again;
        return attempt;
    }
    lockOpened(attempt, std::move(opened), place, LockName, error);
    return attempt;
}

// The save's own file, locked where anyone else may write it in place (or this save must):
// every save of it then meets every other there, whoever runs it and however it writes.
// NoFile when the name has no file, or none that needs the lock; the file the name leads to
// is then told all the same.
Attempt tryFile(const FilePlace& place, bool mustLock, QString* error)
{
    Attempt attempt;
    attempt.lockFile = false;
    OpenedFile opened = place.openCurrent(FilePlace::Access::Lock);
    if (!opened.ok()) {
        if (opened.why.isEmpty() && !opened.moved) {
            attempt.result = Attempt::NoFile;
            return attempt;
        }
        attempt.result = Attempt::Failed;
        fail(error, place.pathText(),
             opened.moved ? movedDuringSave()
                          : say("Le fichier ne peut pas être ouvert : %1.", "The file cannot be opened: %1.")
                                .arg(opened.why));
        return attempt;
    }
    attempt.file = opened.info;
    if (!mustLock && !othersMayWrite(opened.info)) {
        attempt.result = Attempt::NoFile;
        attempt.fd = std::move(opened.fd);
        return attempt;
    }
    lockOpened(attempt, std::move(opened.fd), place, place.name().constData(), error);
    return attempt;
}

// The refusal of a lock not had in time: who holds it, when that can be told.
QString busyReason(const FilePlace& place, const Attempt& attempt, qint64 waited)
{
    const QString seconds = QString::number(std::max<qint64>(1, (waited + 500) / 1000));
    if (attempt.notOurs) {
        return say("Le verrou des enregistrements « %1 » appartient à l'utilisateur « %2 », pas à vous : il n'a pas "
                   "été libéré en %3 secondes. Réessayez plus tard, ou %4.",
                   "The saves' lock “%1” belongs to the user “%2”, not to you: it was not released within %3 "
                   "seconds. Try again later, or %4.")
            .arg(lockShown(place), userName(attempt.file.st_uid), seconds, moveOrDelete(place, attempt.file, false));
    }
    const LockTable table = locksOn(attempt.file);
    const QString locked = attempt.lockFile ? lockShown(place) : messagePath(place.pathText());
    if (table.holder && table.user != ::geteuid()) {
        return say("Un programme de l'utilisateur « %1 » (processus %2) tient « %3 » verrouillé depuis plus de %4 "
                   "secondes. Réessayez plus tard, ou demandez-lui de le libérer.",
                   "A program of the user “%1” (process %2) has held “%3” locked for more than %4 seconds. Try "
                   "again later, or ask them to release it.")
            .arg(userName(table.user))
            .arg(table.holder)
            .arg(locked, seconds);
    }
    if (table.holder && !table.save) {
        return say("Un autre de vos programmes (processus %1) tient « %2 » verrouillé depuis plus de %3 secondes. "
                   "Fermez-le ou attendez qu'il le libère, puis réessayez.",
                   "Another program of yours (process %1) has held “%2” locked for more than %3 seconds. Close it "
                   "or wait until it releases it, then try again.")
            .arg(table.holder)
            .arg(locked, seconds);
    }
    if (!table.save && attempt.result == Attempt::Busy) {
        return say("« %1 » est tenu verrouillé par un autre programme depuis plus de %2 secondes. Réessayez dans un "
                   "instant.",
                   "“%1” has been held locked by another program for more than %2 seconds. Try again in a moment.")
            .arg(locked, seconds);
    }
    return say("Un autre enregistrement dans le dossier « %1 » n'a pas pris fin en %2 secondes. Réessayez dans un "
               "instant.",
               "Another save into the folder “%1” did not end within %2 seconds. Try again in a moment.")
        .arg(place.folderShown(), seconds);
}

// The refusal of another user's lock file that no process holds, where this user may not
// replace it: what it is, and who may take it away.
QString leftoverReason(const FilePlace& place, const struct stat& file)
{
    const uid_t folderOwner = place.folderInfo().st_uid;
    const QString owner = userName(file.st_uid);
    const QString remedy =
        mayRemove(place, file) ? say("Supprimez-le, puis réessayez.", "Delete it, then try again.")
        : folderOwner == file.st_uid || folderOwner == 0
            ? say("Son propriétaire « %1 » ou un administrateur peut le supprimer ; réessayez ensuite.",
                  "Its owner “%1” or an administrator may delete it; then try again.")
                  .arg(owner)
            : say("Son propriétaire « %1 », le propriétaire du dossier « %2 » ou un administrateur peut le "
                  "supprimer ; réessayez ensuite.",
                  "Its owner “%1”, the folder's owner “%2” or an administrator may delete it; then try again.")
                  .arg(owner, userName(folderOwner));
    return say("Le verrou des enregistrements « %1 » est un reste d'un enregistrement interrompu ; il appartient à "
               "l'utilisateur « %2 » et aucun programme ne le tient, mais vous ne pouvez pas le remplacer dans ce "
               "dossier. %3",
               "The saves' lock “%1” is left over from an interrupted save; it belongs to the user “%2” and no "
               "program holds it, but you may not replace it in this folder. %3")
        .arg(lockShown(place), owner, remedy);
}

qint64 milliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

Deadline Deadline::in(int milliseconds)
{
    Deadline deadline;
    deadline.m_at = platform::milliseconds() + milliseconds;
    return deadline;
}

qint64 Deadline::left() const
{
    return std::max<qint64>(0, m_at - milliseconds());
}

Deadline saveDeadline()
{
    return Deadline::in(g_lockWait);
}

bool waitUntil(const std::function<bool()>& attempt, const Deadline& deadline)
{
    bool waiting = false;
    bool done = false;
    while (!(done = attempt()) && !deadline.passed()) {
        if (!waiting && g_waitNotice)
            g_waitNotice(true);
        waiting = true;
        const timespec pause{0, 20 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    if (waiting && g_waitNotice)
        g_waitNotice(false);
    return done;
}

SaveLock::~SaveLock()
{
    release();
}

void SaveLock::release()
{
    // Removed while still held, and only while its name still leads to it: a save that waits
    // for this file then finds its name gone and makes a new one.
    for (Held& held : m_held) {
        struct stat file {};
        if (held.lockFile && ::fstat(held.fd.get(), &file) == 0 && nameLeadsTo(held.folder.get(), LockName, file))
            ::unlinkat(held.folder.get(), LockName, 0);
    }
    m_held.clear();
}

QString SaveLock::holder() const
{
    return m_busy ? lockHolder(*m_busy) : QString();
}

bool SaveLock::acquire(const QList<FilePlace*>& places, QString* error, const Deadline* deadline)
{
    release();
    m_busy.reset();
    // Each folder once, in one order for every save, so that two saves never hold one each;
    // in a folder, its lock file, then its files in the order given (var.ini first).
    QList<FilePlace*> folders;
    for (FilePlace* place : places) {
        if (place->found() && std::none_of(folders.begin(), folders.end(), [&](const FilePlace* other) {
                return other->sameFolderAs(*place);
            }))
            folders.append(place);
    }
    std::sort(folders.begin(), folders.end(), [](const FilePlace* a, const FilePlace* b) {
        return std::pair(a->folderInfo().st_dev, a->folderInfo().st_ino)
               < std::pair(b->folderInfo().st_dev, b->folderInfo().st_ino);
    });

    const qint64 start = milliseconds();
    const Deadline own = saveDeadline();
    const Deadline& until = deadline ? *deadline : own;
    bool waiting = false;
    const auto done = [&](bool locked) {
        if (waiting && g_waitNotice)
            g_waitNotice(false);
        if (!locked)
            release();
        return locked;
    };
    // Tries until locked, refused, or out of time, a name that keeps changing included; the
    // notice is told at every turn of the wait, so that the window can answer meanwhile.
    const auto lock = [&](const FilePlace& place, const std::function<Attempt()>& attemptOn) -> Attempt {
        std::optional<struct stat> leftover; // seen with no holder at the last turn
        for (int turn = 0;; ++turn) {
            Attempt attempt = attemptOn();
            // The lock file a save is just making has no holder for a moment: a leftover is
            // told only once seen so twice, a pause apart.
            if (attempt.result == Attempt::Leftover) {
                if (leftover && sameFile(*leftover, attempt.file)) {
                    fail(error, place.pathText(), leftoverReason(place, attempt.file));
                    attempt.result = Attempt::Failed;
                    return attempt;
                }
                leftover = attempt.file;
                attempt.result = Attempt::Busy;
            } else {
                leftover.reset();
            }
            if (attempt.result == Attempt::Locked) {
                m_held.push_back({std::move(attempt.fd), Fd(duplicate(place.folder())), attempt.lockFile});
                return attempt;
            }
            if (attempt.result == Attempt::Failed || attempt.result == Attempt::NoLockFile
                || attempt.result == Attempt::NoFile)
                return attempt;
            if (until.passed()) {
                m_busy = attempt.file;
                fail(error, place.pathText(), busyReason(place, attempt, milliseconds() - start));
                attempt.result = Attempt::Failed;
                return attempt;
            }
            // A name that changed is looked at again at once, a few times, then as a lock held.
            if (attempt.result == Attempt::Again && turn < 8)
                continue;
            waiting = true;
            if (g_waitNotice)
                g_waitNotice(true);
            const timespec pause{0, (attempt.result == Attempt::Again ? 2 : 20) * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    };
    QList<std::pair<FilePlace*, std::optional<struct stat>>> proven;
    for (FilePlace* folder : folders) {
        const Attempt onFolder = lock(*folder, [&] { return tryLockFile(*folder, error); });
        if (onFolder.result == Attempt::Failed)
            return done(false);
        // A folder that takes no new file from this user has the save's files written in place.
        const bool inPlace = onFolder.result == Attempt::NoLockFile;
        bool anyFile = false;
        for (FilePlace* place : places) {
            if (!place->found() || !place->sameFolderAs(*folder))
                continue;
            const Attempt onFile = lock(*place, [&] { return tryFile(*place, inPlace, error); });
            if (onFile.result == Attempt::Failed)
                return done(false);
            const bool there = onFile.result == Attempt::Locked || onFile.fd.ok();
            anyFile = anyFile || there;
            proven.append({place, there ? std::optional(onFile.file) : std::nullopt});
        }
        if (inPlace && !anyFile) {
            fail(error, folder->pathText(), noLockFile(*folder, EACCES));
            return done(false);
        }
    }
    // From here on each place speaks of the file the lock found under its name.
    for (auto& [place, file] : proven)
        place->hold(file ? &*file : nullptr);
    return done(true);
}

void setLockRefusal(int errorNumber)
{
    g_lockRefusal = errorNumber;
}

void setSaveLockWait(int milliseconds)
{
    g_lockWait = milliseconds;
}

void setLockWaitNotice(std::function<void(bool)> notice)
{
    g_waitNotice = std::move(notice);
}

} // namespace platform

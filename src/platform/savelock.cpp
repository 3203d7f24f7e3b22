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
#include <pwd.h>
#include <string_view>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

using namespace fileops;

namespace {

int g_lockWait = 5000;
std::function<void(bool)> g_waitNotice;

// The lock of the saves into a folder: a file of the user's own that no one else may open.
constexpr char LockName[] = ".dremlin-lock";

// A process that holds a lock, as the system's table of locks tells it.
struct Holder {
    pid_t pid = 0;
    uid_t user = 0;
};

std::optional<Holder> holderOf(const struct stat& file)
{
    FILE* table = std::fopen("/proc/locks", "re");
    if (!table)
        return std::nullopt;
    std::optional<Holder> holder;
    char line[256];
    while (!holder && std::fgets(line, sizeof line, table)) {
        char kind[16] = {};
        int pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        // "1: FLOCK  ADVISORY  WRITE 1234 08:02:5678 0 EOF"; a waiting lock has "->" after the number.
        if (std::sscanf(line, "%*d: %15s %*s %*s %d %x:%x:%lu", kind, &pid, &major, &minor, &inode) != 5)
            continue;
        if (std::string_view(kind) != "FLOCK" || pid <= 0 || inode != file.st_ino || major != ::major(file.st_dev)
            || minor != ::minor(file.st_dev))
            continue;
        struct stat process {};
        const QByteArray proc = "/proc/" + QByteArray::number(pid);
        if (::stat(proc.constData(), &process) == 0)
            holder = Holder{pid, process.st_uid};
    }
    std::fclose(table);
    return holder;
}

QString userName(uid_t user)
{
    passwd entry {};
    passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(user);
}

struct Attempt {
    enum { Locked, Busy, Again, Failed } result = Failed;
    int fd = -1;
    bool lockFile = true; // the folder's lock file, or the save's own file
    bool notOurs = false; // a lock file of another user, which this one may not take
    struct stat file {};
};

QString lockShown(const FilePlace& place)
{
    return messagePath(place.folderShown() + u'\\' + QLatin1String(LockName), place.pathText());
}

Attempt tryLock(const FilePlace& place, QString* error)
{
    const uid_t me = ::geteuid();
    const int folder = place.folder();
    Attempt attempt;
    const auto failed = [&](const QString& reason) {
        fail(error, place.pathText(), reason);
        return attempt;
    };
    const QString notAFileThere = say("« %1 » occupe le nom du verrou des enregistrements et n'est pas un fichier : "
                                      "déplacez-le ou supprimez-le.",
                                      "“%1” takes the name of the saves' lock and is not a file: move it or delete it.")
                                      .arg(lockShown(place));
    // Made here, or there before: only a file this save made is given an owner or a mode,
    // since a name that was there may be another file's (a hard link planted in the folder).
    constexpr int Open = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    bool created = true;
    int fd = ::openat(folder, LockName, Open | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::openat(folder, LockName, Open);
        if (fd < 0 && errno == ENOENT) {
            attempt.result = Attempt::Again; // removed by the save that held it, just now
            return attempt;
        }
    }
    if (fd < 0) {
        const int errorNumber = errno;
        struct stat there {};
        const bool exists = ::fstatat(folder, LockName, &there, AT_SYMLINK_NOFOLLOW) == 0;
        if (exists && !S_ISREG(there.st_mode))
            return failed(notAFileThere);
        if (exists && errorNumber == EACCES) {
            attempt.result = Attempt::Busy;
            attempt.notOurs = true;
            attempt.file = there;
            return attempt;
        }
        const QString noLockFile = say("Le verrou des enregistrements « %1 » n'a pas pu être créé dans le dossier "
                                       "« %2 » : %3.",
                                       "The saves' lock “%1” could not be created in the folder “%2”: %3.")
                                       .arg(QLatin1String(LockName), place.folderShown(), systemErrorReason(errorNumber));
        if (exists || (errorNumber != EACCES && errorNumber != EPERM && errorNumber != EROFS) || !place.exists())
            return failed(noLockFile);
        // A folder that takes no new file has the save's files written in place: the file
        // itself is locked, as every save into it does.
        fd = ::openat(folder, place.name().constData(), Open);
        if (fd < 0)
            return failed(cannotBeRead(systemErrorReason(errno)));
        attempt.lockFile = false;
    }
    Fd opened(fd);
    if (::fstat(fd, &attempt.file) != 0)
        return failed(sentence(systemErrorReason(errno)));
    if (!S_ISREG(attempt.file.st_mode))
        return failed(attempt.lockFile ? notAFileThere : sentence(notAFile(attempt.file.st_mode)));
    if (attempt.lockFile) {
        const uid_t owner = attempt.file.st_uid;
        const uid_t folderOwner = place.folderInfo().st_uid;
        // Another user's file under the name could be locked by that user at any time.
        if (owner != me && !(me == 0 && owner == folderOwner)) {
            attempt.result = Attempt::Busy;
            attempt.notOurs = true;
            return attempt;
        }
        // An administrator's lock is the folder's user's, so that a killed save of theirs
        // never leaves the user a lock they cannot take.
        if (created && me == 0 && folderOwner != 0)
            (void)::fchown(fd, folderOwner, place.folderInfo().st_gid);
        // A user's own lock file that others may open is closed to them; the administrator
        // changes the mode of no file it did not make.
        if (!created && me != 0 && (attempt.file.st_mode & 077))
            (void)::fchmod(fd, 0600);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int errorNumber = errno;
        if (errorNumber == EWOULDBLOCK || errorNumber == EINTR) {
            attempt.result = errorNumber == EINTR ? Attempt::Again : Attempt::Busy;
            return attempt;
        }
        return failed(say("Le dossier « %1 » ne permet pas de verrouiller l'enregistrement : %2.",
                          "The folder “%1” allows no lock for the save: %2.")
                          .arg(place.folderShown(), systemErrorReason(errorNumber)));
    }
    // A save that ended removed its lock file, maybe while this one waited for it.
    struct stat now {};
    const QByteArray name = attempt.lockFile ? QByteArray(LockName) : place.name();
    if (::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, attempt.file)) {
        attempt.result = Attempt::Again;
        return attempt;
    }
    attempt.result = Attempt::Locked;
    attempt.fd = opened.release();
    return attempt;
}

// The refusal of a lock not had in time: who holds it, when that can be told.
QString busyReason(const FilePlace& place, const Attempt& attempt)
{
    const QString seconds = QString::number((g_lockWait + 999) / 1000);
    if (attempt.notOurs) {
        return say("Le verrou des enregistrements « %1 » appartient à l'utilisateur « %2 », pas à vous : il n'a pas "
                   "été libéré en %3 secondes. Réessayez plus tard, ou faites-le supprimer.",
                   "The saves' lock “%1” belongs to the user “%2”, not to you: it was not released within %3 "
                   "seconds. Try again later, or have it deleted.")
            .arg(lockShown(place), userName(attempt.file.st_uid), seconds);
    }
    const std::optional<Holder> holder = holderOf(attempt.file);
    const QString locked = attempt.lockFile ? lockShown(place) : messagePath(place.pathText());
    if (holder && holder->user != ::geteuid()) {
        return say("Un programme de l'utilisateur « %1 » (processus %2) tient « %3 » verrouillé depuis plus de %4 "
                   "secondes. Réessayez plus tard, ou demandez-lui de le libérer.",
                   "A program of the user “%1” (process %2) has held “%3” locked for more than %4 seconds. Try "
                   "again later, or ask them to release it.")
            .arg(userName(holder->user))
            .arg(holder->pid)
            .arg(locked, seconds);
    }
    if (!attempt.lockFile && !holder) {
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

qint64 milliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

SaveLock::~SaveLock()
{
    release();
}

void SaveLock::release()
{
    // Removed while still held: a save that waits for this file then finds its name gone
    // and makes a new one.
    for (const Held& held : m_held) {
        if (held.lockFile)
            ::unlinkat(held.folder, LockName, 0);
        ::close(held.fd);
        ::close(held.folder);
    }
    m_held.clear();
}

bool SaveLock::acquire(const QList<const FilePlace*>& places, QString* error)
{
    release();
    // Each folder once, in one order for every save, so that two saves never hold one each.
    QList<const FilePlace*> folders;
    for (const FilePlace* place : places) {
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
    bool waiting = false;
    const auto done = [&](bool locked) {
        if (waiting && g_waitNotice)
            g_waitNotice(false);
        if (!locked)
            release();
        return locked;
    };
    for (const FilePlace* place : folders) {
        for (;;) {
            const Attempt attempt = tryLock(*place, error);
            if (attempt.result == Attempt::Locked) {
                m_held.push_back({attempt.fd, duplicate(place->folder()), attempt.lockFile});
                break;
            }
            if (attempt.result == Attempt::Failed)
                return done(false);
            if (attempt.result == Attempt::Again)
                continue;
            if (milliseconds() - start >= g_lockWait) {
                fail(error, place->pathText(), busyReason(*place, attempt));
                return done(false);
            }
            if (!waiting && g_waitNotice)
                g_waitNotice(true);
            waiting = true;
            const timespec pause{0, 20 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    }
    return done(true);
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

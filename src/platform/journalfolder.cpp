#include "platform/journalfolder.h"

#include "platform/fileops.h"
#include "platform/messages.h"
#include "platform/ownhome.h"
#include "platform/paths.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace platform {

using namespace fileops;

namespace {

const QByteArray Unfinished = ".part";

// Where the journal folder is: a folder of the user's own as the system finds it (the
// environment's choice, links and all), and the folders below it, each opened without
// following a link and made when it is not there.
struct StateFolder {
    QByteArray base;
    QByteArrayList below;
    bool baseMayBeMade = false; // only $XDG_STATE_HOME is made when missing, from its nearest parent
    QByteArray path() const { return base + (base.endsWith('/') ? "" : "/") + below.join('/'); }
};

// An absolute path's names, "." and ".." resolved as text: they name nothing to be made.
QByteArrayList namesOf(const QByteArray& path)
{
    QByteArrayList names;
    for (const QByteArray& name : path.split('/')) {
        if (name == "..") {
            if (!names.isEmpty())
                names.removeLast();
        } else if (!name.isEmpty() && name != ".") {
            names.append(name);
        }
    }
    return names;
}

// The base opened (O_PATH); a missing base that may be made gives its nearest existing parent,
// the rest going below.
Fd openBase(StateFolder* folder)
{
    QByteArrayList names = namesOf(folder->base);
    for (;;) {
        const QByteArray path = '/' + names.join('/');
        Fd fd(::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (fd.ok() || errno != ENOENT || !folder->baseMayBeMade || names.isEmpty()) {
            folder->base = path;
            return fd;
        }
        folder->below.prepend(names.takeLast());
    }
}

// $XDG_STATE_HOME when it is the user's own, else the user's own home (see ownHome): an
// administrator's program run with a user's environment must make nothing of its own in that
// user's home, and a home that is not there is never made. Open when it is the user's own;
// found tells whether one was.
StateFolder chooseStateFolder(Fd* base, bool* found)
{
    StateFolder candidate;
    const auto own = [&](const QByteArray& path, const QByteArrayList& below, bool mayBeMade) {
        if (!path.startsWith('/'))
            return false;
        candidate = StateFolder{path, below, mayBeMade};
        *base = openBase(&candidate);
        struct stat info {};
        return base->ok() && ::fstat(base->get(), &info) == 0 && info.st_uid == ::geteuid();
    };
    const QByteArrayList inHome = {".local", "state", "dremlin"};
    *found = own(qgetenv("XDG_STATE_HOME"), {"dremlin"}, true) || own(ownHome(), inHome, false);
    if (!*found) {
        base->reset();
        if (candidate.base.isEmpty())
            return StateFolder{"~", inHome};
    }
    return candidate;
}

QString folderShown(const QByteArray& path)
{
    return fromSystemBytes(path);
}

// No folder of the user's own to keep anything in: the only remedy is one the user gives.
QString noOwnFolder(const QString& detail)
{
    return say("Aucun dossier qui vous appartienne n'a été trouvé pour y garder l'ancien texte%1. Faites que la "
               "variable d'environnement XDG_STATE_HOME ou HOME nomme un dossier à vous.",
               "No folder of your own was found to keep the old text in%1. Have the environment variable "
               "XDG_STATE_HOME or HOME name a folder of yours.")
        .arg(detail);
}

QString belongsTo(const QByteArray& path, uid_t owner)
{
    return say(" (« %1 » appartient à l'utilisateur « %2 »)", " (“%1” belongs to the user “%2”)")
        .arg(folderShown(path), userName(owner));
}

QString cannotOpen(const QByteArray& path, int errorNumber)
{
    return say("Le dossier « %1 » ne peut pas être ouvert : %2.", "The folder “%1” cannot be opened: %2.")
        .arg(folderShown(path), systemErrorReason(errorNumber));
}

} // namespace

QString journalFolderPath()
{
    Fd base;
    bool found = false;
    return fromSystemBytes(chooseStateFolder(&base, &found).path());
}

Fd openJournalFolder(bool create, QString* problem)
{
    Fd at;
    bool found = false;
    const StateFolder where = chooseStateFolder(&at, &found);
    QByteArray path = where.base;
    const auto refuse = [&](const QString& why) {
        if (problem)
            *problem = why;
        return Fd();
    };
    if (!found) {
        if (!create)
            return refuse(QString());
        struct stat info {};
        const bool someonesElse = ::stat(path.constData(), &info) == 0 && info.st_uid != ::geteuid();
        return refuse(noOwnFolder(someonesElse ? belongsTo(path, info.st_uid) : QString()));
    }
    for (qsizetype i = 0; i < where.below.size(); ++i) {
        const QByteArray& name = where.below[i];
        path += (path.endsWith('/') ? "" : "/") + name;
        const bool last = i + 1 == where.below.size();
        const int flags = (last ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        Fd next(::openat(at.get(), name.constData(), flags));
        if (!next.ok() && errno == ENOENT && create) {
            if (::mkdirat(at.get(), name.constData(), 0700) != 0 && errno != EEXIST)
                return refuse(say("Le dossier « %1 » ne peut pas être créé : %2.", "The folder “%1” cannot be made: %2.")
                                  .arg(folderShown(path), systemErrorReason(errno)));
            next = Fd(::openat(at.get(), name.constData(), flags));
        }
        if (!next.ok()) {
            if (errno == ENOENT)
                return refuse(QString());
            if (errno == ELOOP || errno == ENOTDIR)
                return refuse(say("« %1 » est un lien ou n'est pas un dossier : déplacez-le ou supprimez-le.",
                                  "“%1” is a link or not a folder: move it or delete it.")
                                  .arg(folderShown(path)));
            return refuse(cannotOpen(path, errno));
        }
        struct stat info {};
        if (::fstat(next.get(), &info) != 0)
            return refuse(sentence(systemErrorReason(errno)));
        if (info.st_uid != ::geteuid()) {
            // Only the program's own folder, inside the user's own state folder, is theirs to
            // have deleted; a folder above it that is not theirs leaves them no folder at all.
            if (!last)
                return refuse(noOwnFolder(belongsTo(path, info.st_uid)));
            return refuse(say("Le dossier « %1 » appartient à l'utilisateur « %2 » : faites-le supprimer.",
                              "The folder “%1” belongs to the user “%2”: have it deleted.")
                              .arg(folderShown(path), userName(info.st_uid)));
        }
        if (last && (info.st_mode & (S_IWGRP | S_IWOTH)))
            return refuse(say("D'autres utilisateurs peuvent écrire dans le dossier « %1 » : retirez-leur ce droit, "
                              "ou supprimez-le.",
                              "Other users may write in the folder “%1”: take that right from them, or delete it.")
                              .arg(folderShown(path)));
        at = std::move(next);
    }
    return at;
}

QString journalShown(const QByteArray& name)
{
    return journalFolderPath() + u'/' + fromSystemBytes(name);
}

bool HeldFile::keep(int folder, const QByteArray& name, const QList<QByteArrayView>& parts, bool synced)
{
    m_fd.reset();
    m_folder = Fd(folder);
    // Written under a name of its own and renamed whole: it is never found half-written. A
    // start removes what a killed save left under such a name, the file taken first: the
    // name must still lead to this one once it is held.
    const QByteArray unfinished = name + Unfinished;
    Fd fd;
    for (int attempt = 0; attempt < 8; ++attempt) {
        fd = Fd(::openat(folder, unfinished.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.ok())
            runSaveStep(SaveStep::HalfMade);
        struct stat made {};
        if (!fd.ok()
            || (::flock(fd.get(), LOCK_EX) == 0 && ::fstat(fd.get(), &made) == 0
                && nameLeadsTo(folder, unfinished.constData(), made))) {
            if (fd.ok())
                markAsSaveLock(fd.get());
            break;
        }
        fd.reset();
        errno = ENOENT;
    }
    QList<FilePart> pieces;
    for (const QByteArrayView part : parts)
        pieces.append(FilePart(part));
    bool named = false;
    const bool written = fd.ok() && writeAll(fd.get(), pieces, false)
                         && (!synced || syncFile(fd.get()))
                         && (named = ::renameat(folder, unfinished.constData(), folder, name.constData()) == 0)
                         && (!synced || ::fsync(folder) == 0);
    if (!written) {
        const int errorNumber = errno;
        if (fd.ok())
            ::unlinkat(folder, (named ? name : unfinished).constData(), 0);
        m_folder.reset();
        errno = errorNumber;
        return false;
    }
    m_fd = std::move(fd);
    m_name = name;
    return true;
}

bool HeldFile::sync()
{
    return m_fd.ok() && syncFile(m_fd.get()) && ::fsync(m_folder.get()) == 0;
}

void HeldFile::remove()
{
    if (m_fd.ok())
        ::unlinkat(m_folder.get(), m_name.constData(), 0);
    m_fd.reset();
    m_folder.reset();
}

void removeHalfMade(int folder, const QByteArrayList& names)
{
    for (const QByteArray& name : names) {
        if (!name.endsWith(Unfinished))
            continue;
        LeftBehind left = openLeftBehind(folder, name);
        if (left.ok() && !left.held && takeLeftBehind(folder, name, left) == Take::Taken)
            ::unlinkat(folder, name.constData(), 0);
    }
}

LeftBehind openLeftBehind(int folder, const QByteArray& name, const Deadline* wait)
{
    LeftBehind file;
    file.fd = Fd(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.fd.ok() || ::fstat(file.fd.get(), &file.info) != 0 || !S_ISREG(file.info.st_mode)
        || file.info.st_uid != ::geteuid() || file.info.st_nlink != 1)
        return {};
    // A look, not a hold: the lock of its file comes first. An exclusive try, which a shared
    // holder blocks too, and let go at once.
    file.held = ::flock(file.fd.get(), LOCK_EX | LOCK_NB) != 0;
    if (!file.held)
        ::flock(file.fd.get(), LOCK_UN);
    if (file.held && wait) {
        file.held = takeLeftBehind(folder, name, file, wait) == Take::Held;
    }
    return file;
}

Take takeLeftBehind(int folder, const QByteArray& name, LeftBehind& file, const Deadline* wait)
{
    const auto lock = [&] { return ::flock(file.fd.get(), LOCK_EX | LOCK_NB) == 0; };
    if (!file.taken && !(wait ? waitUntil(lock, *wait) : lock()))
        return nameLeadsTo(folder, name.constData(), file.info) ? Take::Held : Take::Gone;
    if (!file.taken)
        markAsSaveLock(file.fd.get());
    file.taken = true;
    return nameLeadsTo(folder, name.constData(), file.info) ? Take::Taken : Take::Gone;
}

QByteArray randomName(const QByteArray& suffix)
{
    return QByteArray::number(QRandomGenerator::system()->generate64(), 36) + suffix;
}

QByteArray encodedName(const QByteArray& bytes)
{
    return bytes.toPercentEncoding("/\\ ");
}

std::optional<QByteArrayList> valuesOf(QByteArrayView lines, const QByteArrayList& keys, bool repeat)
{
    QByteArrayList values;
    const QByteArrayList split = lines.toByteArray().split('\n');
    if (split.size() % keys.size() != 0 || (!repeat && split.size() != keys.size()))
        return std::nullopt;
    for (qsizetype i = 0; i < split.size(); ++i) {
        const QByteArray key = keys[i % keys.size()] + ": ";
        if (!split[i].startsWith(key))
            return std::nullopt;
        values.append(split[i].mid(key.size()));
    }
    return values;
}

bool readAt(int fd, qint64 offset, qint64 size, QByteArray* bytes)
{
    bytes->resize(qsizetype(size));
    qsizetype done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::pread(fd, bytes->data() + done, size_t(bytes->size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = 0;
            return false;
        }
        done += n;
    }
    return true;
}

QByteArray identityAt(int folder, const QByteArray& name, const struct stat& expected)
{
    struct statx info {};
    const int flags = name.isEmpty() ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW;
    if (::statx(folder, name.constData(), flags, STATX_INO | STATX_BTIME, &info) != 0
        || makedev(info.stx_dev_major, info.stx_dev_minor) != expected.st_dev || info.stx_ino != expected.st_ino)
        return {};
    const bool born = info.stx_mask & STATX_BTIME;
    return QByteArray::number(quint64(expected.st_dev)) + ' ' + QByteArray::number(quint64(expected.st_ino)) + ' '
           + QByteArray::number(born ? qint64(info.stx_btime.tv_sec) : 0) + '.'
           + QByteArray::number(born ? info.stx_btime.tv_nsec : 0);
}

QByteArray identityAt(int folder, const QByteArray& name)
{
    struct stat info {};
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? identityAt(folder, name, info)
                                                                              : QByteArray();
}

} // namespace platform

#include "platform/fileops.h"

#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/saverecord.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

using namespace fileops;

namespace {

qint64 g_writeFailureAfter = -1;

// The largest write asked of the system in one call.
constexpr qint64 MaxCall = qint64(1) << 30;

// Writes a run of parts held in memory, a few calls for many parts; written counts the bytes
// of the whole file so far, against the simulated full disk's limit.
bool writeBytes(int fd, QList<QByteArrayView> parts, qint64& written, qint64 limit)
{
    constexpr int MaxVectors = 64;
    qsizetype first = 0;
    for (;;) {
        while (first < parts.size() && parts[first].isEmpty())
            ++first;
        if (first == parts.size())
            return true;
        if (written >= limit) {
            errno = ENOSPC;
            return false;
        }
        iovec vectors[MaxVectors];
        int count = 0;
        qint64 budget = std::min(limit - written, MaxCall);
        for (qsizetype i = first; i < parts.size() && count < MaxVectors && budget > 0; ++i) {
            const qint64 size = std::min<qint64>(parts[i].size(), budget);
            if (size == 0)
                continue;
            vectors[count++] = {const_cast<char*>(parts[i].data()), size_t(size)};
            budget -= size;
        }
        const ssize_t n = ::writev(fd, vectors, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        written += n;
        for (qint64 left = n; left > 0;) {
            QByteArrayView& part = parts[first];
            if (left >= part.size()) {
                left -= part.size();
                ++first;
            } else {
                part = part.sliced(left);
                left = 0;
            }
        }
    }
}

// Copies a range of another file: within the system where it can copy from file to file,
// through a small buffer where it cannot (another disk, a file system without the call).
bool copyRange(int fd, const FilePart& part, qint64& written, qint64 limit)
{
    bool withinSystem = true;
    for (qint64 done = 0; done < part.size;) {
        if (written >= limit) {
            errno = ENOSPC;
            return false;
        }
        // A large range goes in steps, the disk starting on each while the next is copied.
        constexpr qint64 Step = 512 * 1024;
        const qint64 chunk = std::min({part.size - done, limit - written, Step});
        ssize_t n = 0;
        if (withinSystem) {
            loff_t from = part.offset + done;
            n = ::copy_file_range(part.fd, &from, fd, nullptr, size_t(chunk), 0);
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                withinSystem = false;
                continue;
            }
            if (n > 0)
                (void)::sync_file_range(fd, written, n, SYNC_FILE_RANGE_WRITE);
        } else {
            char buffer[64 * 1024];
            n = ::pread(part.fd, buffer, size_t(std::min<qint64>(chunk, sizeof buffer)), part.offset + done);
            if (n > 0) {
                if (!writeBytes(fd, {QByteArrayView(buffer, n)}, written, limit))
                    return false;
                done += n;
                continue;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The file came to an end before the range: it was cut while it was being saved.
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
        written += n;
    }
    return true;
}

} // namespace

namespace fileops {

// The simulated full disk writes what it allows through the same calls and then fails as the
// system would. Putting old bytes back where they were needs no new space, so that write is
// never made to fail.
bool writeAll(int fd, const QList<FilePart>& parts, bool mayFailSimulated)
{
    const qint64 limit = mayFailSimulated && g_writeFailureAfter >= 0 ? g_writeFailureAfter
                                                                      : std::numeric_limits<qint64>::max();
    qint64 written = 0;
    for (qsizetype first = 0; first < parts.size();) {
        if (parts[first].fd >= 0) {
            if (!copyRange(fd, parts[first], written, limit))
                return false;
            ++first;
            continue;
        }
        QList<QByteArrayView> run;
        for (; first < parts.size() && parts[first].fd < 0; ++first)
            run.append(parts[first].bytes);
        if (!writeBytes(fd, run, written, limit))
            return false;
    }
    return true;
}

// fsync is not offered everywhere (some network and user-space file systems): that is no
// failure of the write.
bool syncFile(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

} // namespace fileops

namespace {

std::function<void(int)> g_newFileHook;
std::function<void(int)> g_newFileMadeHook;
bool g_unnamedFiles = true;

constexpr char AccessList[] = "system.posix_acl_access";

// An access list as the system stores it, read by get (a getxattr of it): empty when the
// file has none (or its file system keeps none), nullopt when it cannot be read.
template<typename Get>
std::optional<QByteArray> readAccessList(Get get)
{
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return errno == ENODATA || errno == ENOTSUP ? std::optional(QByteArray()) : std::nullopt;
        QByteArray list(size, Qt::Uninitialized);
        const ssize_t got = get(list.data(), size_t(list.size()));
        if (got == size)
            return list;
        if (got >= 0 || errno != ERANGE)
            return std::nullopt; // changed meanwhile and then some, or unreadable
    }
}

// A file's access list through any descriptor of it, one that only names it included.
std::optional<QByteArray> accessListOf(int fd)
{
    // Through /proc: the attributes of a descriptor that only names its file cannot be read
    // through the descriptor itself.
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(fd);
    return readAccessList([&](void* list, size_t size) { return ::getxattr(path.constData(), AccessList, list, size); });
}

// The same through a descriptor open for reading or writing, /proc or not.
std::optional<QByteArray> accessListOfOpen(int fd)
{
    return readAccessList([&](void* list, size_t size) { return ::fgetxattr(fd, AccessList, list, size); });
}

// A file with no name in the folder, or -1 with errno set; the errors of a file system that
// makes no such file are those unnamedRefused knows.
int makeUnnamed(int folder, mode_t mode)
{
    if (!g_unnamedFiles) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

bool unnamedRefused(int errorNumber)
{
    return errorNumber == EOPNOTSUPP || errorNumber == EISDIR || errorNumber == EINVAL;
}

// Whether a file made with no name in the folder can be given one later (see giveName):
// through /proc by anyone, through the descriptor alone only with the right to look into any
// folder. Asked before the file is made: one that could not be named later is made with a
// name from the start, and so 0600 until it has its rights.
bool unnamedCanBeNamed(int folder)
{
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(folder);
    struct stat throughProc {}, direct {};
    if (::stat(path.constData(), &throughProc) == 0 && ::fstat(folder, &direct) == 0 && sameFile(throughProc, direct))
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3]{};
    return ::syscall(SYS_capget, &header, capabilities) == 0
           && (capabilities[CAP_TO_INDEX(CAP_DAC_READ_SEARCH)].effective & CAP_TO_MASK(CAP_DAC_READ_SEARCH));
}

struct Rights {
    mode_t mode;
    QByteArray list; // empty: none
};

// An empty file made to learn what any new file of this user gets in the folder: the umask, or
// the folder's default access list, as the system itself applies them, so that nothing hangs on
// /proc and the umask is never changed (umask() would, for a moment, for every thread). Made
// with no name where the file system allows it; else under a name, and removed when it goes.
struct Probe {
    int folder = -1;
    Fd fd;
    struct stat info {};
    QByteArray name; // where it is, when it has a name

    ~Probe()
    {
        // Only the file made here goes: anything under the name since is another program's.
        if (!name.isEmpty() && nameLeadsTo(folder, name.constData(), info))
            ::unlinkat(folder, name.constData(), 0);
    }
    // Nothing is made over a file found under the name: errno is then EEXIST.
    bool make(int in, const QByteArray& named)
    {
        folder = in;
        fd = Fd(makeUnnamed(folder, 0666));
        if (!fd.ok() && unnamedRefused(errno)) {
            fd = Fd(::openat(folder, named.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (fd.ok())
                name = named;
        }
        return fd.ok() && ::fstat(fd.get(), &info) == 0;
    }
    std::optional<Rights> rights() const
    {
        std::optional<QByteArray> list = accessListOfOpen(fd.get());
        return list ? std::optional(Rights{mode_t(info.st_mode & 07777), std::move(*list)}) : std::nullopt;
    }
};

// Gives a file a second name in its folder in place of its first, never over a file found
// there (errno EEXIST).
bool renameNoReplace(int folder, const char* from, const char* to)
{
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a second name can be given only where none is.
    if (::linkat(folder, from, folder, to, 0) != 0)
        return false;
    ::unlinkat(folder, from, 0);
    return true;
}

// The new file given this mode and this access list, or none: one the folder hands down to
// new files could let in someone the file must keep out. The list goes first: a mode given
// first would widen the mask of the list handed down, for a moment, to someone it names.
bool giveRights(int fd, const Rights& rights)
{
    const bool listed = rights.list.isEmpty()
                            ? ::fremovexattr(fd, AccessList) == 0 || errno == ENODATA || errno == ENOTSUP
                            : ::fsetxattr(fd, AccessList, rights.list.constData(), size_t(rights.list.size()), 0) == 0;
    struct stat now {};
    if (!listed || ::fchmod(fd, rights.mode) != 0 || ::fstat(fd, &now) != 0)
        return false;
    if ((now.st_mode & 07777) != rights.mode) {
        errno = EPERM; // a mode the system would not keep (a set-group bit it cleared)
        return false;
    }
    return true;
}

// The new file made, as it will stay, before its first byte: the old file's owner, group,
// access list and mode. False when it cannot be all of these: a rename would then change who
// may read or write the file.
bool takeOver(int fd, const OpenedFile& old)
{
    const struct stat& was = old.info;
    struct stat now {};
    if (::fstat(fd, &now) != 0 || ((now.st_uid != was.st_uid || now.st_gid != was.st_gid)
                                   && ::fchown(fd, was.st_uid, was.st_gid) != 0))
        return false;
    const std::optional<QByteArray> list = accessListOf(old.fd.get());
    return list && giveRights(fd, {mode_t(was.st_mode & 07777), *list}) && ::fstat(fd, &now) == 0
           && now.st_uid == was.st_uid && now.st_gid == was.st_gid;
}

} // namespace

void setNewFileHook(std::function<void(int fd)> hook)
{
    g_newFileHook = std::move(hook);
}

void setNewFileMadeHook(std::function<void(int fd)> hook)
{
    g_newFileMadeHook = std::move(hook);
}

void setUnnamedFiles(bool allowed)
{
    g_unnamedFiles = allowed;
}

FileReplacement::~FileReplacement()
{
    discard();
    finish();
}

void FileReplacement::finish()
{
    // Only the very file this replacement put aside: anything that came under the name since
    // is another program's.
    if (m_oldAside && nameLeadsTo(m_folder.get(), m_temporary.constData(), m_replaced))
        ::unlinkat(m_folder.get(), m_temporary.constData(), 0);
    m_oldAside = false;
}

bool FileReplacement::restore(QString* reason)
{
    if (!m_oldAside)
        return false;
    const int folder = m_folder.get();
    const char* temporary = m_temporary.constData();
    const char* name = m_name.constData();
    // Traded back only while the name still leads to the new file: another program's file
    // that came meanwhile stays where it is.
    if (!nameLeadsTo(folder, name, m_placed)) {
        *reason = movedDuringSave();
        return false;
    }
    if (::renameat2(folder, temporary, folder, name, RENAME_EXCHANGE) != 0) {
        *reason = systemErrorReason(errno);
        return false;
    }
    m_oldAside = false;
    m_placedUnder = false;
    if (nameLeadsTo(folder, temporary, m_placed))
        ::unlinkat(folder, temporary, 0);
    return true;
}

void FileReplacement::discard()
{
    // A named new file not yet in place goes, while its name still leads to it.
    const char* named = (m_madeAs.isEmpty() ? m_temporary : m_madeAs).constData();
    if (m_pending && m_named && nameLeadsTo(m_folder.get(), named, m_placed))
        ::unlinkat(m_folder.get(), named, 0);
    m_fd.reset();
    m_pending = false;
    m_named = false;
    m_madeAs.clear();
}

bool FileReplacement::write(const FilePlace& place, const QList<FilePart>& parts, QString* error, SaveRecord* record)
{
    discard();
    finish();
    m_mustWriteInPlace = false;
    m_placedUnder = false;
    if (!checkReplaceFile(place, error))
        return false;
    const QString& pathText = place.pathText();
    m_folder = Fd(duplicate(place.folder()));
    m_pathText = pathText;
    m_name = place.name();
    m_temporary = m_name + ".dremlin-new";
    // The error number is taken right after the call that failed, before anything else can
    // change it; the new file goes with the failure.
    const auto failed = [&](int errorNumber, const QString& what) {
        discard();
        if (error)
            *error = fileErrorMessage(pathText, say("%1 : %2.", "%1: %2.").arg(what, systemErrorReason(errorNumber)));
        return false;
    };
    if (!m_folder.ok())
        return failed(errno, say("Le dossier ne peut pas être ouvert", "The folder cannot be opened"));

    // Whatever is under a name the save makes a file under is not this save's: what an
    // interrupted save of the program left there is cleared before any save begins, so it is
    // told, never removed.
    const auto occupied = [&](const QByteArray& name, const struct stat& there) {
        discard();
        return fail(error, pathText,
                    say("« %1 » occupe le nom du fichier temporaire de l'enregistrement ; il appartient à "
                        "l'utilisateur « %2 ». Il peut rester d'un enregistrement interrompu : reprenez-y ce dont "
                        "vous avez besoin, puis %3.",
                        "“%1” takes the name of the save's temporary file; it belongs to the user “%2”. It may be "
                        "left over from an interrupted save: take what you need from it, then %3.")
                        .arg(messagePath(place.folderShown() + u'\\' + fromSystemBytes(name), pathText),
                             userName(there.st_uid), moveOrDelete(place, there)));
    };
    struct stat there {};
    if (::fstatat(m_folder.get(), m_temporary.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
        return occupied(m_temporary, there);

    // The file to be replaced must still be the one checked, and a name that had no file must
    // still have none: the commit puts the new file only in the place of that one.
    const OpenedFile old = place.openChecked(FilePlace::Access::Look);
    if (old.moved)
        return fail(error, pathText, movedDuringSave());
    if (!old.ok() && !old.why.isEmpty())
        return fail(error, pathText, sentence(old.why));
    m_replaces = old.ok();
    m_replaced = old.info;

    // Made with no name where the file system allows it, and where it can be named later: no
    // one can open it by a name before it is whole, and a crash leaves nothing behind. A file
    // that replaces none is made with the mode any new file gets, and the system applies the
    // umask or the folder's default access list itself; having no name, it cannot be opened
    // by anyone meanwhile.
    const bool nameable = unnamedCanBeNamed(m_folder.get());
    int fd = nameable ? makeUnnamed(m_folder.get(), m_replaces ? 0600 : 0666) : -1;
    // Named from the start where it could not be named later, or where none is made without one.
    m_named = !nameable || (fd < 0 && unnamedRefused(errno));
    const QString notMade = say("Le fichier temporaire « %1 » n'a pas pu être créé dans le dossier « %2 »",
                                "The temporary file “%1” could not be created in the folder “%2”")
                                .arg(fromSystemBytes(m_temporary), place.folderShown());
    const QString noRights = say("Le nouveau fichier ne peut pas recevoir les droits d'un nouveau fichier de ce dossier",
                                 "The new file cannot be given the permissions of a new file in this folder");
    // A file in the way of a name the save gives is told, never removed.
    const auto inTheWay = [&](const QByteArray& name, int errorNumber, const QString& what) {
        if (errorNumber == EEXIST && ::fstatat(m_folder.get(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
            return occupied(name, there);
        return failed(errorNumber, what);
    };
    // A file made with a name is made first under one that only the save's record knows, given
    // there before the file is made, and takes a name anyone may know only once the record says
    // which file it is: whatever a save cut off leaves is then provably its own, and goes (see
    // SaveRecord::making). Without a record it is made under its temporary name at once.
    SavedFile made;
    if (m_named && record) {
        const QByteArray word = randomName({});
        made.place = &place;
        made.temporaryName = m_temporary;
        made.madeAs = m_temporary + '.' + word;
        made.probeMadeAs = m_replaces ? QByteArray() : m_name + ".dremlin-mode." + word;
        made.made = false;
        if (record->making(made))
            m_madeAs = made.madeAs;
    }
    if (m_named) {
        const QByteArray& named = m_madeAs.isEmpty() ? m_temporary : m_madeAs;
        fd = ::openat(m_folder.get(), named.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        const int errorNumber = errno;
        m_named = false;
        m_madeAs.clear();
        m_mustWriteInPlace = m_replaces && (errorNumber == EACCES || errorNumber == EPERM);
        return failed(errorNumber, notMade);
    }
    m_fd = Fd(fd);
    m_pending = true;
    if (g_newFileMadeHook)
        g_newFileMadeHook(fd);
    if (::fstat(fd, &m_placed) != 0)
        return failed(errno, say("Le fichier temporaire ne peut pas être examiné", "The temporary file cannot be examined"));
    {
        // The administrator's first file in a user's folder is that user's, as the save's lock
        // file there is: the user saves over it later. A change of owner leaves its mode and
        // access list.
        const struct stat& folderInfo = place.folderInfo();
        if (!m_replaces && ::geteuid() == 0 && folderInfo.st_uid != 0)
            (void)::fchown(fd, folderInfo.st_uid, folderInfo.st_gid);
        // A new file made with a name is made 0600: it takes what any new file gets here, as an
        // empty file made beside it shows.
        const QByteArray probeName = m_name + ".dremlin-mode";
        Probe probe;
        if (!m_replaces && m_named) {
            if (!probe.make(m_folder.get(), m_madeAs.isEmpty() ? probeName : made.probeMadeAs))
                return inTheWay(probeName, errno, noRights);
            if (!probe.name.isEmpty())
                runSaveStep(SaveStep::ProbeMade);
        }
        if (!m_madeAs.isEmpty()) {
            made.made = true;
            made.newFile = m_placed;
            made.unnamed = fd;
            made.probe = probe.name.isEmpty() ? -1 : probe.fd.get();
            made.probeFile = probe.info;
            if (probe.name.isEmpty())
                made.probeMadeAs.clear();
            if (!record->making(made)) {
                const int errorNumber = errno;
                return failed(errorNumber, say("L'enregistrement n'a pas pu être noté dans « %1 »",
                                               "The save could not be recorded in “%1”")
                                               .arg(journalFolderPath()));
            }
            if (!renameNoReplace(m_folder.get(), m_madeAs.constData(), m_temporary.constData()))
                return inTheWay(m_temporary, errno, notMade);
            m_madeAs.clear();
            if (!probe.name.isEmpty()) {
                if (!renameNoReplace(m_folder.get(), probe.name.constData(), probeName.constData()))
                    return inTheWay(probeName, errno, noRights);
                probe.name = probeName;
            }
            runSaveStep(SaveStep::NewFileNamed);
        }
        // An administrator's save must not take a user's settings away from them, nor a user's
        // save give a group's file to that user alone: where the new file cannot be what the old
        // one was, the old one is written where it is.
        if (m_replaces && !takeOver(fd, old)) {
            discard();
            m_mustWriteInPlace = true;
            return fail(error, pathText,
                        say("Le nouveau fichier ne peut pas recevoir le propriétaire, le groupe ou les droits de l'ancien.",
                            "The new file cannot be given the old one's owner, group or permissions."));
        }
        if (!m_replaces && m_named) {
            const std::optional<Rights> rights = probe.rights();
            if (!rights || !giveRights(fd, *rights))
                return failed(errno, noRights);
        }
    }
    if (g_newFileHook)
        g_newFileHook(fd);

    const bool written = writeAll(fd, parts);
    const int errorNumber = errno;
    if (!written)
        return failed(errorNumber, say("L'écriture a échoué", "Writing failed"));
    // The disk starts on this file now, while the caller writes its next one.
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    m_synced = false;
    return true;
}

bool FileReplacement::sync(QString* error)
{
    if (!m_pending || m_synced)
        return m_pending;
    const auto failed = [&](int errorNumber, const QString& what) {
        discard();
        if (error)
            *error = fileErrorMessage(m_pathText, say("%1 : %2.", "%1: %2.").arg(what, systemErrorReason(errorNumber)));
        return false;
    };
    if (!syncFile(m_fd.get()))
        return failed(errno, say("L'écriture sur le disque n'a pas pu être achevée",
                                 "Writing to the disk could not be completed"));
    // A named file is closed now, for the error only the close may report; one with no name
    // stays open until it is given one.
    if (m_named && ::close(m_fd.release()) != 0 && errno != EINTR)
        return failed(errno, say("L'écriture sur le disque n'a pas pu être achevée",
                                 "Writing to the disk could not be completed"));
    m_synced = true;
    return true;
}

bool FileReplacement::name(QString* error)
{
    if (!m_pending || !m_synced || m_named)
        return m_pending && m_synced;
    if (!giveName(m_temporary.constData())) {
        const int errorNumber = errno;
        discard();
        return fail(error, m_pathText,
                    say("Le fichier temporaire « %1 » n'a pas pu être nommé : %2.",
                        "The temporary file “%1” could not be named: %2.")
                        .arg(fromSystemBytes(m_temporary), systemErrorReason(errorNumber)));
    }
    m_named = true;
    m_fd.reset();
    return true;
}

bool FileReplacement::prepare(const FilePlace& place, const QList<FilePart>& parts, QString* error)
{
    return write(place, parts, error) && sync(error) && name(error);
}

bool FileReplacement::giveName(const char* name)
{
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(m_fd.get());
    if (::linkat(AT_FDCWD, path.constData(), m_folder.get(), name, AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Without /proc, the administrator may still name it through the descriptor itself.
    return errno == ENOENT && ::linkat(m_fd.get(), "", m_folder.get(), name, AT_EMPTY_PATH) == 0;
}

bool FileReplacement::commit(QString* error)
{
    if (!name(error))
        return false;
    const auto refused = [&](int errorNumber) {
        discard();
        return fail(error, m_pathText,
                    say("Le fichier n'a pas pu être remplacé : %1.", "The file could not be replaced: %1.")
                        .arg(systemErrorReason(errorNumber)));
    };
    const auto moved = [&] {
        discard();
        return fail(error, m_pathText, movedDuringSave());
    };
    const auto placed = [&] {
        m_pending = false;
        m_placedUnder = true;
        return true;
    };
    const int folder = m_folder.get();
    const char* temporary = m_temporary.constData();
    const char* name = m_name.constData();
    if (!m_replaces) {
        if (!renameNoReplace(folder, temporary, name))
            return errno == EEXIST ? moved() : refused(errno);
        return placed();
    }
    // The new file and the name trade places in one step; what then holds the temporary name
    // must be the file built on, or they trade back: another program's file under the name is
    // never replaced, even when it comes between a look at the name and the rename.
    if (::renameat2(folder, temporary, folder, name, RENAME_EXCHANGE) == 0) {
        if (nameLeadsTo(folder, temporary, m_replaced)) {
            // The old file stays under the temporary name until the save is done with it, so
            // that a save that fails further on can put it back in one step.
            m_oldAside = true;
            return placed();
        }
        if (::renameat2(folder, temporary, folder, name, RENAME_EXCHANGE) != 0) {
            // Another program's file stays under the temporary name, beside the new file: the
            // new file is in place, and the message says where the other one is.
            placed();
            return fail(error, m_pathText,
                        movedDuringSave() + u' '
                            + say("Le fichier trouvé à sa place a été mis de côté sous le nom « %1 ».",
                                  "The file found in its place was put aside as “%1”.")
                                  .arg(fromSystemBytes(m_temporary)));
        }
        return moved();
    }
    const int errorNumber = errno;
    if (errorNumber == ENOENT)
        return moved();
    if (errorNumber != EINVAL && errorNumber != ENOSYS)
        return refused(errorNumber);
    // A file system that cannot trade two names: the name is looked at right before the rename.
    if (!nameLeadsTo(folder, name, m_replaced))
        return moved();
    if (::renameat(folder, temporary, folder, name) != 0)
        return refused(errno);
    return placed();
}

void syncFolder(const FilePlace& place)
{
    if (!place.found())
        return;
    const Fd folder(::openat(place.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.ok()) {
        (void)::fsync(folder.get());
        return;
    }
    // A folder its user may enter but not list cannot be opened to be synced: its file
    // system is, through the file, or every file system when even that cannot be opened.
    const OpenedFile file = place.openCurrent(FilePlace::Access::Read);
    if (!file.ok() || ::syncfs(file.fd.get()) != 0)
        ::sync();
}

bool replaceFile(const QString& pathText, const QByteArray& bytes, QString* error)
{
    return replaceFile(pathText, QList<FilePart>{bytes}, error);
}

bool replaceFile(const QString& pathText, const QList<FilePart>& parts, QString* error)
{
    const FilePlace place = FilePlace::find(pathText);
    if (!checkReplaceFile(place, error))
        return false;
    runCheckedHook();
    return replaceFile(place, parts, error);
}

bool replaceFile(const FilePlace& place, const QList<FilePart>& parts, QString* error)
{
    FileReplacement replacement;
    if (!replacement.prepare(place, parts, error) || !replacement.commit(error))
        return false;
    syncFolder(place);
    return true;
}

void simulateWriteFailure(qint64 afterBytes)
{
    g_writeFailureAfter = afterBytes;
}

} // namespace platform

#include "platform/fileops.h"

#include "platform/messages.h"
#include "platform/paths.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/uio.h>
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

FileReplacement::~FileReplacement()
{
    discard();
    finish();
    if (m_folder >= 0)
        ::close(m_folder);
}

void FileReplacement::finish()
{
    if (m_oldAside)
        ::unlinkat(m_folder, m_temporary.constData(), 0);
    m_oldAside = false;
}

bool FileReplacement::restore(QString* reason)
{
    if (!m_oldAside)
        return false;
    const char* temporary = m_temporary.constData();
    const char* name = m_name.constData();
    // Traded back only while the name still leads to the new file: another program's file
    // that came meanwhile stays where it is.
    struct stat now {};
    if (::fstatat(m_folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, m_placed)) {
        *reason = movedDuringSave();
        return false;
    }
    if (::renameat2(m_folder, temporary, m_folder, name, RENAME_EXCHANGE) != 0) {
        *reason = systemErrorReason(errno);
        return false;
    }
    m_oldAside = false;
    struct stat aside {};
    if (::fstatat(m_folder, temporary, &aside, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(aside, m_placed))
        ::unlinkat(m_folder, temporary, 0);
    return true;
}

void FileReplacement::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_pending)
        ::unlinkat(m_folder, m_temporary.constData(), 0);
    m_pending = false;
}

bool FileReplacement::write(const FilePlace& place, const QList<FilePart>& parts, QString* error)
{
    discard();
    finish();
    m_newFileRefused = false;
    if (!checkReplaceFile(place, error))
        return false;
    const QString& pathText = place.pathText();
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = duplicate(place.folder());
    m_pathText = pathText;
    m_name = place.name();
    m_temporary = m_name + ".dremlin-new";
    const QString temporaryShown = QFile::decodeName(m_temporary);
    // The error number is taken right after the call that failed, before anything else can
    // change it; the temporary file goes with the failure.
    const auto failed = [&](int errorNumber, const QString& what) {
        discard();
        if (error)
            *error = fileErrorMessage(pathText, say("%1 : %2.", "%1: %2.").arg(what, systemErrorReason(errorNumber)));
        return false;
    };
    if (m_folder < 0)
        return failed(errno, say("Le dossier ne peut pas être ouvert", "The folder cannot be opened"));

    // A file of that name is what a crash left of an earlier save of this file; anything
    // else under the name is not ours and stays.
    struct stat leftover {};
    if (::fstatat(m_folder, m_temporary.constData(), &leftover, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(leftover.st_mode)) {
            return fail(error, pathText,
                        say("« %1 » occupe le nom du fichier temporaire de l'enregistrement et "
                            "n'est pas un fichier : déplacez-le ou supprimez-le.",
                            "“%1” takes the name of the save's temporary file and is not a file: "
                            "move it or delete it.")
                            .arg(temporaryShown));
        }
        if (::unlinkat(m_folder, m_temporary.constData(), 0) != 0) {
            const int errorNumber = errno;
            return failed(errorNumber, say("L'ancien fichier temporaire « %1 » n'a pas pu être supprimé",
                                           "The old temporary file “%1” could not be deleted")
                                           .arg(temporaryShown));
        }
    }

    const int fd = ::openat(m_folder, m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int errorNumber = errno;
        m_newFileRefused = errorNumber == EACCES || errorNumber == EPERM;
        return failed(errorNumber, say("Le fichier temporaire « %1 » n'a pas pu être créé dans le dossier « %2 »",
                                       "The temporary file “%1” could not be created in the folder “%2”")
                                       .arg(temporaryShown, place.folderShown()));
    }
    m_pending = true;

    // The file to be replaced must still be the one checked, and a name that had no file must
    // still have none: the commit puts the new file only in the place of that one.
    struct stat old {};
    const bool oldThere = ::fstatat(m_folder, m_name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (oldThere != place.exists() || (oldThere && (!S_ISREG(old.st_mode) || !sameFile(old, place.info())))) {
        ::close(fd);
        m_fd = -1;
        discard();
        return fail(error, pathText, movedDuringSave());
    }
    m_replaces = oldThere;
    m_replaced = old;
    // The new file is the old one's: an administrator's save must not take a user's
    // settings away from them. Without the right to give a file away, the group alone
    // may still be kept; failing both, the file is the saver's, as any new file.
    struct stat created {};
    if (::fstat(fd, &created) != 0) {
        const int errorNumber = errno;
        ::close(fd);
        return failed(errorNumber, say("Le fichier temporaire ne peut pas être examiné", "The temporary file cannot be examined"));
    }
    m_placed = created;
    if (oldThere) {
        if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), old.st_gid);
        (void)::fchmod(fd, old.st_mode & 07777);
    }

    const bool written = writeAll(fd, parts);
    const int errorNumber = errno;
    if (!written) {
        ::close(fd);
        return failed(errorNumber, say("L'écriture a échoué", "Writing failed"));
    }
    // The disk starts on this file now, while the caller writes its next one.
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    m_fd = fd;
    return true;
}

bool FileReplacement::sync(QString* error)
{
    if (!m_pending || m_fd < 0)
        return m_pending;
    const bool synced = syncFile(m_fd);
    int errorNumber = errno;
    const bool closed = ::close(m_fd) == 0 || errno == EINTR;
    m_fd = -1;
    if (synced && !closed)
        errorNumber = errno;
    if (synced && closed)
        return true;
    discard();
    if (error)
        *error = fileErrorMessage(m_pathText, say("%1 : %2.", "%1: %2.")
                                                  .arg(say("L'écriture sur le disque n'a pas pu être achevée",
                                                           "Writing to the disk could not be completed"),
                                                       systemErrorReason(errorNumber)));
    return false;
}

bool FileReplacement::prepare(const FilePlace& place, const QList<FilePart>& parts, QString* error)
{
    return write(place, parts, error) && sync(error);
}

bool FileReplacement::commit(QString* error)
{
    if (!m_pending || m_fd >= 0)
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
    const char* temporary = m_temporary.constData();
    const char* name = m_name.constData();
    if (!m_replaces) {
        // Where there was no file, one that appeared since is another program's: never replaced.
        if (::renameat2(m_folder, temporary, m_folder, name, RENAME_NOREPLACE) != 0) {
            const int errorNumber = errno;
            if (errorNumber == EEXIST)
                return moved();
            if (errorNumber != EINVAL && errorNumber != ENOSYS)
                return refused(errorNumber);
            // A file system without the flag: a second name can be given only where none is.
            if (::linkat(m_folder, temporary, m_folder, name, 0) != 0)
                return errno == EEXIST ? moved() : refused(errno);
            ::unlinkat(m_folder, temporary, 0);
        }
        m_pending = false;
        return true;
    }
    // The new file and the name trade places in one step; what then holds the temporary name
    // must be the file built on, or they trade back: another program's file under the name is
    // never replaced, even when it comes between a look at the name and the rename.
    if (::renameat2(m_folder, temporary, m_folder, name, RENAME_EXCHANGE) == 0) {
        struct stat previous {};
        if (::fstatat(m_folder, temporary, &previous, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(previous, m_replaced)) {
            // The old file stays under the temporary name until the save is done with it, so
            // that a save that fails further on can put it back in one step.
            m_pending = false;
            m_oldAside = true;
            return true;
        }
        if (::renameat2(m_folder, temporary, m_folder, name, RENAME_EXCHANGE) != 0) {
            // Another program's file stays under the temporary name, beside the new file: the
            // new file then counts as placed, and the message says where the other one is.
            m_pending = false;
            return fail(error, m_pathText,
                        movedDuringSave() + u' '
                            + say("Le fichier trouvé à sa place a été mis de côté sous le nom « %1 ».",
                                  "The file found in its place was put aside as “%1”.")
                                  .arg(QFile::decodeName(m_temporary)));
        }
        return moved();
    }
    const int errorNumber = errno;
    if (errorNumber == ENOENT)
        return moved();
    if (errorNumber != EINVAL && errorNumber != ENOSYS)
        return refused(errorNumber);
    // A file system that cannot trade two names: the name is looked at right before the rename.
    struct stat now {};
    if (::fstatat(m_folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, m_replaced))
        return moved();
    if (::renameat(m_folder, temporary, m_folder, name) != 0)
        return refused(errno);
    m_pending = false;
    return true;
}

bool FileReplacement::isPlacedAt(const FilePlace& place) const
{
    return !m_pending && place.exists() && sameFile(place.info(), m_placed);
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
    const Fd file(::openat(place.folder(), place.name().constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.ok() || ::syncfs(file.get()) != 0)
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

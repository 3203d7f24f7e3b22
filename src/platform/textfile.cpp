#include "platform/textfile.h"

#include "platform/messages.h"
#include "platform/paths.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <QtAlgorithms>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <limits>
#include <sys/stat.h>
#include <sys/uio.h>
#include <ctime>
#include <system_error>
#include <thread>
#include <vector>
#include <unistd.h>

namespace platform {

namespace {

// 0x80 to 0x9F; the five bytes cp1252 leaves undefined map to their C1 code points.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::optional<char> encodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (HighControls[i] == c)
            return char(0x80 + i);
    }
    return std::nullopt;
}

qint64 g_writeFailureAfter = -1;

// The folder part of a path text, for messages.
QString folderText(const QString& pathText)
{
    qsizetype cut = pathText.size();
    while (cut > 0 && pathText[cut - 1] != u'\\' && pathText[cut - 1] != u'/')
        --cut;
    while (cut > 1 && (pathText[cut - 1] == u'\\' || pathText[cut - 1] == u'/'))
        --cut;
    return cut == 0 ? QStringLiteral(".") : pathText.left(cut);
}

bool fail(QString* error, const QString& pathText, const QString& reason)
{
    if (error)
        *error = fileErrorMessage(pathText, reason);
    return false;
}

bool isReadOnly(mode_t mode)
{
    return !(mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

// Why something that is there is not a file the program reads or replaces, as a sentence
// fragment; empty for a regular file. Reading a pipe or a device could wait for ever, and
// replacing one would put a file where the system expects something else.
QString notAFile(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return say("c'est un dossier, pas un fichier", "this is a folder, not a file");
    if (S_ISFIFO(mode))
        return say("c'est un tube nommé, pas un fichier", "this is a named pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return say("c'est un périphérique, pas un fichier", "this is a device, not a file");
    if (S_ISSOCK(mode))
        return say("c'est une prise de communication (socket), pas un fichier", "this is a socket, not a file");
    return say("ce n'est pas un fichier ordinaire", "this is not an ordinary file");
}

// A fragment as a sentence of its own.
QString sentence(QString fragment)
{
    if (!fragment.isEmpty())
        fragment[0] = fragment[0].toUpper();
    return fragment + u'.';
}

QByteArray encoded(const QString& native)
{
    return QFile::encodeName(native);
}

QString fileName(const QString& native)
{
    return native.mid(native.lastIndexOf(u'/') + 1);
}

QString nativeFolder(const QString& native)
{
    const qsizetype cut = native.lastIndexOf(u'/');
    return cut <= 0 ? QStringLiteral("/") : native.left(cut);
}

// Where a path leads: through each symbolic link that may be followed, to the file that
// is read or replaced (which need not exist yet).
struct Target {
    QString native; // the path the program formed
    QString file;   // the file finally named
    QString folderShown; // the file's folder as messages name it
};

// A symbolic link is followed only when it belongs to the user running the program or to
// the owner of what it points to, the rule the Linux kernel applies in shared folders: an
// administrator saving in a user's folder must not be led by a link the user planted to
// overwrite a file that is not the user's.
std::optional<Target> followLinks(const QString& pathText, const QString& native, QString* error)
{
    Target target{native, native, folderText(pathText)};
    for (int depth = 0;; ++depth) {
        struct stat link {};
        if (::lstat(encoded(target.file).constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            break;
        if (depth == 40) {
            fail(error, pathText, sentence(systemErrorReason(ELOOP)));
            return std::nullopt;
        }
        QByteArray text(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(encoded(target.file).constData(), text.data(), size_t(text.size()));
        if (n <= 0 || n == text.size()) {
            fail(error, pathText, sentence(systemErrorReason(n < 0 ? errno : ENAMETOOLONG)));
            return std::nullopt;
        }
        text.truncate(n);
        QString next = QFile::decodeName(text);
        if (!next.startsWith(u'/'))
            next = nativeFolder(target.file) + u'/' + next;
        next = QDir::cleanPath(next);
        struct stat pointed {};
        const bool pointedExists = ::lstat(encoded(next).constData(), &pointed) == 0;
        if (link.st_uid != ::geteuid() && !(pointedExists && link.st_uid == pointed.st_uid)) {
            const QString linkShown = target.file == native ? pathText : target.file;
            fail(error, pathText,
                 say("« %1 » est un lien symbolique vers « %2 » qui n'appartient ni à l'utilisateur du programme ni "
                     "au propriétaire de « %2 » : il n'est pas suivi.",
                     "“%1” is a symbolic link to “%2” that belongs neither to the user running the program nor to "
                     "the owner of “%2”: it is not followed.")
                     .arg(linkShown, next));
            return std::nullopt;
        }
        target.file = next;
    }
    if (target.file != native && nativeFolder(target.file) != nativeFolder(native))
        target.folderShown = nativeFolder(target.file);
    return target;
}

// The checks shared by checkReplaceFile and FileReplacement; gives where the file is.
std::optional<Target> writableTarget(const QString& pathText, QString* error)
{
    const std::optional<QString> native = nativePath(pathText);
    if (!native) {
        fail(error, pathText,
             say("Ce chemin ne désigne aucun fichier de cet ordinateur.", "This path names no file on this computer."));
        return std::nullopt;
    }
    if (!QFileInfo(QFileInfo(*native).absolutePath()).isDir()) {
        fail(error, pathText,
             say("Le dossier « %1 » n'existe pas.", "The folder “%1” does not exist.").arg(folderText(pathText)));
        return std::nullopt;
    }
    std::optional<Target> target = followLinks(pathText, *native, error);
    if (!target)
        return std::nullopt;
    struct stat info {};
    if (::lstat(encoded(target->file).constData(), &info) == 0) {
        if (const QString why = notAFile(info.st_mode); !why.isEmpty()) {
            fail(error, pathText, sentence(why));
            return std::nullopt;
        }
        if (isReadOnly(info.st_mode)) {
            fail(error, pathText, say("Le fichier est en lecture seule.", "The file is read-only."));
            return std::nullopt;
        }
    }
    return target;
}

// Everything from an open file, or nullopt with errno set.
std::optional<QByteArray> readAll(int fd, qsizetype expected)
{
    // One byte more than the size, so that the read that finds the end needs no growth.
    QByteArray bytes(expected + 1, Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size())
            bytes.resize(have + std::max<qsizetype>(have / 2, 65536));
        const ssize_t n = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        have += n;
    }
    bytes.truncate(have);
    return bytes;
}

// A regular file opened for reading, or -1 with why set to the reason (left empty when there
// is no such file). Nothing here can wait: the kind is checked before opening, the opening
// does not wait for a pipe's other end, and the opened file is checked again (it may have
// been swapped in between).
int openRegular(const QString& native, QString* why, struct stat* info)
{
    const QByteArray name = encoded(native);
    if (::stat(name.constData(), info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            *why = systemErrorReason(errno);
        return -1;
    }
    if (!S_ISREG(info->st_mode)) {
        *why = notAFile(info->st_mode);
        return -1;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *why = systemErrorReason(errno);
        return -1;
    }
    if (::fstat(fd, info) != 0)
        *why = systemErrorReason(errno);
    else if (!S_ISREG(info->st_mode))
        *why = notAFile(info->st_mode);
    else
        return fd;
    ::close(fd);
    return -1;
}

// The whole of a regular file in one allocation. nullopt when it cannot be read, with why
// set to the reason, or left empty when there is no such file.
std::optional<QByteArray> readWholeFile(const QString& native, QString* why)
{
    struct stat info {};
    const int fd = openRegular(native, why, &info);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes = readAll(fd, qsizetype(info.st_size));
    if (!bytes)
        *why = systemErrorReason(errno);
    ::close(fd);
    return bytes;
}

} // namespace

QString decodeCp1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u < 0xA0 ? HighControls[u - 0x80] : char16_t(u));
    }
    return text;
}

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

qsizetype afterLineEnd(const char* data, qsizetype end, qsizetype size)
{
    if (end >= size)
        return size;
    return end + ((data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1);
}

std::optional<QByteArray> encodeCp1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const std::optional<char> b = encodeChar(c.unicode());
        if (!b)
            return std::nullopt;
        bytes.append(*b);
    }
    return bytes;
}

QString unencodableProblem(const QString& what, const QString& text)
{
    for (const QChar c : text) {
        if (encodeChar(c.unicode()))
            continue;
        return say("%1 contient le caractère « %2 » (U+%3), que le jeu de caractères Windows-1252 ne peut pas "
                   "enregistrer.",
                   "%1 contains the character “%2” (U+%3), which the Windows-1252 character set cannot store.")
            .arg(what, QString(c), QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
    }
    return QString();
}

QString fileErrorMessage(const QString& pathText, const QString& reason)
{
    return say("Impossible d'enregistrer le fichier « %1 ».\n%2", "Could not save the file “%1”.\n%2")
        .arg(messagePath(pathText), reason);
}

QString readErrorMessage(const QString& pathText, const QString& reason)
{
    return say("Le fichier « %1 » ne peut pas être lu : %2.", "The file “%1” cannot be read: %2.")
        .arg(messagePath(pathText), reason);
}

std::optional<QByteArray> readFileBytes(const QString& pathText, QString* problem)
{
    const std::optional<QString> native = nativePath(pathText);
    if (!native)
        return std::nullopt;
    QString why;
    std::optional<QByteArray> bytes = readWholeFile(*native, &why);
    if (problem)
        *problem = why.isEmpty() ? QString() : readErrorMessage(pathText, why);
    return bytes;
}

bool readInPieces(int fd, const std::function<bool(QByteArrayView)>& piece, int* errorNumber)
{
    // Small enough to stay in the processor's cache while it is scanned.
    constexpr qsizetype Block = 128 * 1024;
    QByteArray buffer(Block, Qt::Uninitialized);
    qsizetype have = 0; // bytes in the buffer: a line carried over, then what was read
    qint64 at = 0;      // in the file, where the next read starts
    for (bool more = true; more;) {
        if (have == buffer.size())
            buffer.resize(buffer.size() * 2); // a line longer than the buffer
        const ssize_t n = ::pread(fd, buffer.data() + have, size_t(buffer.size() - have), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *errorNumber = errno;
            return false;
        }
        have += n;
        at += n;
        // Whole lines only, except at the end of the file.
        qsizetype cut = have;
        if (n > 0) {
            while (cut > 0 && buffer[cut - 1] != '\n' && buffer[cut - 1] != '\r')
                --cut;
            if (cut == 0)
                continue;
        }
        more = cut > 0 && piece(QByteArrayView(buffer.constData(), cut)) && n > 0;
        std::memmove(buffer.data(), buffer.constData() + cut, size_t(have - cut));
        have -= cut;
    }
    return true;
}

bool readFileInPieces(const QString& pathText, const std::function<bool(QByteArrayView)>& piece, QString* problem)
{
    if (problem)
        problem->clear();
    const std::optional<QString> native = nativePath(pathText);
    if (!native)
        return false;
    QString why;
    struct stat info {};
    const int fd = openRegular(*native, &why, &info);
    if (fd >= 0) {
        int errorNumber = 0;
        if (!readInPieces(fd, piece, &errorNumber))
            why = systemErrorReason(errorNumber);
        ::close(fd);
    }
    if (problem && !why.isEmpty())
        *problem = readErrorMessage(pathText, why);
    return fd >= 0 && why.isEmpty();
}

std::optional<QStringList> readTextLines(const QString& pathText)
{
    const std::optional<QByteArray> bytes = readFileBytes(pathText);
    if (!bytes)
        return std::nullopt;
    QStringList lines;
    const char* data = bytes->constData();
    const qsizetype size = bytes->size();
    for (qsizetype begin = 0; begin < size;) {
        const qsizetype end = findLineEnd(data, begin, size);
        lines.append(decodeCp1252(bytes->mid(begin, end - begin)));
        begin = afterLineEnd(data, end, size);
    }
    return lines;
}

bool checkReplaceFile(const QString& pathText, QString* error)
{
    return writableTarget(pathText, error).has_value();
}

QString systemErrorReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC: return say("disque plein", "disk full");
    case EDQUOT: return say("quota d'espace disque dépassé", "disk quota exceeded");
    case EFBIG: return say("taille maximale d'un fichier dépassée", "maximum file size exceeded");
    case EACCES:
    case EPERM: return say("accès refusé", "access denied");
    case EROFS: return say("disque en lecture seule", "read-only disk");
    case ENOENT: return say("fichier ou dossier introuvable", "file or folder not found");
    case ENOTDIR: return say("un élément du chemin n'est pas un dossier", "a part of the path is not a folder");
    case EISDIR: return say("c'est un dossier", "it is a folder");
    case EEXIST: return say("le nom est déjà pris", "the name is already taken");
    case EBUSY:
    case ETXTBSY: return say("fichier en cours d'utilisation", "file in use");
    case EIO: return say("erreur de lecture ou d'écriture sur le disque", "disk read or write error");
    case ENAMETOOLONG: return say("nom de fichier trop long", "file name too long");
    case ELOOP: return say("trop de liens symboliques", "too many symbolic links");
    case EMFILE:
    case ENFILE: return say("trop de fichiers ouverts", "too many open files");
    case ENOMEM: return say("mémoire insuffisante", "not enough memory");
    case EXDEV: return say("dossiers sur des disques différents", "folders on different disks");
    default: return say("erreur système n° %1", "system error no. %1").arg(errorNumber);
    }
}

namespace {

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

// Writes every part in order, or fails with errno set; the simulated full disk writes what it
// allows through the same calls and then fails as the system would. Putting old bytes back
// where they were needs no new space, so that write is never made to fail.
bool writeAll(int fd, const QList<FilePart>& parts, bool mayFailSimulated = true)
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

bool writeAll(int fd, const QByteArray& bytes, bool mayFailSimulated = true)
{
    return writeAll(fd, QList<FilePart>{bytes}, mayFailSimulated);
}

// fsync is not offered everywhere (some network and user-space file systems): that is no
// failure of the write.
bool syncFile(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

} // namespace

FileReplacement::~FileReplacement()
{
    discard();
}

void FileReplacement::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_pending)
        ::unlink(encoded(m_temporary).constData());
    m_pending = false;
}

bool FileReplacement::write(const QString& pathText, const QList<FilePart>& parts, QString* error)
{
    discard();
    m_newFileRefused = false;
    const std::optional<Target> target = writableTarget(pathText, error);
    if (!target)
        return false;
    m_pathText = pathText;
    m_target = target->file;
    m_folder = nativeFolder(m_target);
    m_temporary = m_target + QStringLiteral(".dremlin-new");
    const QByteArray temporary = encoded(m_temporary);
    // The error number is taken right after the call that failed, before anything else can
    // change it; the temporary file goes with the failure.
    const auto failed = [&](int errorNumber, const QString& what) {
        discard();
        if (error)
            *error = fileErrorMessage(pathText, say("%1 : %2.", "%1: %2.").arg(what, systemErrorReason(errorNumber)));
        return false;
    };

    // A file of that name is what a crash left of an earlier save of this file; anything
    // else under the name is not ours and stays.
    struct stat leftover {};
    if (::lstat(temporary.constData(), &leftover) == 0) {
        if (!S_ISREG(leftover.st_mode)) {
            return fail(error, pathText,
                        say("« %1 » occupe le nom du fichier temporaire de l'enregistrement et "
                            "n'est pas un fichier : déplacez-le ou supprimez-le.",
                            "“%1” takes the name of the save's temporary file and is not a file: "
                            "move it or delete it.")
                            .arg(fileName(m_temporary)));
        }
        if (::unlink(temporary.constData()) != 0) {
            const int errorNumber = errno;
            return failed(errorNumber, say("L'ancien fichier temporaire « %1 » n'a pas pu être supprimé",
                                           "The old temporary file “%1” could not be deleted")
                                           .arg(fileName(m_temporary)));
        }
    }

    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int errorNumber = errno;
        m_newFileRefused = errorNumber == EACCES || errorNumber == EPERM;
        return failed(errorNumber, say("Le fichier temporaire « %1 » n'a pas pu être créé dans le dossier « %2 »",
                                       "The temporary file “%1” could not be created in the folder “%2”")
                                       .arg(fileName(m_temporary), target->folderShown));
    }
    m_pending = true;

    // The new file is the old one's: an administrator's save must not take a user's
    // settings away from them. Without the right to give a file away, the group alone
    // may still be kept; failing both, the file is the saver's, as any new file.
    struct stat old {};
    struct stat created {};
    if (::lstat(encoded(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode) && ::fstat(fd, &created) == 0) {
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

bool FileReplacement::prepare(const QString& pathText, const QList<FilePart>& parts, QString* error)
{
    return write(pathText, parts, error) && sync(error);
}

bool FileReplacement::commit(QString* error)
{
    if (!m_pending || m_fd >= 0)
        return false;
    if (::rename(encoded(m_temporary).constData(), encoded(m_target).constData()) != 0) {
        const int errorNumber = errno;
        discard();
        return fail(error, m_pathText,
                    say("Le fichier n'a pas pu être remplacé : %1.", "The file could not be replaced: %1.")
                        .arg(systemErrorReason(errorNumber)));
    }
    m_pending = false;
    return true;
}

void syncFolder(const QString& nativeFolder)
{
    const int fd = ::open(encoded(nativeFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

bool replaceFile(const QString& pathText, const QByteArray& bytes, QString* error)
{
    return replaceFile(pathText, QList<FilePart>{bytes}, error);
}

bool replaceFile(const QString& pathText, const QList<FilePart>& parts, QString* error)
{
    FileReplacement replacement;
    if (!replacement.prepare(pathText, parts, error) || !replacement.commit(error))
        return false;
    syncFolder(replacement.folder());
    return true;
}

namespace {

QString cannotBeRead(const QString& reason)
{
    return say("Le fichier ne peut pas être lu : %1.", "The file cannot be read: %1.").arg(reason);
}

} // namespace

FileToReplace::~FileToReplace()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileToReplace::FileToReplace(FileToReplace&& other) noexcept
    : m_pathText(std::move(other.m_pathText)), m_fd(std::exchange(other.m_fd, -1)), m_info(other.m_info)
{
}

FileToReplace& FileToReplace::operator=(FileToReplace&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_pathText = std::move(other.m_pathText);
        m_fd = std::exchange(other.m_fd, -1);
        m_info = other.m_info;
    }
    return *this;
}

void FileToReplace::releaseReplaced()
{
    if (m_fd < 0)
        return;
    try {
        std::thread([fd = m_fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(m_fd); // no thread to be had: the program waits for the disk instead
    }
    m_fd = -1;
}

qint64 FileToReplace::size() const
{
    return m_fd >= 0 ? qint64(m_info.st_size) : 0;
}

std::optional<QByteArray> FileToReplace::readAll(QString* error) const
{
    if (m_fd < 0)
        return QByteArray();
    if (::lseek(m_fd, 0, SEEK_SET) == 0) {
        if (std::optional<QByteArray> bytes = platform::readAll(m_fd, qsizetype(m_info.st_size)))
            return bytes;
    }
    fail(error, m_pathText, cannotBeRead(systemErrorReason(errno)));
    return std::nullopt;
}

std::optional<FileToReplace> openFileToReplace(const QString& pathText, QString* error)
{
    FileToReplace file;
    file.m_pathText = pathText;
    const std::optional<QString> native = nativePath(pathText);
    if (!native)
        return file;
    QString why;
    file.m_fd = openRegular(*native, &why, &file.m_info);
    if (file.m_fd < 0 && !why.isEmpty()) {
        fail(error, pathText, cannotBeRead(why));
        return std::nullopt;
    }
    return file;
}

std::optional<QByteArray> readFileToReplace(const QString& pathText, QString* error)
{
    const std::optional<FileToReplace> file = openFileToReplace(pathText, error);
    return file ? file->readAll(error) : std::nullopt;
}

bool checkReadable(const QString& pathText, QString* error)
{
    const QString reason = unreadableReason(pathText);
    if (reason.isEmpty())
        return true;
    fail(error, pathText, cannotBeRead(reason));
    return false;
}

namespace {

// One file being written in place: its descriptor and what it held, to put back.
struct InPlace {
    QString pathText;
    int fd = -1;
    QByteArray old;
    bool touched = false;
};

bool rewrite(int fd, const QByteArray& bytes, bool mayFailSimulated)
{
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes, mayFailSimulated)
           && ::ftruncate(fd, off_t(bytes.size())) == 0 && syncFile(fd);
}

} // namespace

InPlaceResult writeFilesInPlace(const QList<FileContent>& files, QString* error)
{
    std::vector<InPlace> open;
    const auto closeAll = [&] {
        for (const InPlace& file : open)
            ::close(file.fd);
    };
    // Every file opened and read before any is written: one that cannot be leaves all as they were.
    for (const FileContent& file : files) {
        const std::optional<Target> target = writableTarget(file.pathText, error);
        if (!target) {
            closeAll();
            return InPlaceResult::NothingWritten;
        }
        InPlace current;
        current.pathText = file.pathText;
        current.fd = ::open(encoded(target->file).constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        struct stat info {};
        std::optional<QByteArray> old;
        QString why;
        if (current.fd < 0)
            why = say("Le fichier ne peut pas être ouvert en écriture : %1.", "The file cannot be opened for writing: %1.")
                      .arg(systemErrorReason(errno));
        else if (::fstat(current.fd, &info) == 0 && !S_ISREG(info.st_mode))
            why = sentence(notAFile(info.st_mode));
        else if (!(old = readAll(current.fd, qsizetype(info.st_size))))
            why = say("Le fichier ne peut pas être lu : %1.", "The file cannot be read: %1.").arg(systemErrorReason(errno));
        if (!old) {
            if (current.fd >= 0)
                ::close(current.fd);
            closeAll();
            fail(error, file.pathText, why);
            return InPlaceResult::NothingWritten;
        }
        current.old = std::move(*old);
        open.push_back(std::move(current));
    }

    for (std::size_t i = 0; i < open.size(); ++i) {
        open[i].touched = true;
        if (rewrite(open[i].fd, files[qsizetype(i)].bytes, true))
            continue;
        const int errorNumber = errno;
        fail(error, open[i].pathText,
             say("L'écriture a échoué : %1.", "Writing failed: %1.").arg(systemErrorReason(errorNumber)));
        // What was written goes back as it was, the file that failed first.
        InPlaceResult result = InPlaceResult::NothingWritten;
        for (std::size_t j = i + 1; j-- > 0;) {
            if (rewrite(open[j].fd, open[j].old, false))
                continue;
            result = InPlaceResult::Damaged;
            if (error)
                *error += say("\n« %1 » n'a pas pu être remis dans son état antérieur (%2) : enregistrez de nouveau.",
                              "\n“%1” could not be put back as it was (%2): save again.")
                              .arg(open[j].pathText, systemErrorReason(errno));
        }
        closeAll();
        return result;
    }
    closeAll();
    return InPlaceResult::Written;
}

namespace {

int g_lockWait = 5000;

} // namespace

SaveLock::~SaveLock()
{
    release();
}

void SaveLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool SaveLock::acquire(const QString& pathText, QString* error)
{
    release();
    const std::optional<QString> native = nativePath(pathText);
    if (!native)
        return true; // nothing to save there; the save's own checks say so
    // The folder itself is locked: that needs no file of its own, works in a folder that takes
    // no new file, and leaves nothing behind. The lock goes with the process, so a killed
    // save never holds up the next one.
    const int fd = ::open(encoded(nativeFolder(*native)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            // A file system without locks: the save goes on unlocked rather than never.
            ::close(fd);
            return true;
        }
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 >= g_lockWait)
            break;
        const timespec pause{0, 20 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    ::close(fd);
    fail(error, pathText,
         say("Un autre enregistrement dans le dossier « %1 » n'a pas pris fin en %2 secondes. Réessayez dans un "
             "instant.",
             "Another save into the folder “%1” did not end within %2 seconds. Try again in a moment.")
             .arg(folderText(pathText))
             .arg((g_lockWait + 999) / 1000));
    return false;
}

void setSaveLockWait(int milliseconds)
{
    g_lockWait = milliseconds;
}

QString unreadableReason(const QString& pathText)
{
    const std::optional<QString> native = nativePath(pathText);
    struct stat info {};
    if (!native || ::stat(encoded(*native).constData(), &info) != 0)
        return QString();
    if (const QString notFile = notAFile(info.st_mode); !notFile.isEmpty())
        return notFile;
    const int fd = ::open(encoded(*native).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemErrorReason(errno);
    ::close(fd);
    return QString();
}

QString unreadableMessage(const QString& pathText)
{
    const QString reason = unreadableReason(pathText);
    return reason.isEmpty() ? QString() : readErrorMessage(pathText, reason);
}

void simulateWriteFailure(qint64 afterBytes)
{
    g_writeFailureAfter = afterBytes;
}

} // namespace platform

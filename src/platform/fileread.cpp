#include "platform/fileops.h"

#include "platform/messages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

using namespace fileops;

namespace fileops {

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

int openRegular(const FilePlace& place, QString* why, struct stat* info, Opening opening)
{
    if (place.status() == FilePlace::Status::Refused) {
        // With no save under way, a name that changed on the way changed while it was read.
        *why = place.replacedMeanwhile() && opening == Opening::Read ? replacedWhileRead() : place.problem();
        return -1;
    }
    if (!place.found())
        return -1;
    // A save builds on the file its checks saw, or on nothing where they saw none: anything
    // else under the name (another program moved the file away, or put another in its place)
    // would lose what the checked file held, or write another file's text under this name.
    const bool save = opening == Opening::Save;
    const auto moved = [&] {
        *why = movedDuringSave();
        return -1;
    };
    // Another save may put a new file under the name between the look and the opening: a read
    // looks at the new one and opens it in turn. Only a name that keeps changing is given up.
    for (int attempt = 0;; ++attempt) {
        struct stat seen {};
        if (::fstatat(place.folder(), place.name().constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
            if (save && place.exists())
                return moved();
            if (errno != ENOENT && errno != ENOTDIR)
                *why = systemErrorReason(errno);
            return -1;
        }
        if (save && (!place.exists() || !sameFile(seen, place.info())))
            return moved();
        // A link where the walk found none: the name changed since.
        if (S_ISLNK(seen.st_mode)) {
            *why = save ? movedDuringSave() : opening == Opening::Read ? replacedWhileRead() : replacedMeanwhile();
            return -1;
        }
        if (!S_ISREG(seen.st_mode)) {
            *why = notAFile(seen.st_mode);
            return -1;
        }
        const int fd = ::openat(place.folder(), place.name().constData(),
                                O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (save && (errno == ENOENT || errno == ELOOP))
                return moved();
            *why = systemErrorReason(errno);
            return -1;
        }
        QString reason;
        if (::fstat(fd, info) != 0)
            reason = systemErrorReason(errno);
        else if (!S_ISREG(info->st_mode))
            reason = notAFile(info->st_mode);
        else if (sameFile(*info, seen))
            return fd;
        else if (save)
            reason = movedDuringSave();
        else if (attempt == 100)
            reason = opening == Opening::Read ? replacedWhileRead() : replacedMeanwhile();
        ::close(fd);
        if (!reason.isEmpty()) {
            *why = reason;
            return -1;
        }
    }
}

} // namespace fileops

std::optional<QByteArray> readFileBytes(const QString& pathText, QString* problem)
{
    return readFileBytes(FilePlace::find(pathText), problem);
}

std::optional<QByteArray> readFileBytes(const FilePlace& place, QString* problem, struct stat* opened)
{
    QString why;
    struct stat info {};
    const Fd fd(openRegular(place, &why, &info, Opening::Read));
    std::optional<QByteArray> bytes;
    if (fd.ok()) {
        bytes = fileops::readAll(fd.get(), qsizetype(info.st_size));
        if (!bytes)
            why = systemErrorReason(errno);
        else if (opened)
            *opened = info;
    }
    if (problem)
        *problem = why.isEmpty() ? QString() : readErrorMessage(place.pathText(), why);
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
    return readFileInPieces(FilePlace::find(pathText), piece, problem);
}

bool readFileInPieces(const FilePlace& place, const std::function<bool(QByteArrayView)>& piece, QString* problem,
                      struct stat* opened)
{
    if (problem)
        problem->clear();
    QString why;
    struct stat info {};
    const Fd fd(openRegular(place, &why, &info, Opening::Read));
    if (fd.ok()) {
        int errorNumber = 0;
        if (!readInPieces(fd.get(), piece, &errorNumber))
            why = systemErrorReason(errorNumber);
    }
    if (problem && !why.isEmpty())
        *problem = readErrorMessage(place.pathText(), why);
    if (opened && fd.ok() && why.isEmpty())
        *opened = info;
    return fd.ok() && why.isEmpty();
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
        if (std::optional<QByteArray> bytes = fileops::readAll(m_fd, qsizetype(m_info.st_size)))
            return bytes;
    }
    fail(error, m_pathText, cannotBeRead(systemErrorReason(errno)));
    return std::nullopt;
}

std::optional<FileToReplace> openFileToReplace(const FilePlace& place, QString* error)
{
    FileToReplace file;
    file.m_pathText = place.pathText();
    QString why;
    file.m_fd = openRegular(place, &why, &file.m_info, Opening::Save);
    if (file.m_fd < 0 && !why.isEmpty()) {
        fail(error, place.pathText(), why == movedDuringSave() ? why : cannotBeRead(why));
        return std::nullopt;
    }
    return file;
}

namespace {

// Why the place's file cannot be read, without reading it; empty when it can or is not there.
QString unreadable(const FilePlace& place, Opening opening)
{
    QString why;
    struct stat info {};
    const Fd fd(openRegular(place, &why, &info, opening));
    return why;
}

} // namespace

bool checkReadable(const FilePlace& place, QString* error)
{
    const QString reason = unreadable(place, Opening::Check);
    if (reason.isEmpty())
        return true;
    return fail(error, place.pathText(), cannotBeRead(reason));
}

QString unreadableReason(const QString& pathText)
{
    return unreadable(FilePlace::find(pathText), Opening::Read);
}

QString unreadableMessage(const QString& pathText)
{
    const QString reason = unreadableReason(pathText);
    return reason.isEmpty() ? QString() : readErrorMessage(pathText, reason);
}

} // namespace platform

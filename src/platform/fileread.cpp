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

} // namespace fileops

namespace {

// How a file is opened to be read: a reader looks at the name and opens what it leads to now,
// while another save may keep replacing it; a save opens exactly the file its lock holds.
enum class Opening { Read, Check, Save };

OpenedFile openToRead(const FilePlace& place, Opening opening)
{
    OpenedFile opened;
    if (place.status() == FilePlace::Status::Refused) {
        // With no save under way, a name that changed on the way changed while it was read.
        opened.why = place.replacedMeanwhile() && opening == Opening::Read ? replacedWhileRead() : place.problem();
        return opened;
    }
    opened = opening == Opening::Save ? place.openChecked(FilePlace::Access::Read)
                                      : place.openCurrent(FilePlace::Access::Read);
    if (opened.moved)
        opened.why = opening == Opening::Save   ? movedDuringSave()
                     : opening == Opening::Read ? replacedWhileRead()
                                                : replacedMeanwhile();
    return opened;
}

} // namespace

std::optional<QByteArray> readFileBytes(const QString& pathText, QString* problem)
{
    return readFileBytes(FilePlace::find(pathText), problem);
}

std::optional<QByteArray> readFileBytes(const FilePlace& place, QString* problem, struct stat* opened)
{
    const OpenedFile file = openToRead(place, Opening::Read);
    QString why = file.why;
    std::optional<QByteArray> bytes;
    if (file.ok()) {
        bytes = fileops::readAll(file.fd.get(), qsizetype(file.info.st_size));
        if (!bytes)
            why = systemErrorReason(errno);
        else if (opened)
            *opened = file.info;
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
    const OpenedFile file = openToRead(place, Opening::Read);
    QString why = file.why;
    if (file.ok()) {
        int errorNumber = 0;
        if (!readInPieces(file.fd.get(), piece, &errorNumber))
            why = systemErrorReason(errorNumber);
    }
    if (problem && !why.isEmpty())
        *problem = readErrorMessage(place.pathText(), why);
    if (opened && file.ok() && why.isEmpty())
        *opened = file.info;
    return file.ok() && why.isEmpty();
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

void FileToReplace::releaseReplaced()
{
    if (!m_fd.ok())
        return;
    const int fd = m_fd.release();
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd); // no thread to be had: the program waits for the disk instead
    }
}

qint64 FileToReplace::size() const
{
    return m_fd.ok() ? qint64(m_info.st_size) : 0;
}

std::optional<QByteArray> FileToReplace::readAll(QString* error) const
{
    if (!m_fd.ok())
        return QByteArray();
    if (::lseek(m_fd.get(), 0, SEEK_SET) == 0) {
        if (std::optional<QByteArray> bytes = fileops::readAll(m_fd.get(), qsizetype(m_info.st_size)))
            return bytes;
    }
    fail(error, m_pathText, cannotBeRead(systemErrorReason(errno)));
    return std::nullopt;
}

std::optional<FileToReplace> openFileToReplace(const FilePlace& place, QString* error)
{
    FileToReplace file;
    file.m_pathText = place.pathText();
    OpenedFile opened = openToRead(place, Opening::Save);
    if (!opened.ok() && !opened.why.isEmpty()) {
        fail(error, place.pathText(), opened.moved ? opened.why : cannotBeRead(opened.why));
        return std::nullopt;
    }
    file.m_fd = std::move(opened.fd);
    file.m_info = opened.info;
    return file;
}

namespace {

// Why the place's file cannot be read, without reading it; empty when it can or is not there.
QString unreadable(const FilePlace& place, Opening opening)
{
    return openToRead(place, opening).why;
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

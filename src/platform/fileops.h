#pragma once

// What the file jobs of the platform layer (reading, replacing, writing in place, the save
// lock) share; included by those sources only.

#include "platform/fileplace.h"
#include "platform/textfile.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::fileops {

// A descriptor closed with its owner.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// A second descriptor of the same open file or folder, or -1.
int duplicate(int fd);
// The names in an open folder, without "." and "..", in the system's order; empty when it
// cannot be listed.
QByteArrayList entriesOf(int folder);

bool fail(QString* error, const QString& pathText, const QString& reason);
bool isReadOnly(mode_t mode);
bool sameFile(const struct stat& a, const struct stat& b);
// A user's name, or their number when the system knows no name.
QString userName(uid_t user);
// Why something that is there is not a file the program reads or replaces, as a sentence
// fragment; empty for a regular file.
QString notAFile(mode_t mode);
// A fragment as a sentence of its own.
QString sentence(QString fragment);
QString readErrorMessage(const QString& pathText, const QString& reason);
QString cannotBeRead(const QString& reason);
// The fragment for a file that is no longer the one that was checked.
QString replacedMeanwhile();
// The same for a file that kept changing while it was read, with no save of this run under way.
QString replacedWhileRead();

// Everything from an open file, or nullopt with errno set.
std::optional<QByteArray> readAll(int fd, qsizetype expected);
// How a file is opened for reading: a read or a check looks at the name and opens it again
// while another save keeps replacing it; a save opens exactly the file its checks saw when it
// took the lock (the place's state), or refuses.
enum class Opening { Read, Check, Save };

// The file of the place opened for reading, or -1 with why set to the reason (left empty
// when there is no such file and, for a save, none was seen). Nothing here can wait: the kind
// is checked before opening, the opening does not wait for a pipe's other end, and the opened
// file must be the one the name showed just before.
int openRegular(const FilePlace& place, QString* why, struct stat* info, Opening opening);

// Writes every part in order, or fails with errno set (see simulateWriteFailure).
bool writeAll(int fd, const QList<FilePart>& parts, bool mayFailSimulated = true);
bool syncFile(int fd);

// Bytes written at an offset of a file written in place, or false with errno set (the test
// hook of setInPlaceWriteHook sees each write first).
bool writeAt(int fd, qint64 offset, QByteArrayView bytes, bool mayFailSimulated);
// A file's text from offset on replaced by tail: written first, then the file cut to its new
// end, then synced, so that at every moment each byte is the old text's or the new's.
bool rewriteTail(int fd, qint64 offset, QByteArrayView tail, bool mayFailSimulated);

} // namespace platform::fileops

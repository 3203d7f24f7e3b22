#pragma once

// What a program meets when the user starts it, for benchmarks that loop: files read from the
// disk rather than from the page cache, and large buffers in memory the process never touched.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace bench {

// Synced, then dropped from the page cache (posix_fadvise, no special rights needed), so that
// the next read goes to the disk. On tmpfs the cached pages are the file itself and stay.
inline void dropFromPageCache(const QString& native)
{
    const int fd = ::open(QFile::encodeName(native).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// A new file (not the old one's pages) with these bytes, on the disk and out of the cache.
inline bool writeColdFile(const QString& native, const QByteArray& bytes)
{
    QFile::remove(native);
    QFile file(native);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    dropFromPageCache(native);
    return true;
}

// glibc raises its mapping threshold after a large block is freed, so a loop would get its
// next 4 MB buffer from heap pages already faulted in. Held at its default, every large buffer
// is mapped afresh and faulted in, as in a process that just started.
inline void freshLargeBuffers()
{
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace bench

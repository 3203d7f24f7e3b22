#include "platform/fileops.h"

#include <fcntl.h>
#include <functional>
#include <unistd.h>

// Writes at an offset of an open file: a save writing in place, and a start putting a
// file's old text back, go through these.

namespace platform {

namespace {

std::function<void(int, qint64, QByteArrayView)> g_writeHook;

} // namespace

namespace fileops {

bool writeAt(int fd, qint64 offset, QByteArrayView bytes, bool mayFailSimulated)
{
    if (g_writeHook)
        g_writeHook(fd, offset, bytes);
    return ::lseek(fd, off_t(offset), SEEK_SET) == off_t(offset) && writeAll(fd, {bytes}, mayFailSimulated);
}

bool rewriteTail(int fd, qint64 offset, QByteArrayView tail, bool mayFailSimulated)
{
    return writeAt(fd, offset, tail, mayFailSimulated) && ::ftruncate(fd, off_t(offset + tail.size())) == 0
           && syncFile(fd);
}

} // namespace fileops

void setInPlaceWriteHook(std::function<void(int fd, qint64 offset, QByteArrayView bytes)> hook)
{
    g_writeHook = std::move(hook);
}

} // namespace platform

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

using platform::Fd;

// A second descriptor of the same open file or folder, or -1.
int duplicate(int fd);
// The names in an open folder, without "." and "..", in the system's order; empty when it
// cannot be listed.
QByteArrayList entriesOf(int folder);

bool fail(QString* error, const QString& pathText, const QString& reason);
// A user's name, or their number when the system knows no name for it.
QString userName(uid_t user);
// Whether the running user may take the file away from the place's folder: the folder writable
// to them, and, in a sticky folder, the file or the folder theirs.
bool mayRemove(const FilePlace& place, const struct stat& file);
// What the user is asked to do with a file in the save's way in the place's folder: done
// themselves where they may remove it from there, asked of someone who may where they may not.
QString moveOrDelete(const FilePlace& place, const struct stat& file, bool move = true);
bool isReadOnly(mode_t mode);
// Whether anyone but the running user may write the file where it is: its owner, its group,
// everyone, or a user or group its access list names (seen in the group bits).
bool othersMayWrite(const struct stat& file);
bool sameFile(const struct stat& a, const struct stat& b);
// The same file, with the same size and times: nothing was written into it between the two looks.
bool sameState(const struct stat& a, const struct stat& b);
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

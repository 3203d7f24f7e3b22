#pragma once

// The user's own folder for what a save keeps until it is whole (journals and records), and
// the files kept there: written whole under a name of their own, held locked while their save
// lives, read back a header at a time. Used by the journal and the record of a save; knows
// nothing of either.

#include "platform/fileplace.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace platform {

// $XDG_STATE_HOME/dremlin (an absolute $XDG_STATE_HOME only), else ~/.local/state/dremlin, in a
// folder of the running user's own: where the environment names someone else's (an
// administrator's program run with a user's environment), the home the password database
// gives the running user instead (see ownHome).
QString journalFolderPath();

// The journal folder, open (O_RDONLY), or an invalid descriptor with problem set to why, as
// sentences naming the folder at fault and what the user can do (left empty for a folder that
// is simply not there when it is not to be made). The folders made for it are the user's
// own (mode 0700), each opened without following a link; one that is someone else's, or that
// others may write in, is refused.
Fd openJournalFolder(bool create, QString* problem);
// A file of the journal folder as messages show it.
QString journalShown(const QByteArray& name);

// A file of the journal folder written whole under a name of its own, renamed and the folder
// synced, then held locked while its save lives: anyone who settles what saves left passes
// over it meanwhile. Closing it (destruction) unlocks it and leaves it there, for whoever
// settles it next.
class HeldFile {
public:
    // In the open journal folder (taken), under name, and synced unless told (see sync);
    // false with errno set, nothing left.
    bool keep(int folder, const QByteArray& name, const QList<QByteArrayView>& parts, bool synced = true);
    // Makes a file kept unsynced durable, with its name.
    bool sync();
    bool held() const { return m_fd.ok(); }
    // The file, open, while it is held (-1 otherwise).
    int fd() const { return m_fd.get(); }
    const QByteArray& name() const { return m_name; }
    void remove();

private:
    Fd m_folder;
    Fd m_fd;
    QByteArray m_name;
};

// Removes what saves killed while they were keeping a file left half-made under its name of
// its own (the save had touched nothing yet), each taken first: a live save's is left to it.
void removeHalfMade(int folder, const QByteArrayList& names);

// A file of the journal folder that a save left: the user's own, one name, and regular. Opened
// without being locked, so that its header can be read before the save lock of its file is
// taken: whoever settles it takes that lock first, and the file itself after (takeLeftBehind).
struct LeftBehind {
    Fd fd;
    struct stat info {};
    bool held = false;  // someone held it when it was opened: a live save, someone settling it, another program
    bool taken = false; // locked here
    bool ok() const { return fd.ok(); }
};
// Opened, or invalid when it is gone, not the user's, or not a file a save leaves. Whether it
// is held is judged by a lock that any holder blocks, shared or not. With wait, a file held is
// waited for until that deadline, and taken once let go.
LeftBehind openLeftBehind(int folder, const QByteArray& name, const Deadline* wait = nullptr);
enum class Take {
    Taken,
    Held, // someone else holds it (see lockHolder): never taken for settled
    Gone, // no longer under its name: settled meanwhile
};
// Locks a file left behind, waiting until the deadline when one is given.
Take takeLeftBehind(int folder, const QByteArray& name, LeftBehind& file, const Deadline* wait = nullptr);

// A name no other file of the folder has, ending with suffix.
QByteArray randomName(const QByteArray& suffix);
// Names as the system's bytes, kept readable in a file: a folder whose name is no text is
// found again.
QByteArray encodedName(const QByteArray& bytes);
// The values of "key: value" lines, keys as given and in their order (repeated as a whole,
// when repeat), or nullopt.
std::optional<QByteArrayList> valuesOf(QByteArrayView lines, const QByteArrayList& keys, bool repeat);
// size bytes from offset, or false with errno set (0: the file ends before).
bool readAt(int fd, qint64 offset, qint64 size, QByteArray* bytes);

// What a file is known by across a crash: its device and number, and, since a file made once
// that one is gone may take its number, its birth time where the file system keeps one
// (renames leave it). Empty when the name (empty: folder itself, a descriptor) is not that file.
QByteArray identityAt(int folder, const QByteArray& name, const struct stat& expected);
QByteArray identityAt(int folder, const QByteArray& name);

} // namespace platform

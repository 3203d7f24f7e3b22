#pragma once

// What saves that did not end left behind, settled by a start of the program or by the next
// save of their files; and how the user is told.
//
// Every process takes a file's save lock first and the journal or record of that file second
// (a start as well as a save): a journal is read before, but settled only under the lock.
// Nothing is told while a lock is held.

#include "platform/fileplace.h"
#include "platform/savejournal.h"
#include "platform/textfile.h"

#include <QList>
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace platform {

// Looks at what the user's saves left: a file still half-written by its save gets its old
// text back; a journal goes only when its file holds the new or the old text, or once it is
// put back; anything else is left, to be told. A record of a save cut off between its files
// is settled after the journals (see SaveRecord). All of a start's waits for a lock end at
// one deadline, so that its window comes within a few seconds: a journal whose file is held
// by a save meanwhile is left for the next save of that file, and told. Reads at most what a
// journal can hold. Tells nothing: start-up tells once the program's language is known.
QList<InterruptedSave> recoverInterruptedSaves();
// The same, its waits ending at the deadline given (the start's, shared with its first read of
// the user's settings).
QList<InterruptedSave> recoverInterruptedSaves(const Deadline& deadline);
// The end of a start's waits, from now: a few seconds, so that its window comes whatever it finds held.
Deadline startDeadline();

// The same for one save, under the save lock its caller holds on the places, before it reads
// their files: the journals of those files are put back or removed, waiting until the
// deadline for anyone who holds one to let it go, and the records whose every file lies in a
// folder the save locked are settled. What is to be told goes into told, for the caller to
// tell once it has let the lock go. false, with error set to a message naming the file and the
// journal, when a journal of a file can be neither: the save must not go on over it.
bool settleJournalsOf(const QList<const FilePlace*>& places, const Deadline& deadline,
                      QList<InterruptedSave>* told, QString* error);

// A reader's way to a file that saves write, as an SQLite reader checks for a hot journal
// under its lock: the file's save lock is taken, waiting until the deadline, and what cut-off
// saves left of the file (the user's own journals, any user's mark) is settled first, as a save
// does; the file is read while the lock is held, so that no save writes it meanwhile. Where the
// lock cannot be had in time, the file is read only when nothing shows that a write in place is
// under way or was cut off (no mark on it, no journal of the user's), the same before and after
// the read. Nothing read from a file that may be half-written is to be used.
class SettledRead {
public:
    // Whether the file may be read now; false with why set to sentences that say why not and
    // what will mend it. A missing file may be read (as missing).
    bool begin(const QString& pathText, const Deadline& deadline, QList<InterruptedSave>* told, QString* why);
    // Once the file is read: whether what was read is whole. Lets the lock go.
    bool end(QString* why);

private:
    bool quiet(std::optional<struct stat>* seen) const;

    FilePlace m_place;
    SaveLock m_lock;
    bool m_locked = false;
    std::optional<struct stat> m_seen;
};

// Tells the user, in one message, what was found; nothing when there is nothing to tell. A save
// that found what an earlier one left says whether it saved itself (savedNow).
void tellInterruptedSaves(const QList<InterruptedSave>& saves, bool savedNow = false);
// That message's text (empty when there is nothing to tell); many saves are told in one
// sentence, with their number and, for those that may be deleted, the journal folder.
QString interruptedSavesMessage(const QList<InterruptedSave>& saves, bool savedNow = false);

} // namespace platform

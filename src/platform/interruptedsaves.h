#pragma once

// What saves that did not end left behind, settled by a start of the program or by the next
// save of their files; and how the user is told.
//
// Every process takes a file's save lock first and the journal or record of that file second
// (a start as well as a save): a journal is read before, but settled only under the lock.
// Nothing is told while a lock is held.

#include "platform/fileplace.h"
#include "platform/savejournal.h"

#include <QList>
#include <QString>

namespace platform {

// Looks at what the user's saves left: a file still half-written by its save gets its old
// text back; a journal goes only when its file holds the new or the old text, or once it is
// put back; anything else is left, to be told. A record of a save cut off between its files
// is settled after the journals (see SaveRecord). All of a start's waits for a lock end at
// one deadline, so that its window comes within a few seconds: a journal whose file is held
// by a save meanwhile is left for the next save of that file, and told. Reads at most what a
// journal can hold. Tells nothing: start-up tells once the program's language is known.
QList<InterruptedSave> recoverInterruptedSaves();

// The same for one save, under the save lock its caller holds on the places, before it reads
// their files: the journals of those files are put back or removed, waiting until the
// deadline for anyone who holds one to let it go, and the records whose every file lies in a
// folder the save locked are settled. What is to be told goes into told, for the caller to
// tell once it has let the lock go. false, with error set to a message naming the file and the
// journal, when a journal of a file can be neither: the save must not go on over it.
bool settleJournalsOf(const QList<const FilePlace*>& places, const Deadline& deadline,
                      QList<InterruptedSave>* told, QString* error);

// Tells the user, in one message, what was found; nothing when there is nothing to tell.
void tellInterruptedSaves(const QList<InterruptedSave>& saves);
// That message's text (empty when there is nothing to tell); many saves are told in one
// sentence, with their number and the journal folder.
QString interruptedSavesMessage(const QList<InterruptedSave>& saves);

} // namespace platform

#pragma once

#include "platform/fileplace.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <sys/stat.h>

namespace platform {

// The user's own folder for what a save must keep until it is whole: $XDG_STATE_HOME/dremlin
// (an absolute $XDG_STATE_HOME only), else ~/.local/state/dremlin, in a folder of the running
// user's own: where the environment names someone else's (an administrator's program run with
// a user's environment), the home the password database gives the running user instead.
QString journalFolderPath();
// Test hook: the home the password database gives the running user (empty: the database's).
void setPasswordHome(const QByteArray& home);

// A file of the journal folder written whole under a name of its own, renamed and the folder
// synced, then held locked while its save lives: a start of the program meanwhile leaves it
// alone. Closing it (destruction) unlocks it and leaves it there, for the next start.
class HeldFile {
public:

    // In the open journal folder (taken), under name, and synced unless told (see sync);
    // false with errno set, nothing left.
    bool keep(int folder, const QByteArray& name, const QList<QByteArrayView>& parts, bool synced = true);
    // Makes a file kept unsynced durable, with its name.
    bool sync();
    bool held() const { return m_fd.ok(); }
    const QByteArray& name() const { return m_name; }
    void remove();

private:
    Fd m_folder;
    Fd m_fd;
    QByteArray m_name;
};

// A file written in place cannot change in one step: before it is touched, the bytes that
// move (from its first change to its end, old and new) are kept in a journal in the user's
// journal folder, written whole and synced, named by the file's identity and holding its path
// as the system's bytes. The folder and the folders made for it are the user's own, opened
// without following a link, made (mode 0700) when they are not there; a journal folder that
// is someone else's or others may write in is refused.
class SaveJournal {
public:
    // Keeps the journal of the place's file (info: the file as opened), changed from offset
    // on; false with error set to the save's message naming the file, nothing kept.
    bool keep(const FilePlace& place, const struct stat& info, qint64 offset, QByteArrayView oldTail,
              QByteArrayView newTail, QString* error);
    bool kept() const { return m_file.held(); }
    // Once the file is whole again (new or old, synced): the journal is no longer needed.
    void remove() { m_file.remove(); }
    // The journal as messages show it; it stays there when it is not removed.
    const QString& path() const { return m_path; }

private:
    HeldFile m_file;
    QString m_path;
};

// A file a save is about to put in place by renaming: the name, the file there before (when
// there was one), the new file, and the temporary name where the new file waits and the old
// one is kept aside until the save ends.
struct RenamedFile {
    const FilePlace* place;   // folder (place->folder()), name (place->name()), pathText
    bool replaces = false;    // a file was under the name
    struct stat oldFile {};   // that file
    struct stat newFile {};   // the new file
    QByteArray temporaryName; // in the same folder
    int unnamed = -1;         // the new file, open, while it has no name yet
};

// What a save that renames several files into place leaves while it does: killed between two
// renames, the next start (or the next save) finds which files are new and which old, removes
// what the save left under the temporary names, and tells the user when they disagree.
class SaveRecord {
public:
    SaveRecord() = default;
    // A save that ends, whichever way, has told its user what it did: only a save cut off
    // leaves its record behind.
    ~SaveRecord() { remove(); }
    SaveRecord(const SaveRecord&) = delete;
    SaveRecord& operator=(const SaveRecord&) = delete;
    // Kept whole (written under another name, then renamed) before the new files are synced,
    // and held locked while the save lives; sync makes it durable, with its name, once they
    // are: on one disk their syncs have mostly carried it there already. Both before the
    // first file is named. Best effort: false when it cannot be kept (the save goes on
    // without it).
    bool keep(const QList<RenamedFile>& files);
    bool sync() { return m_file.sync(); }
    // Once every file is in place and the folders synced.
    void remove() { m_file.remove(); }

private:
    HeldFile m_file;
};

// What a start of the program found of a save that did not end.
struct InterruptedSave {
    enum class Outcome {
        PutBack,       // the file was half-written: its old text is back
        NotPutBack,    // left as it is, the journal kept
        FilesDisagree, // killed between its renames: files says which file is new and which old
    };
    enum class Reason {
        None,
        Gone,          // no file under the name
        AnotherFile,   // another file under the name
        AnotherUser,   // the file is another user's
        OtherNames,    // the file has other names (hard links)
        ChangedSince,  // neither old, new, nor what a cut-off write leaves
        SystemError,   // errorNumber
        Said,          // detail, in words
        Unreadable,    // the journal itself cannot be read (errorNumber, or detail)
    };
    struct PlacedFile {
        QString pathText;
        bool isNew = false; // the save's new file, or still the old one
    };
    Outcome outcome = Outcome::NotPutBack;
    Reason reason = Reason::None;
    int errorNumber = 0;
    QString detail;
    QString pathText; // the file, as the save named it
    QString journal;  // the journal, as messages show it
    QList<PlacedFile> files;
};

// Looks at what the user's saves left: a file still half-written by its save gets its old
// text back; a journal goes only when its file holds the new or the old text, or once it is
// put back; anything else is left, to be told. Acts on a file only through FilePlace, only on
// the very file the journal names (device and inode), only on the user's own file, and under
// the save lock of its folder. A record of a save killed between its renames is settled (see
// SaveRecord). Reads at most what a journal can hold. Tells nothing: start-up tells once the
// program's language is known.
QList<InterruptedSave> recoverInterruptedSaves();

// The same for one save, under the save lock its caller holds, before it reads the place's
// file (found, and there): the journals of that file that no live save holds are put back or
// removed as at start, and the records no live save holds are settled (the user told when a
// record's files disagree). false, with error set to a message naming the file and the
// journal, when a journal of the file can be neither: the save must not go on over it. No
// journal folder, or no journal of the file: true.
bool settleJournalsOf(const FilePlace& place, QString* error);

// Tells the user, in one message, what recoverInterruptedSaves found; nothing when it found
// nothing to tell.
void tellInterruptedSaves(const QList<InterruptedSave>& saves);
// That message's text (empty when there is nothing to tell); many saves are told in one
// sentence, with their number and the journal folder.
QString interruptedSavesMessage(const QList<InterruptedSave>& saves);

} // namespace platform

#pragma once

// The journal of a file written in place: what is kept before the file is touched, and what
// it becomes once the save that kept it is gone.

#include "platform/fileplace.h"
#include "platform/journalfolder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace platform {

// What was found of a save that did not end: a journal, a record, or either that cannot be read.
struct InterruptedSave {
    enum class Outcome {
        PutBack,       // the file was half-written: its old text is back
        NotPutBack,    // left as it is, the journal kept
        FilesDisagree, // cut off between its files: files says which file is new and which old
        Later,         // its file was held by another save: the next save of that file settles it
    };
    enum class Reason {
        None,
        Gone,          // no file under the name
        AnotherFile,   // another file under the name
        NotWritable,   // the file needs its old text back and the user may not write it
        OtherNames,    // the file has other names (hard links)
        ChangedSince,  // neither old, new, nor what a cut-off write leaves
        SystemError,   // errorNumber
        Said,          // detail, in words
        Unreadable,    // the journal or record itself cannot be read (errorNumber, or detail)
    };
    struct PlacedFile {
        QString pathText;
        bool isNew = false; // the save's new text, or still the old one
    };
    Outcome outcome = Outcome::NotPutBack;
    Reason reason = Reason::None;
    int errorNumber = 0;
    QString detail;
    QString pathText; // the file, as the save named it
    QString journal;  // the journal or record, as messages show it
    QList<PlacedFile> files;
    QString holder;    // Later: who holds the file or its journal, as a fragment
    QString otherUser; // PutBack from another user's journal: that user
    bool atSave = false; // found by a save, not by a start
};

// The mark a file written in place carries from before its first byte is touched until it is
// whole again, kept on the file itself (an extended attribute) and synced with it: whoever may
// write the file sees it, while the journal that keeps the old text lies in the home of the
// user whose save wrote it, where no one else looks. It names that user and journal, and knows
// the range's old and new text by size and digest, so that anyone can tell a whole file from
// a half-written one without the journal.
struct WriteMark {
    uid_t user = 0;
    QByteArray journal; // the journal's path, as the system's bytes
    qint64 offset = 0;
    qint64 oldSize = 0;
    QByteArray oldDigest; // SHA-256, in hexadecimal
    qint64 newSize = 0;
    QByteArray newDigest;
};
// The mark of an open file: nullopt when it carries none, or none a save of this program set.
std::optional<WriteMark> writeMarkOf(int fd);
// Removes the mark, synced; false with errno set when it is there and stays.
bool clearWriteMark(int fd);
// Whether the range of the file from the mark's offset holds the mark's new or old text.
bool holdsMarkedText(int fd, const WriteMark& mark);

// A file written in place cannot change in one step: before it is touched, the bytes that
// move (from its first change to its end, old and new) are kept in a journal in the user's
// journal folder, written whole and synced, named by the file's identity and holding its path
// as the system's bytes; then the file is marked (see WriteMark).
class SaveJournal {
public:
    // Keeps the journal of the place's file (file: open for writing; info: its state), changed
    // from offset on, and marks the file; false with error set to the save's message naming the
    // file, nothing kept.
    bool keep(const FilePlace& place, int file, const struct stat& info, qint64 offset, QByteArrayView oldTail,
              QByteArrayView newTail, QString* error);
    bool kept() const { return m_file.held(); }
    // Once the file is whole again (new or old, synced): its mark goes, then the journal.
    void remove();
    // The journal as messages show it; it stays there when it is not removed.
    const QString& path() const { return m_path; }

private:
    HeldFile m_file;
    Fd m_marked; // the file, while it carries the mark
    QString m_path;
};

// A journal left in the journal folder, its header read: the body is read only when its file
// may need it.
struct LeftJournal {
    QByteArray name;
    LeftBehind file;
    QString pathText;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 offset = 0;
    qint64 oldSize = 0;
    qint64 newSize = 0;
    qint64 body = 0;

    bool of(const struct stat& file) const { return file.st_dev == device && file.st_ino == inode; }
};

bool isJournalName(const QByteArray& name);
// The names of the journals of that file begin with this.
QByteArray journalPrefix(const struct stat& file);

enum class LeftFile {
    Ok,
    Held,       // a live save holds it: not this one's to settle
    Unreadable, // found is set to say so
    NotOurs,    // gone, or no file a save of this user left
};
// Opens a journal and reads its header, locking nothing: a file that is no journal, or one
// larger than any journal is, is never read whole.
// A journal held is waited for until the deadline, when one is given (see openLeftBehind).
LeftFile readJournal(int folder, const QByteArray& name, LeftJournal* journal, InterruptedSave* found,
                     const Deadline* wait = nullptr);

// What a journal becomes, with the save lock of its file held and the journal itself taken
// (takeLeftBehind), its file's place found: the journal goes when the file holds its new or
// its old text, or once its old text is back over what a cut-off write left; anything else
// keeps it, whatever the file's times say. The file's mark goes with it. Whether there is
// something to tell.
bool settleJournal(int folder, const LeftJournal& journal, const FilePlace& place, InterruptedSave* found);

// What a file's mark becomes, with the save lock of the file held, once the user's own
// journals of it are settled: a file whole again loses it, where the user may write it; a
// half-written one gets its old text back from the journal the mark names, where the user may
// read that journal (root, another user's) and write the file, and found is set to tell so.
// false, with why set to sentences naming whose save was cut off and what will put the file
// back, while it stays half-written: nothing may be read from it, nor built on it.
bool settleWriteMark(const FilePlace& place, InterruptedSave* found, QString* why);

} // namespace platform

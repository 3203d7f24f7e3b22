#pragma once

// The journal of a file written in place: what is kept before the file is touched, and what
// it becomes once the save that kept it is gone.

#include "platform/fileplace.h"
#include "platform/journalfolder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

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
};

// A file written in place cannot change in one step: before it is touched, the bytes that
// move (from its first change to its end, old and new) are kept in a journal in the user's
// journal folder, written whole and synced, named by the file's identity and holding its path
// as the system's bytes.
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
// keeps it, whatever the file's times say. Whether there is something to tell.
bool settleJournal(int folder, const LeftJournal& journal, const FilePlace& place, InterruptedSave* found);

} // namespace platform

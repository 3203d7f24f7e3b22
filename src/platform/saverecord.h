#pragma once

// The record of a save that writes several files: cut off between two of them, it tells which
// files hold the new settings and which the old.

#include "platform/fileplace.h"
#include "platform/journalfolder.h"
#include "platform/savejournal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <utility>
#include <vector>

namespace platform {

// A file a save is about to write: put in place by renaming (the name, the file there before
// when there was one, the new file, and the temporary name where the new file waits and the
// old one is kept aside until the save ends), or written where it is (its old and new text).
struct SavedFile {
    const FilePlace* place = nullptr; // folder (place->folder()), name (place->name()), pathText
    bool replaces = false;    // a file was under the name (always, for a file written in place)
    struct stat oldFile {};   // that file
    struct stat newFile {};   // the new file (renamed)
    QByteArray temporaryName; // in the same folder (renamed)
    int unnamed = -1;         // the new file, open, while it has no name yet, or only madeAs (renamed)
    bool inPlace = false;
    // Made with a name (see SaveRecord::making): the names only the save knows that the new file
    // and the empty file that shows its rights are made under first, in the same folder; whether
    // the new file is made yet, and that empty file, open, once made under probeMadeAs.
    QByteArray madeAs;
    QByteArray probeMadeAs;
    bool made = true;
    int probe = -1;
    struct stat probeFile {};
    QByteArrayView oldText;   // the file's whole text before and after (in place)
    QByteArrayView newText;
};

// Every file a save writes, however it writes it, recorded before the first is touched: the
// next start (or the next save of those files) finds which files are new and which old,
// removes what the save left under the temporary names, and tells the user when they disagree.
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
    // first file is named or written in place. Best effort: false when it cannot be kept (the
    // save goes on without it).
    bool keep(const QList<SavedFile>& files);
    // Makes the record kept durable; what making kept goes then.
    bool sync();
    // Once every file is in place and the folders synced.
    void remove()
    {
        m_file.remove();
        m_making.remove();
    }
    // A file the save makes with a name anyone may know (where it cannot be made with none), kept
    // beside the others made so, synced: first before it is made, with the names only the save
    // knows that it and the empty file that shows its rights are made under; then, once they are
    // made, with which files they are, before they take their public names. Whatever a cut
    // leaves under either name is then the save's own, and goes; nothing is told of it. False
    // when it cannot be kept: the last one kept stays.
    bool making(const SavedFile& file);

private:
    HeldFile m_file;
    HeldFile m_making;
    std::vector<std::pair<const FilePlace*, QByteArray>> m_made; // the lines of each file making kept
};

// One file of a record left behind.
struct RecordedFile {
    QString pathText;
    bool replaces = false;
    bool inPlace = false;
    QByteArray oldFile; // renamed: the identity; in place: the identity, the size and the digest
    QByteArray newFile;
    QByteArray temporaryName;
    // Made with a name (see SaveRecord::making): where the new file was made first, and the
    // empty file that shows its rights, with its identity (empty: not made yet when recorded).
    QByteArray madeAs;
    QByteArray probeMadeAs;
    QByteArray probe;
};

// A record left in the journal folder, read, and the places of its files found.
struct LeftRecord {
    QByteArray name;
    bool making = false; // of files being made (SaveRecord::making)
    LeftBehind file;
    QList<RecordedFile> files;
    std::vector<FilePlace> places;
};

bool isRecordName(const QByteArray& name);
// Opens a record, reads it and finds its files, locking nothing. A record that names anything
// but what a save makes is Unreadable: it is kept, and told.
LeftFile readRecord(int folder, const QByteArray& name, LeftRecord* record, InterruptedSave* found);
// What a record becomes, with the save locks of its files held and the record itself taken
// (takeLeftBehind): each name leads to the save's new file or text, its old one, or another;
// what the save left under a temporary name, provably its own (the old or the new file, one
// name), goes; anything else there stays. So does what it made under a name only it knew: the
// file recorded there, or, where the record could not yet say which file it is, the user's own
// file there. Then the record goes. Whether its files disagree (some new, some old), to be
// told; never for files that were being made.
bool settleRecord(int folder, const LeftRecord& record, InterruptedSave* found);

} // namespace platform

#pragma once

#include "platform/fileplace.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <sys/stat.h>

namespace platform {

// The user's own folder for what a save must keep until it is whole: $XDG_STATE_HOME/dremlin
// (an absolute $XDG_STATE_HOME only), else ~/.local/state/dremlin.
QString journalFolderPath();

// A file written in place cannot change in one step: before it is touched, the bytes that
// move (from its first change to its end, old and new) are kept in a journal in the user's
// journal folder, written whole and synced, named by the file's path text and identity. The
// journal is held locked while it is in use, so that a start of the program meanwhile leaves
// it alone. The folder is opened without following a link, made by the program (mode 0700)
// when it is not there, and refused when it is someone else's or others may write in it.
class SaveJournal {
public:
    SaveJournal() = default;
    ~SaveJournal();
    SaveJournal(SaveJournal&& other) noexcept;
    SaveJournal& operator=(SaveJournal&& other) noexcept;
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;

    // Keeps the journal of the place's file (info: the file as opened), changed from offset
    // on; false with error set to the save's message naming the file, nothing kept.
    bool keep(const FilePlace& place, const struct stat& info, qint64 offset, QByteArrayView oldTail,
              QByteArrayView newTail, QString* error);
    bool kept() const { return m_fd >= 0; }
    // Once the file is whole again (new or old, synced): the journal is no longer needed.
    void remove();
    // The journal as messages show it; it stays there when it is not removed.
    const QString& path() const { return m_path; }

private:
    int m_folder = -1;
    int m_fd = -1;
    QByteArray m_name;
    QString m_path;
};

// What a start of the program found of a save written in place that did not end.
struct InterruptedSave {
    enum class Outcome {
        PutBack,    // the file was half-written: its old text is back
        NotPutBack, // left as it is, the journal kept
    };
    enum class Reason {
        None,
        Gone,          // no file under the name
        AnotherFile,   // another file under the name
        AnotherUser,   // the file is another user's
        OtherNames,    // the file has other names (hard links)
        ChangedSince,  // neither old, new, nor what the save leaves half-written, and not saved since
        SystemError,   // errorNumber
        Said,          // detail, in words
        Unreadable,    // the journal itself cannot be read (errorNumber, or 0: incomplete)
    };
    Outcome outcome = Outcome::NotPutBack;
    Reason reason = Reason::None;
    int errorNumber = 0;
    QString detail;
    QString pathText; // the file, as the save named it
    QString journal;  // the journal, as messages show it
};

// Looks at the journals the user's saves left: a file still half-written by its save gets its
// old text back; a journal whose file is whole (new, or untouched, or saved since) goes;
// anything else is left, to be told. Acts on a file only through FilePlace, only on the very
// file the journal names (device and inode), only on the user's own file, and under the save
// lock of its folder. Tells nothing: start-up tells once the program's language is known.
QList<InterruptedSave> recoverInterruptedSaves();

// Tells the user, in one message, what recoverInterruptedSaves found; nothing when it found
// nothing to tell.
void tellInterruptedSaves(const QList<InterruptedSave>& saves);
// That message's text (empty when there is nothing to tell).
QString interruptedSavesMessage(const QList<InterruptedSave>& saves);

} // namespace platform

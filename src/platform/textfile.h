#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtAlgorithms>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/fileplace.h"

namespace platform {

class SaveRecord;

// Every file the program reads or writes is 8-bit Windows-1252 text. The five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the matching C1 code
// points, so decoding never fails and those code points encode back to the same bytes.
QString decodeCp1252(const QByteArray& bytes);
// The text without the blanks and tabs at both ends (other white space is text).
QString trimBlanks(const QString& text);

// nullopt when the text holds a character cp1252 cannot hold: nothing is ever written as "?".
std::optional<QByteArray> encodeCp1252(const QString& text);

// Line ends in 8-bit text: the first CR or LF at or after from (size when there is none),
// and the start of the next line after a line that ends at end (CR LF counts as one).
qsizetype findLineEnd(const char* data, qsizetype from, qsizetype size);
qsizetype afterLineEnd(const char* data, qsizetype end, qsizetype size);

// The whole file, or nullopt when the path text names no readable local file. The path is
// walked as FilePlace walks it: a link on the way that its rule does not follow makes the
// file one that cannot be read. Only a regular file is read, and nothing waits: a named
// pipe, a device, a socket or a folder is a file that cannot be read. When problem is given
// it is set to a message in the program's language naming the file and why it cannot be
// read when it is there but cannot be read, and emptied otherwise (a missing file is no
// problem).
std::optional<QByteArray> readFileBytes(const QString& pathText, QString* problem = nullptr);
// The same for a file already found once; opened, when given, is set to the state of the file
// read, taken from the descriptor the read used, when it was read.
std::optional<QByteArray> readFileBytes(const FilePlace& place, QString* problem, struct stat* opened = nullptr);

// The file read a piece at a time through one small buffer, for a scan that keeps little of a
// large file: each piece ends at a line end, but for the last one of the file (CR LF may be
// cut between two pieces); the scan stops early when piece returns false. Returns whether the
// file could be read; a missing file, and problem, are as with readFileBytes.
bool readFileInPieces(const QString& pathText, const std::function<bool(QByteArrayView)>& piece,
                      QString* problem = nullptr);
bool readFileInPieces(const FilePlace& place, const std::function<bool(QByteArrayView)>& piece, QString* problem,
                      struct stat* opened = nullptr);
// The same for a file already open, from its first byte whatever its position; false, with
// errorNumber set, when a read fails.
bool readInPieces(int fd, const std::function<bool(QByteArrayView)>& piece, int* errorNumber);

// The lines of a cp1252 text file, without their line ends. CR LF, LF and CR each end a
// line; a last line without a line end counts, a final line end starts no further line.
// nullopt when the file cannot be read (missing, a folder, no local file).
std::optional<QStringList> readTextLines(const QString& pathText);

// Replaces a file in one step (see FileReplacement): the bytes go to a temporary file in
// the same folder, written in full and synced, which is then renamed over the old file, so
// a crash or a full disk never leaves a half-written file. The replaced file keeps its
// owner, group and permissions where the program may set them. Refused, with nothing
// written: a path text naming no local file, a missing folder, a folder given as the file,
// and a read-only file (no write permission bit for anyone; checked here because root
// would otherwise write anything). On failure returns false and, when error is given, sets
// it to a message in the program's language naming the file (as its path text) and the
// reason. Only a regular file is replaced (a pipe, a device, a socket or a folder is
// refused). A symbolic link is replaced through, the link kept, when FilePlace's rule follows
// it: other links are refused, naming the link.
bool replaceFile(const QString& pathText, const QByteArray& bytes, QString* error);

// A part of a file's new content: bytes in memory, or a range of a file open for reading,
// which the system copies from file to file without bringing it into the program's memory.
struct FilePart {
    FilePart(QByteArrayView bytes) : bytes(bytes) {}
    FilePart(const QByteArray& bytes) : bytes(bytes) {}
    FilePart(int fd, qint64 offset, qint64 size) : fd(fd), offset(offset), size(size) {}
    qint64 length() const { return fd >= 0 ? size : bytes.size(); }

    QByteArrayView bytes;
    int fd = -1; // when set, the part is [offset, offset + size) of this file
    qint64 offset = 0;
    qint64 size = 0;
};

// The same with the new bytes given as parts laid end to end, written as they are.
bool replaceFile(const QString& pathText, const QList<FilePart>& parts, QString* error);
// The same for a file already found (and checked) once.
bool replaceFile(const FilePlace& place, const QList<FilePart>& parts, QString* error);

// A new version of a file, written in full and synced beside it, not yet in place: a
// caller that replaces two files writes both before putting either in place, so the two
// renames follow each other with nothing in between. The new file is made with no name where
// the file system allows it and it can be named later. One that replaces a file is made 0600
// and given the old file's owner, group, access list and mode before its first byte, so that
// it is never more open than the old one; where it cannot be given them, nothing is written
// and mustWriteInPlace tells the caller to write the old file where it is. One that replaces
// none gets exactly what any new file of the user gets in that folder (the umask, or the
// folder's default access list): made with no name, it is made with that; made with a name,
// it is made 0600 and then given what an empty file made beside it for the purpose got (under
// the file's name followed by ".dremlin-mode" where that one cannot be made without a name
// either). One the administrator makes in another user's folder is given that folder's owner
// and group as well, before its first byte. It takes the file's name followed by ".dremlin-new"
// on its way into place, and the replaced file is kept under that name until the save is done.
// Nothing found under either name is ever removed: the save is refused, naming it. A save's
// files made with a name are made first under names only its record knows, and take those two
// names only once it says which files they are (see SaveRecord::making), so that what a cut
// leaves is provably the save's own. An uncommitted replacement removes its new file when
// discarded or destroyed.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The checks of checkReplaceFile, then the new file written, synced and named in the
    // place's folder. The file it will replace must still be the one the place holds.
    bool prepare(const FilePlace& place, const QList<FilePart>& parts, QString* error);
    // prepare in two steps, so that a caller replacing several files has the disk write them
    // all at once: write sends the parts, laid end to end, and starts their way to the disk;
    // sync waits until they are there. Only a synced replacement can be committed. With the
    // save's record, the files it makes with a name are recorded there before they are made.
    bool write(const FilePlace& place, const QList<FilePart>& parts, QString* error, SaveRecord* record = nullptr);
    bool sync(QString* error);
    // Gives the synced new file the temporary name (the commit does, when it has none yet), so
    // that a caller can record the new files first and then rename them one after the other
    // with nothing between.
    bool name(QString* error);
    // Puts the new version under the name, only while the name still leads to the file the
    // place held (or to none, where there was none); after a failure the old file is still
    // there, unless placed() says otherwise.
    bool commit(QString* error);
    // Once committed: removes the replaced file, which the commit keeps aside under the
    // temporary name where it could (also done when the replacement is destroyed).
    void finish();
    // Puts the replaced file back in one step, while the name still leads to the new file;
    // false, with reason set to why when it was kept aside but cannot go back, when it was not
    // kept aside (reason left empty: the caller writes its bytes back instead).
    bool restore(QString* reason);
    // Whether the new file went under the name: committed, or left there by a commit that found
    // another program's file in its way and could not trade it back.
    bool placed() const { return m_placedUnder; }
    void discard();
    // Whether the last write refused to replace the file because its folder takes no new file,
    // or the new file could not be given the old one's owner, group, access list or mode.
    bool mustWriteInPlace() const { return m_mustWriteInPlace; }
    // For the save's record of its renames: the files on either side and the temporary name.
    bool replaces() const { return m_replaces; }
    const struct stat& replacedFile() const { return m_replaced; }
    const struct stat& newFile() const { return m_placed; }
    // The new file while it has no name yet (-1 once it has one).
    int unnamed() const { return m_named ? -1 : m_fd.get(); }
    const QByteArray& temporaryName() const { return m_temporary; }

private:
    bool giveName(const char* name);

    QString m_pathText;
    Fd m_folder; // the place's folder
    QByteArray m_name;
    QByteArray m_temporary;
    QByteArray m_madeAs;       // the name only the record knows, while the new file has it
    Fd m_fd;                   // the new file, until it has a name and is synced
    bool m_named = false;      // the new file has the temporary name
    bool m_pending = false;    // the new file is not in place yet
    bool m_synced = false;
    bool m_mustWriteInPlace = false;
    bool m_replaces = false;    // a file was under the name when written
    bool m_oldAside = false;    // committed, that file kept under the temporary name
    bool m_placedUnder = false; // the new file is under the name
    struct stat m_replaced {};  // that file
    struct stat m_placed {};    // the new file
};

// Test hook: called with the new file of a replacement once it is made and given what the old
// file was, before its first byte.
void setNewFileHook(std::function<void(int fd)> hook);
// Test hook: called with the new file of a replacement as soon as it is made, before it is
// given any rights.
void setNewFileMadeHook(std::function<void(int fd)> hook);
// Test hook: with false, replacements make every file with a name, as on a file system that
// makes none without one; true (the default) lets them make files with no name again.
void setUnnamedFiles(bool allowed);

// The sentence of a save that found, at a later step, another file (or none) where its checks
// saw one: it builds on and replaces only the file it checked.
QString movedDuringSave();

// The new content of a file found once.
struct FileContent {
    const FilePlace* place;
    QByteArray bytes;
};

enum class InPlaceResult {
    Written,
    NothingWritten, // every file as it was
    Damaged,        // a failed write could not be undone: the message names the file
};

// Writes existing files in place, in order, for a folder that takes no new file: each file
// opened through its place's folder and read first (one that is missing, cannot be written,
// is no longer the file the place found, or has other names, refuses them all; so do two
// places that are one file). A file whose length stays has only its changed bytes written;
// a single run of them needs nothing more. Otherwise the old and new bytes from the first
// change on go first to a journal (SaveJournal), and the file is rewritten from there, cut to
// its new length once the rest is written, and synced. Each name must still lead to the file
// written, or the save was moved aside by another program. A failed write puts back what
// every file held; a file that cannot be put back keeps its journal, for the next start. The
// checks are those of replaceFile. Not atomic: the normal path is FileReplacement.
InPlaceResult writeFilesInPlace(const QList<FileContent>& files, QString* error);

// Refuses two places that are one file (a link, or a second name of it), naming both; the
// error heads with the second.
bool checkDistinctFiles(const FilePlace& first, const FilePlace& second, QString* error);

// One save at a time into a folder, among all processes: held from reading a file to its
// last rename. In each folder the save writes to, a file of the saving user's own
// (".dremlin-lock", readable by its owner alone, removed when the save ends), so that no other
// user can hold it; then, in one order for every save, each of its files that anyone else may
// write in place, or that it must write in place (a folder that takes no new file). The
// locks of a killed save go with its process; what it left (a lock file, a journal, a record)
// stays, for whoever takes the lock next: a file's journal and record are taken only under the
// save lock of that file (see interruptedsaves.h). Another user's lock file that no process
// holds, as the system's table of locks tells, is replaced by one of the saving user's where
// they may take it away, and refused as a leftover, naming who may delete it, where not; where
// the table cannot be read, it counts as held. A lock held elsewhere is waited for until
// the deadline (the wait notice tells the window); then acquire fails with error set to a
// message in the program's language that says who holds it when that can be told. A lock that
// cannot be had at all refuses the save: it never goes on unlocked.
class SaveLock {
public:
    SaveLock() = default;
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // Locks the folder of each place (each folder once), and each place's file where anyone
    // else may write it or the folder takes no new file; then each place holds the file the
    // lock found under its name (FilePlace::hold), which the save builds on. Waits for
    // another save until the deadline (a save's own, see saveDeadline, when none is given).
    bool acquire(const QList<FilePlace*>& places, QString* error, const Deadline* deadline = nullptr);
    void release();
    // After an acquire that ran out of time: who held the lock, as lockHolder tells it.
    QString holder() const;

private:
    struct Held {
        Fd fd;
        Fd folder;
        bool lockFile;
    };
    std::vector<Held> m_held;
    std::optional<struct stat> m_busy; // the file whose lock could not be had in time
};

// Test hook: how long a save waits for another (milliseconds; 5000 unless set).
void setSaveLockWait(int milliseconds);
// The end of a save's waits, from now: for the lock, then for the journals of its files.
Deadline saveDeadline();
// Tries until attempt succeeds or the deadline passes, telling the window that it waits
// meanwhile (see setLockWaitNotice); whether it succeeded.
bool waitUntil(const std::function<bool()>& attempt, const Deadline& deadline);
// Called with true when a save starts waiting for the lock, and with false when the wait
// ends, so that the window can show that it is waiting.
void setLockWaitNotice(std::function<void(bool waiting)> notice);

// Makes the renames done in the place's folder durable (a crash just after a save keeps
// them); a folder that cannot be opened to be synced has its file system synced instead.
void syncFolder(const FilePlace& place);

// A file a save is about to replace, open for reading until the save ends: its ranges go
// into the new version without passing through memory, and can put it back after a failed
// save, since an open file outlives its name. Not there (exists() false) when there is no
// file yet.
class FileToReplace {
public:
    bool exists() const { return m_fd.ok(); }
    int fd() const { return m_fd.get(); }
    // As the file was when it was opened.
    const struct stat& info() const { return m_info; }
    qint64 size() const;
    // All of it, or nullopt with error set to a message naming the file and the reason.
    std::optional<QByteArray> readAll(QString* error) const;
    FilePart whole() const { return {m_fd.get(), 0, size()}; }
    // Once the new version is in place: the last close of a replaced file gives its blocks
    // back, which takes a large file's disk a few milliseconds, so it is done on a thread of
    // its own while the program goes on (and, when the program ends, before it is gone).
    void releaseReplaced();

private:
    friend std::optional<FileToReplace> openFileToReplace(const FilePlace& place, QString* error);
    QString m_pathText;
    Fd m_fd;
    struct stat m_info {};
};

// Opens the place's file; a missing file, or a path text naming no local file, gives one
// that does not exist. nullopt, with error set to a message in the program's language, when
// the file exists but cannot be read, or is no longer the file the place found.
std::optional<FileToReplace> openFileToReplace(const FilePlace& place, QString* error);
// Refuses, as openFileToReplace would but without opening, a file that is there but cannot
// be read, so that its save is not refused for another reason first.
bool checkReadable(const FilePlace& place, QString* error);

// Why a file that exists cannot be read (a folder in its place, no right to read it, no
// regular file), in the program's language; the empty text when it can be read or is not
// there at all. Opens without blocking and reads nothing.
QString unreadableReason(const QString& pathText);
// The same as the message readFileBytes gives (naming the file); empty when it can be read
// or is not there.
QString unreadableMessage(const QString& pathText);

// The message of a failed write: the file (as its path text) and the reason, in the
// program's language.
QString fileErrorMessage(const QString& pathText, const QString& reason);

// Why text cannot be written, naming the first character cp1252 cannot hold and its code
// point (what names the text, as "Le réglage « x »" does); empty when cp1252 holds it all.
QString unencodableProblem(const QString& what, const QString& text);

// Why a system call failed, in the program's language rather than the system's, for the
// messages that name a file: "disque plein" rather than "No space left on device".
QString systemErrorReason(int errorNumber);

// The checks replaceFile makes before writing, without writing anything, so that a caller
// that replaces two files can refuse before touching either.
bool checkReplaceFile(const QString& pathText, QString* error);
bool checkReplaceFile(const FilePlace& place, QString* error);

// Test hook: called by a save once its files are found and checked, before anything is
// written, so that a test can change the files' way meanwhile.
void setCheckedHook(std::function<void()> hook);
// Calls that hook when it is set (the saves' own code does, at that point).
void runCheckedHook();

// The later steps of a save, where a test may act as another program would meanwhile.
enum class SaveStep {
    Locked,        // the lock held, the files checked again and what cut-off saves of them left
                   // settled, before var.ini is opened
    Written,       // both new files written and synced, before either is put in place
    FirstPlaced,   // var.ini put in place (renamed or written), before the LSP file is
    LockLookedAt,  // the lock file's name looked up, before what it leads to is looked at
    LockOpened,    // a lock file opened, before it is locked
    LockFileMade,  // a new lock file made, before it is given its owner and put under its name
    JournalKept,   // in place: the journals of the files written and synced, before any file is touched
    InPlaceWritten, // in place: every file written and synced, before their names are looked at again
    JournalRead,    // a start has read a journal left behind, before it takes the save lock of its file
    HalfMade,       // a journal or record made under its name of its own, before its save locks it
    ProbeMade,      // a new file made with a name: the empty file that shows its rights made with a name
                    // too, before the record says which file either is
    NewFileNamed,   // a new file made with a name recorded, and under its temporary name (that empty file
                    // under its own), before it is given its rights
};
// Test hook: called with each step as a save reaches it.
void setSaveStepHook(std::function<void(SaveStep)> hook);
void runSaveStep(SaveStep step);
// Test hook: the save lock is refused with this system error (0: locks work), as a disk
// that offers no locks refuses it.
void setLockRefusal(int errorNumber);
// Test hook: called before each write into a file written in place (a save's, its undoing, or
// a start putting a file back), with the file and the bytes about to go at offset.
void setInPlaceWriteHook(std::function<void(int fd, qint64 offset, QByteArrayView bytes)> hook);

// Marks a file the calling process has locked (flock) as held by a save, as the save lock
// does: a wait for it is then said to be a wait for another save. Plain system calls only.
void markAsSaveLock(int fd);
// Who holds a file locked, as the system's table of locks tells it, as a fragment: another
// save, another program of the user's or of another user (with its process); "another
// program" when the table does not tell.
QString lockHolder(const struct stat& file);

// Test hook: from now on every replacement (replaceFile, FileReplacement) writes at most the
// first afterBytes bytes to its temporary file and then fails as a full disk would, through
// the same write path. A negative value ends the simulation. Tests only.
void simulateWriteFailure(qint64 afterBytes);

// Defined here, to be inlined: a scan of a long section calls it once a line.
inline qsizetype findLineEnd(const char* data, qsizetype from, qsizetype size)
{
    qsizetype i = from;
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor compares them at once.
    const __m128i cr16 = _mm_set1_epi8('\r');
    const __m128i lf16 = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr16), _mm_cmpeq_epi8(bytes, lf16)));
        if (found)
            return i + qCountTrailingZeroBits(uint(found));
    }
#endif
    // Eight bytes at a time: a byte equal to CR or LF becomes zero after the XOR, and the
    // lowest byte the zero test flags is always a true zero.
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        word = qFromLittleEndian(word);
        const quint64 cr = word ^ (ones * '\r');
        const quint64 lf = word ^ (ones * '\n');
        const quint64 found = (((cr - ones) & ~cr) | ((lf - ones) & ~lf)) & highs;
        if (found)
            return i + qCountTrailingZeroBits(found) / 8;
    }
    while (i < size && data[i] != '\r' && data[i] != '\n')
        ++i;
    return i;
}

} // namespace platform

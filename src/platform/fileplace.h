#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

// A descriptor closed with its owner: every descriptor of a file, a folder or a lock the file
// layer holds is one of these.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// The moment the waits of one task end together (the save lock's, a journal's), on the
// monotonic clock: a start's many waits share one, so that its window comes in a few seconds
// whatever it finds held.
class Deadline {
public:
    static Deadline in(int milliseconds);
    bool passed() const { return left() == 0; }
    // Milliseconds until the deadline, 0 once it has passed.
    qint64 left() const;

private:
    qint64 m_at = 0;
};

// Whether the name in the open folder leads to that very file (device and inode) now, not
// following a link: the one question every step of a save asks before it acts on a name.
bool nameLeadsTo(int folder, const char* name, const struct stat& file);

// What opening a found file gave: the file, proven to be the one expected, or why not.
struct OpenedFile {
    Fd fd;
    struct stat info {};
    // Why nothing was opened, as a sentence fragment; empty when there is no file to open.
    QString why;
    // The name leads elsewhere than to the file expected, or nowhere: another program moved
    // or replaced it (why says so).
    bool moved = false;

    bool ok() const { return fd.ok(); }
};

// A file found once from its path text: the folder that holds it, held open, and its name
// there. The path is walked a name at a time from "/" (or the working folder), and every
// symbolic link on the way, folders included, is followed only when it belongs to root or
// to the user running the program, or when its owner also owns both the folder that holds
// it and what it leads to: a link an administrator made keeps working, a user's link toward
// a file that is not theirs, or another user's link in a shared folder, does not. Whatever
// is done to the file afterwards goes through the open folder, so that a folder swapped on
// the way since cannot send it elsewhere. The names are the system's bytes, from the path
// text (see toSystemBytes) or a link's text, as they are. Letter case does not matter
// between names that are valid text, as on Windows: the one entry that differs only in
// case stands in for a name that matches none; where two do, the place is refused, naming
// both.
class FilePlace {
public:
    enum class Status {
        Found,         // the folder is open; the file in it may or may not exist
        NoLocalFile,   // the path text names no file on this computer
        MissingFolder, // a folder on the way is not there, or is no folder
        Refused,       // a link that is not followed, or a folder that cannot be entered
    };

    static FilePlace find(const QString& pathText);

    FilePlace() = default;
    FilePlace(FilePlace&& other) noexcept = default;
    FilePlace& operator=(FilePlace&& other) noexcept = default;

    Status status() const { return m_status; }
    bool found() const { return m_status == Status::Found; }
    const QString& pathText() const { return m_pathText; }
    // Refused: why, as a sentence fragment in the program's language.
    const QString& problem() const { return m_problem; }
    // Refused because something on the way changed while it was walked (a link that was no
    // link any more when read, a folder swapped): the problem says "during the save".
    bool replacedMeanwhile() const { return m_replaced; }
    // MissingFolder: the folder that is missing, as the message beside the path text shows it.
    const QString& missingFolder() const { return m_missing; }

    // The open folder (O_PATH) and its state when it was opened; the file's name in it.
    int folder() const { return m_folder.get(); }
    const struct stat& folderInfo() const { return m_folderInfo; }
    const QByteArray& name() const { return m_name; }
    // The file the checks saw under the name (never a link but in a race): as the walk found
    // it, then as the save lock proved it (see hold).
    bool exists() const { return m_exists; }
    const struct stat& info() const { return m_info; }

    // How a found file is opened. Nothing opened here can wait (no pipe's other end, no
    // terminal) or be reached through a link.
    // Look: a descriptor that names the file without opening it for reading or writing.
    enum class Access { Read, Write, ReadWrite, Lock, Look };
    // Opens the very file the checks saw, through the open folder: the descriptor is proven to
    // be that file (device and inode) and a regular file; a name that leads elsewhere or
    // nowhere since gives no descriptor, moved set. Where the checks saw no file, nothing is
    // opened and why stays empty while the name still has none.
    OpenedFile openChecked(Access access) const;
    // Opens whatever regular file the name leads to now, for a reader that another save may
    // have overtaken since the walk: what is opened is proven to be what the name showed just
    // before, and looked at again while the name keeps changing. No file: why stays empty.
    OpenedFile openCurrent(Access access) const;
    // Whether the name leads to that file now.
    bool leadsTo(const struct stat& file) const;
    // The save lock proved, by holding it open, that the name leads to this file (or, with
    // nullptr, that it has none): from now on it is the file the checks speak of.
    void hold(const struct stat* file);
    // The folder as messages name it: the path text's own when the file is there, else the
    // folder a link led to.
    const QString& folderShown() const { return m_folderShown; }
    // The same file: the same name in the same folder, or one file under two names.
    bool sameFileAs(const FilePlace& other) const;
    // In the same folder, as both were found.
    bool sameFolderAs(const FilePlace& other) const;

private:
    QString m_pathText;
    Status m_status = Status::NoLocalFile;
    QString m_problem;
    QString m_missing;
    bool m_replaced = false;
    Fd m_folder;
    struct stat m_folderInfo {};
    QByteArray m_name;
    bool m_exists = false;
    struct stat m_info {};
    QString m_folderShown;
};

// Test hook: called between the look at a name and its opening, so that a test can put
// another file under the name meanwhile.
void setOpeningHook(std::function<void()> hook);

// Test hook: called when a walk has seen a link and is about to read it, so that a test can
// change the name meanwhile.
void setLinkSeenHook(std::function<void()> hook);

} // namespace platform

#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/stat.h>

namespace platform {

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
    ~FilePlace();
    FilePlace(FilePlace&& other) noexcept;
    FilePlace& operator=(FilePlace&& other) noexcept;
    FilePlace(const FilePlace&) = delete;
    FilePlace& operator=(const FilePlace&) = delete;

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
    int folder() const { return m_folder; }
    const struct stat& folderInfo() const { return m_folderInfo; }
    const QByteArray& name() const { return m_name; }
    // The file as the name showed it when last looked at (never a link but in a race).
    bool exists() const { return m_exists; }
    const struct stat& info() const { return m_info; }
    // Looks at the name again, through the open folder: another save may have replaced the
    // file since (the folder is never looked up again).
    void refresh();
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
    int m_folder = -1;
    struct stat m_folderInfo {};
    QByteArray m_name;
    bool m_exists = false;
    struct stat m_info {};
    QString m_folderShown;
};

// Test hook: called when a walk has seen a link and is about to read it, so that a test can
// change the name meanwhile.
void setLinkSeenHook(std::function<void()> hook);

} // namespace platform

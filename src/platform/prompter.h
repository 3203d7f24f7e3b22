#pragma once

#include <QString>

namespace platform {

// How the program asks the user something. The windows use the Qt implementation in
// forms; tests install one that answers and records what was asked.
class Prompter {
public:
    virtual ~Prompter() = default;
    // Information icon, a single OK button.
    virtual void information(const QString& title, const QString& text) = 0;
    // Error icon, Yes and No, Yes the default button. Returns true for Yes.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
};

// The file-open dialog of a page. Filters are in the "desc|pattern|desc|pattern" form
// the pages store; the implementation turns them into its own.
class FilePicker {
public:
    // What a dialog gave back: the native path of its file (the name box joined to the folder
    // shown, so folder/name when confirmed as it opened), empty when it was cancelled; and the
    // folder it opened in, which is another than the one asked for when that one is missing.
    struct Answer {
        QString file;
        QString openedIn;
    };

    virtual ~FilePicker() = default;
    // Shows the dialog in folder (a native folder) with name in its name box.
    virtual Answer openFile(const QString& title, const QString& filter, const QString& folder, const QString& name) = 0;
};

// Where the dialog for a field's path text opens: the folder of the file the text names where
// that folder exists here, otherwise the user's home folder; and the file's name alone, for
// the name box.
struct PickerStart {
    QString folder, name;
};
PickerStart pickerStart(const QString& pathText);

// Asks the file picker for a file in place of pathText. Returns the file the dialog gives
// back, or pathText unchanged when the dialog was cancelled or confirmed as it opened without
// a file of that name in the folder it showed: a path text that names no file here is never
// joined to a folder.
QString pickFile(const QString& title, const QString& filter, const QString& pathText);

// Tells the user that a file the program reads is there but cannot be read (problem, as
// readFileBytes gives it) and what the program does instead (by default, carry on as if the
// file did not exist); nothing when problem is empty.
void tellUnreadable(const QString& problem, const QString& instead = QString());

// The process-wide instances; the program installs the Qt ones at start-up.
Prompter& prompter();
void setPrompter(Prompter* prompter);
FilePicker& filePicker();
void setFilePicker(FilePicker* picker);

// Ends the program at once, nothing written (the legend questions' "Yes", the quit
// buttons, a finished save). The application installs a handler that closes every window
// and leaves; tests install one that records the request. Callers return right after the
// call and touch nothing more. The default handler calls std::exit(0).
using QuitHandler = void (*)();
void quitProgram();
void setQuitHandler(QuitHandler handler);

} // namespace platform

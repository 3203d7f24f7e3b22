#pragma once

// Shared helpers for widget tests. Everything here needs only the forms and platform layers,
// because the forms tests compile this folder too; what needs the windows of the program
// (registry, store, start-up) is in appsession.h, which is header-only for that reason.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <Qt>
#include <functional>
#include <optional>
#include <ostream>

#include "platform/prompter.h"
#include "support/core/coresupport.h"

class QFileDialog;
class QLineEdit;
class QWidget;

namespace uitest {

// A demo installation in a temporary folder, found by the program through WINDIR for the
// lifetime of the object (the previous WINDIR comes back afterwards):
//   Windows/pelvor.ini            [Chemins] Pelvor=<root>\Pelvor, Variables=<root>\Variables,
//                                 [Users] actuel=<user>, and [VPelvor] when versions are given
//   Pelvor/Lang/PelVORMsg_*.txt   the catalogues of examples/ (or none, or written by the test)
//   Variables/<user>/             the user folder, empty (var.ini only when the test writes it)
// Paths in pelvor.ini are "\"-joined texts: the native "/tmp/x/y" is written "\tmp\x\y".
class DemoInstall {
public:
    struct Versions {
        QString pelvor, acad, serial; // No_version_pelvor, No_version_acad, No_serie_acad
    };

    explicit DemoInstall(const QString& user = QStringLiteral("demo"));
    ~DemoInstall();
    DemoInstall(const DemoInstall&) = delete;
    DemoInstall& operator=(const DemoInstall&) = delete;

    QString root() const; // native, no trailing separator
    // A native path inside the installation, from a "/"-joined relative name.
    QString native(const QString& relative) const;
    // The same as the program writes it: a "\"-joined path text.
    QString pathText(const QString& relative = QString()) const;
    QString user() const { return m_user; }
    // Relative names of the usual files.
    QString pelvorIni() const { return QStringLiteral("Windows/pelvor.ini"); }
    QString varIni() const { return QStringLiteral("Variables/") + m_user + QStringLiteral("/var.ini"); }
    QString catalogue(const QString& lang) const { return QStringLiteral("Pelvor/Lang/PelVORMsg_") + lang + QStringLiteral(".txt"); }
    // Legend n of the installed catalogue as the program shows it (text from character 6,
    // blanks at both ends removed), read here independently of the program.
    QString legend(const QString& lang, int n) const;

    // Rewrites pelvor.ini; without versions the [VPelvor] section is left out.
    void writePelvorIni(const std::optional<Versions>& versions = std::nullopt);
    // Writes a text file as the program's files are: cp1252, every "\n" becomes CR LF.
    void writeText(const QString& relative, const QString& text);
    // Shorthand for a var.ini whose [Var_gene] x_lang names the catalogue language.
    void useLanguage(const QString& lang);
    // A catalogue whose line n is "<n as 4 digits> <texts[n-1]>".
    void writeCatalogue(const QString& lang, const QStringList& texts);
    void remove(const QString& relative);
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;

    // Every file of the installation with its bytes, keyed by relative name: two snapshots
    // compare equal when nothing was created, removed or changed.
    QMap<QString, QByteArray> snapshot() const;

private:
    QTemporaryDir m_dir;
    QString m_user;
    std::optional<QByteArray> m_previousWindir;
};

// Answers questions from a queue and records every message box (shared with the core tests).
using RecordingPrompter = testsupport::RecordingPrompter;

// Answers file-open dialogs from a queue (empty answer: cancelled) and records each request;
// installed as the program's file picker for its lifetime.
class RecordingFilePicker final : public platform::FilePicker {
public:
    struct Request {
        QString title, filter, folder, name;
    };

    RecordingFilePicker();
    ~RecordingFilePicker() override;

    void answer(const QString& fileName) { m_answers.enqueue(fileName); }
    // The dialog confirmed as it opened, no file chosen: it gives back its folder and name.
    void answerAsOpened() { m_answers.enqueue(std::nullopt); }
    const QList<Request>& requests() const { return m_requests; }
    int pendingAnswers() const { return int(m_answers.size()); }

    Answer openFile(const QString& title, const QString& filter, const QString& folder, const QString& name) override;

private:
    QQueue<std::optional<QString>> m_answers;
    QList<Request> m_requests;
};

// Records the program's end (platform::quitProgram) instead of leaving the test program,
// then runs the given clean-up, as the program's own handler closes every window.
// Installed for its lifetime; one at a time.
class ProgramEnd {
public:
    explicit ProgramEnd(std::function<void()> cleanup = {});
    ~ProgramEnd();
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;

    int count() const { return m_count; }
    bool ended() const { return m_count > 0; }

private:
    static void onQuit();
    std::function<void()> m_cleanup;
    int m_count = 0;
};

// ---- Driving windows --------------------------------------------------------------------

// A control of a window by its design name ("Image9(0)" too), or nullptr.
QWidget* control(QWidget* window, const QString& name);

// Shows a window and waits until it is exposed and active, so key input reaches it.
bool showAndActivate(QWidget* window);

// Clicks a button by its design name with the mouse, as a user does (a disabled button
// ignores it). Fails the test when there is no such control.
void click(QWidget* window, const QString& name);

// Key presses to the widget that has the focus (or the window).
void key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1);
inline void tab(QWidget* window, int times = 1) { key(window, Qt::Key_Tab, Qt::NoModifier, times); }

// Types into a text field as a user does: the field entered (its text selected), emptied,
// the text typed, and the field left with Tab, which runs its exit check.
void typeAndLeave(QWidget* window, QLineEdit* field, const QString& text);

// The Qt object name of the widget that has the focus ("Image9_0" for "Image9(0)"), or "".
QString focusName();

// Acts on the next file dialog of the toolkit once it is shown and active, as the user would
// (keys to its focused name box, a click on "Ouvrir"); a dialog still open five seconds later
// is cancelled. Call before what opens the dialog.
void onNextFileDialog(std::function<void(QFileDialog* dialog)> act);

// Runs what the program deferred: zero-time timers and posted events, then deferred deletes.
void settle();

// The design names ("Image9(0)") of the window's controls that can be seen: shown, and at
// least partly inside the client area (controls placed outside it are never seen), sorted.
QStringList visibleControls(QWidget* window);

// The visible controls whose caption does not fit their box: a button's or frame's text wider
// than the box, a label's or check box's text needing more room than it has. Should be empty.
QStringList cutCaptions(QWidget* window);

// Saves a picture of the window to $DREMLIN_SHOTS/<name>.png when DREMLIN_SHOTS is set.
// Returns the file written, or an empty text.
QString screenshot(QWidget* window, const QString& name);

} // namespace uitest

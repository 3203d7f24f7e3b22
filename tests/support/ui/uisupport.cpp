/*
 * Builds a throw-away installation on disk, puts recorders in place of the platform's file picker
 * and quit handler, and drives real windows with synthetic mouse and key input. Text reaches the
 * disk through writeText, which encodes it, and writeBytes, which creates the folders. The
 * recorders register themselves for their lifetime, so one must exist before the code under test
 * asks for a file or quits. Key input depends on focus, so a window goes through showAndActivate
 * first; settle lets deferred work finish before a test looks at the result.
 */
#include "support/ui/uisupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "forms/controls.h"
#include "forms/form.h"
#include "platform/textfile.h"

namespace uitest {

namespace {

QByteArray cp1252Lines(const QString& text)
{
    QString crlf = text;
    // Existing CR LF pairs are reduced to LF first: "a\r\nb\nc" becomes "a\r\nb\r\nc", where
    // replacing LF alone would give "\r\r\n" after the a.
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const auto bytes = platform::encodeCp1252(crlf);
    // A character outside the code page fails the test without stopping it; the caller then gets
    // empty bytes and writes an empty file.
    EXPECT_TRUE(bytes.has_value()) << "not a cp1252 text: " << qPrintable(text);
    return bytes.value_or(QByteArray());
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT returns from this function only, so the caller carries on without the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
}

} // namespace

// ---- DemoInstall ------------------------------------------------------------------------

DemoInstall::DemoInstall(const QString& user) : m_user(user)
{
    // Left disengaged when the variable was not set, so the destructor can tell "unset" from "set
    // but empty".
    if (qEnvironmentVariableIsSet("WINDIR"))
        m_previousWindir = qgetenv("WINDIR");
    qputenv("WINDIR", QFile::encodeName(native(QStringLiteral("Windows"))));
    // Created explicitly because writeBytes makes folders only for files it writes, and no file is
    // put here yet.
    QDir().mkpath(native(QStringLiteral("Variables/") + user));
    QDir().mkpath(native(QStringLiteral("Pelvor/Lang")));
    for (const char* lang : {"FRA", "ENG"}) {
        QFile source(QStringLiteral(DREMLIN_SOURCE_DIR "/examples/") + catalogue(QLatin1String(lang)));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << qPrintable(source.fileName());
        writeBytes(native(catalogue(QLatin1String(lang))), source.readAll());
    }
    writePelvorIni();
}

DemoInstall::~DemoInstall()
{
    if (m_previousWindir)
        qputenv("WINDIR", *m_previousWindir);
    else
        qunsetenv("WINDIR");
}

QString DemoInstall::root() const
{
    return m_dir.path();
}

QString DemoInstall::native(const QString& relative) const
{
    return relative.isEmpty() ? root() : root() + QLatin1Char('/') + relative;
}

QString DemoInstall::pathText(const QString& relative) const
{
    QString text = native(relative);
    text.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return text;
}

void DemoInstall::writePelvorIni(const std::optional<Versions>& versions)
{
    // The three values are substituted in one pass, so a "%1" inside a path or user name is not
    // expanded again.
    QString text = QStringLiteral("[Chemins]\nPelvor=%1\nVariables=%2\n\n[Users]\nactuel=%3\n")
                       .arg(pathText(QStringLiteral("Pelvor")), pathText(QStringLiteral("Variables")), m_user);
    if (versions)
        text += QStringLiteral("\n[VPelvor]\nNo_version_pelvor=%1\nNo_version_acad=%2\nNo_serie_acad=%3\n")
                    .arg(versions->pelvor, versions->acad, versions->serial);
    writeText(pelvorIni(), text);
}

void DemoInstall::writeText(const QString& relative, const QString& text)
{
    writeBytes(native(relative), cp1252Lines(text));
}

void DemoInstall::useLanguage(const QString& lang)
{
    writeText(varIni(), QStringLiteral("[Var_gene]\nx_lang=") + lang + QLatin1Char('\n'));
}

void DemoInstall::writeCatalogue(const QString& lang, const QStringList& texts)
{
    QString text;
    // The number goes in before the text, so a "%1" within a legend stays as it is. With i = 0 and
    // "Oui" the line is "0001 Oui".
    for (int i = 0; i < texts.size(); ++i)
        text += QStringLiteral("%1 %2\n").arg(i + 1, 4, 10, QLatin1Char('0')).arg(texts[i]);
    writeText(catalogue(lang), text);
}

void DemoInstall::remove(const QString& relative)
{
    QFile::remove(native(relative));
}

// Legends count from 1. The line "0001 Oui\r" loses its first five characters, then trimming drops
// the CR left by the split, giving "Oui". A number outside the file gives a null string.
QString DemoInstall::legend(const QString& lang, int n) const
{
    const QList<QByteArray> lines = read(catalogue(lang)).split('\n');
    if (n < 1 || n > lines.size())
        return QString();
    return platform::decodeCp1252(lines[n - 1]).mid(5).trimmed();
}

// A file that cannot be opened reads as empty bytes, just like an empty file; exists() tells the
// two apart.
QByteArray DemoInstall::read(const QString& relative) const
{
    QFile file(native(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool DemoInstall::exists(const QString& relative) const
{
    return QFileInfo::exists(native(relative));
}

QMap<QString, QByteArray> DemoInstall::snapshot() const
{
    QMap<QString, QByteArray> files;
    const QDir top(root());
    // Hidden files count too, but folders are not entries: a new empty folder leaves the snapshot
    // unchanged.
    QDirIterator it(root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(top.relativeFilePath(path), read(top.relativeFilePath(path)));
    }
    return files;
}

// ---- Recorders --------------------------------------------------------------------------

RecordingFilePicker::RecordingFilePicker()
{
    platform::setFilePicker(this);
}

RecordingFilePicker::~RecordingFilePicker()
{
    platform::setFilePicker(nullptr);
}

platform::FilePicker::Answer RecordingFilePicker::openFile(const QString& title, const QString& filter,
                                                           const QString& folder, const QString& name)
{
    // Recorded before the queue is checked, so an unexpected dialog also shows up in requests().
    m_requests.append({title, filter, folder, name});
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unexpected file dialog: " << qPrintable(title);
        return {QString(), folder};
    }
    // A queued empty name is still a value and passes through as a cancel; only nullopt takes the
    // proposed name, so folder "/tmp/a" with "b.txt" gives "/tmp/a/b.txt".
    return {m_answers.dequeue().value_or(QDir(folder).filePath(name)), folder};
}

namespace {
// The static onQuit finds its object through this pointer. A second ProgramEnd would take it over,
// and the first one destroyed would clear it for both.
ProgramEnd* g_programEnd = nullptr;
}

ProgramEnd::ProgramEnd(std::function<void()> cleanup) : m_cleanup(std::move(cleanup))
{
    // Set before the handler is installed and cleared after it is removed, because onQuit uses the
    // pointer without a null check.
    g_programEnd = this;
    platform::setQuitHandler(&ProgramEnd::onQuit);
}

ProgramEnd::~ProgramEnd()
{
    platform::setQuitHandler(nullptr);
    g_programEnd = nullptr;
}

void ProgramEnd::onQuit()
{
    // Counted before the clean-up, so code the clean-up runs already sees ended() as true.
    ++g_programEnd->m_count;
    if (g_programEnd->m_cleanup)
        g_programEnd->m_cleanup();
}

// ---- Driving windows --------------------------------------------------------------------

QWidget* control(QWidget* window, const QString& name)
{
    if (auto* form = qobject_cast<forms::Form*>(window))
        return form->control(name);
    // Windows that are not a Form are searched by Qt object name. A null window also ends up here,
    // as the cast yields null for it.
    return window ? window->findChild<QWidget*>(forms::objectNameOf(name)) : nullptr;
}

namespace {

// A window on the screen builds the pages of its tabs not in front after its first paint,
// before any input: a user meets it whole.
void waitUntilWindowsAreWhole()
{
    // A window never whole fails the test that then looks at it; the bound only has to outlast
    // a busy machine, since the wait ends as soon as the windows are whole.
    (void)QTest::qWaitFor([] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<forms::Form*>(window); form && form->isVisible() && (!form->isComplete() || form->hasWorkAfterFirstPaint()))
                return false;
        return true;
    }, 10000);
}

} // namespace

bool showAndActivate(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    // Running out of time here does not change the result: true means exposed and active, not that
    // each tab page is built.
    waitUntilWindowsAreWhole();
    return true;
}

void click(QWidget* window, const QString& name)
{
    auto* button = qobject_cast<QAbstractButton*>(control(window, name));
    ASSERT_NE(button, nullptr) << "no button " << qPrintable(name);
    QTest::mouseClick(button, Qt::LeftButton);
}

void key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers, int times)
{
    for (int i = 0; i < times; ++i) {
        // Looked up again for each press, since a key such as Tab can move the focus between two
        // presses.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window, key, modifiers);
    }
}

void typeAndLeave(QWidget* window, QLineEdit* field, const QString& text)
{
    field->setFocus(Qt::TabFocusReason);
    // Selecting everything lets one Backspace empty the field, so an empty text leaves it blank.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    tab(window);
}

QString focusName()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

void onNextFileDialog(std::function<void(QFileDialog* dialog)> act)
{
    // A modal dialog blocks its caller in its own event loop, and this timer fires inside that
    // loop. If events are processed before the dialog opens, the timer fires too early and the
    // test fails.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog is open";
            return;
        }
        // The dialog is the timer's context object, so the timeout lapses if the dialog is
        // destroyed sooner.
        QTimer::singleShot(5000, dialog, &QDialog::reject);
        if (QTest::qWaitForWindowActive(dialog))
            act(dialog);
        else
            ADD_FAILURE() << "the file dialog never became active";
    });
}

void settle()
{
    QCoreApplication::processEvents();
    waitUntilWindowsAreWhole();
    // Processing events can leave deleteLater() requests pending, so they are delivered
    // explicitly, and last, to include objects released by the steps above.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// The design name of a control of the window, or "" for the widgets Qt adds inside controls.
QString designName(QWidget* window, QWidget* widget)
{
    auto* form = qobject_cast<forms::Form*>(window);
    QString name = widget->objectName();
    if (!form)
        return name.startsWith(QLatin1String("qt_")) ? QString() : name;
    // Comparing the pointer, not just the name, rejects an inner widget that happens to share a
    // control's name.
    if (form->control(name) == widget)
        return name;
    // Turns "Image9_0" back into "Image9(0)". Splitting at the last underscore keeps earlier ones:
    // "a_b_1" becomes "a_b(1)".
    const qsizetype underscore = name.lastIndexOf(QLatin1Char('_'));
    if (underscore > 0) {
        name = name.left(underscore) + QLatin1Char('(') + name.mid(underscore + 1) + QLatin1Char(')');
        if (form->control(name) == widget)
            return name;
    }
    return QString();
}

bool seen(QWidget* window, QWidget* widget)
{
    // Asks about visibility relative to the window, so a control counts even while the window
    // itself is not shown, unless it or a parent in between is hidden.
    if (!widget->isVisibleTo(window))
        return false;
    const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // In a window 300 pixels wide, a control starting at x = 299 still counts and one at x = 300
    // does not.
    return box.intersects(window->rect());
}

} // namespace

QStringList visibleControls(QWidget* window)
{
    QStringList names;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString name = designName(window, widget);
        if (!name.isEmpty() && seen(window, widget))
            names << name;
    }
    names.sort();
    return names;
}

QStringList cutCaptions(QWidget* window)
{
    QStringList cut;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString name = designName(window, widget);
        if (name.isEmpty() || !seen(window, widget))
            continue;
        // Widgets of a kind not tested below keep this value and are not reported. QPushButton has
        // to be tested before its base QAbstractButton, or the general size hint check would catch
        // it.
        bool fits = true;
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // Fusion draws the text inside the frame and a small margin.
            fits = button->fontMetrics().horizontalAdvance(button->text()) <= button->width() - 6;
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A wrapping label is measured by the height its text needs at the present width; a
            // single-line one must fit both ways.
            fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                     : label->sizeHint().width() <= label->width()
                                           && label->sizeHint().height() <= label->height();
        } else if (auto* box = qobject_cast<forms::CheckBox*>(widget)) {
            fits = box->captionFits();
        } else if (qobject_cast<QAbstractButton*>(widget)) {
            fits = widget->sizeHint().width() <= widget->width();
        } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
            // Keeps 12 pixels of the width free: a frame 100 wide takes a title of up to 88.
            fits = frame->fontMetrics().horizontalAdvance(frame->title()) <= frame->width() - 12;
        }
        if (!fits)
            cut << name;
    }
    cut.sort();
    return cut;
}

QString screenshot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("DREMLIN_SHOTS");
    if (folder.isEmpty() || !window)
        return QString();
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // A failed save fails the test, yet the path is still returned.
    EXPECT_TRUE(window->grab().save(file)) << qPrintable(file);
    return file;
}

} // namespace uitest

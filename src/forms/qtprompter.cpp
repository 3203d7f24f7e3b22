#include "forms/qtprompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "forms/look.h"
#include "platform/ownhome.h"

namespace forms {

void QtPrompter::information(const QString& title, const QString& text)
{
    useToolkitTexts();
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool QtPrompter::askYesNo(const QString& title, const QString& text)
{
    useToolkitTexts();
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

QString qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The patterns were written for a file system that ignores letter case.
        QStringList patterns;
        for (QString pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
            for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()})
                if (!patterns.contains(variant))
                    patterns.append(variant);
        }
        // Qt reads the patterns from the last parentheses, so the description may keep its own.
        entries.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' '))));
    }
    return entries.join(QStringLiteral(";;"));
}

platform::FilePicker::Answer QtFilePicker::openFile(const QString& title, const QString& filter, const QString& folder,
                                                    const QString& name)
{
    useToolkitTexts();
    // The dialog reads what it remembers as it opens and writes it as it closes, Escape or
    // not: only ever in the running user's own home, as the environment names it now.
    platform::placeToolkitSettings();
    QFileDialog dialog(QApplication::activeWindow(), title);
    // The pages take any name: no existence, extension or length test.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The toolkit's own dialog, so that it speaks the program's language and shows the
    // descriptions alone.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(qtFilter(filter));
    dialog.setDirectory(folder);
    if (!name.isEmpty())
        dialog.selectFile(name);
    // A folder that is not there leaves the dialog elsewhere: the current folder, or the last
    // one a dialog of the program showed.
    const QString openedIn = dialog.directory().absolutePath();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {QString(), openedIn};
    return {dialog.selectedFiles().constFirst(), openedIn};
}

} // namespace forms

#include "platform/prompter.h"

#include "platform/messages.h"
#include "platform/paths.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// Until the program installs its own, questions are answered No and shown nowhere but the
// log, so that code without a window system never blocks.
class SilentPrompter final : public Prompter {
public:
    void information(const QString& title, const QString& text) override
    {
        qWarning().noquote() << title << ":" << text;
    }
    bool askYesNo(const QString& title, const QString& text) override
    {
        qWarning().noquote() << title << ":" << text << "-> Non";
        return false;
    }
};

class SilentFilePicker final : public FilePicker {
public:
    Answer openFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
};

SilentPrompter g_silentPrompter;
SilentFilePicker g_silentPicker;
Prompter* g_prompter = nullptr;
FilePicker* g_picker = nullptr;

void exitProgram()
{
    std::exit(0);
}

QuitHandler g_quitHandler = exitProgram;

} // namespace

Prompter& prompter()
{
    return g_prompter ? *g_prompter : g_silentPrompter;
}

void setPrompter(Prompter* prompter)
{
    g_prompter = prompter;
}

FilePicker& filePicker()
{
    return g_picker ? *g_picker : g_silentPicker;
}

void setFilePicker(FilePicker* picker)
{
    g_picker = picker;
}

PickerStart pickerStart(const QString& pathText)
{
    PickerStart start{QDir::homePath(), pathText};
    // The name is what follows the last separator or a drive's colon, whichever form the text has.
    const qsizetype cut = std::max({pathText.lastIndexOf(u'\\'), pathText.lastIndexOf(u'/'),
                                    namesLocalFile(pathText) ? qsizetype(-1) : pathText.indexOf(u':')});
    start.name = pathText.mid(cut + 1);
    // A relative text names a file of whatever folder the program was started in: none the user
    // would look in.
    if (const auto native = nativePath(pathText); native && QDir::isAbsolutePath(*native)) {
        const QFileInfo file(*native);
        if (file.dir().exists())
            start.folder = file.absolutePath();
    }
    return start;
}

QString pickFile(const QString& title, const QString& filter, const QString& pathText)
{
    const PickerStart start = pickerStart(pathText);
    const FilePicker::Answer answer = filePicker().openFile(title, filter, start.folder, start.name);
    if (answer.file.isEmpty())
        return pathText;
    // The dialog gives back its name box joined to its folder whether or not a file is there:
    // the name it opened with, in the folder it really showed, is a choice only where that
    // folder holds such a file. Any other name is the user's, even one no file has yet.
    const auto cleaned = [](const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); };
    const QString asOpened = QDir(answer.openedIn).filePath(start.name);
    if (cleaned(answer.file) == cleaned(asOpened) && !QFileInfo(asOpened).isFile())
        return pathText;
    return answer.file;
}

void quitProgram()
{
    g_quitHandler();
}

void setQuitHandler(QuitHandler handler)
{
    g_quitHandler = handler ? handler : exitProgram;
}

void tellUnreadable(const QString& problem, const QString& instead)
{
    if (!problem.isEmpty())
        prompter().information(say("Fichier illisible", "File cannot be read"),
                               problem + u'\n'
                                   + (instead.isEmpty() ? say("Le programme continue comme si ce fichier n'existait pas.",
                                                              "The program carries on as if this file did not exist.")
                                                        : instead));
}

} // namespace platform

#include "platform/prompter.h"

#include "platform/messages.h"

#include <QDebug>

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
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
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

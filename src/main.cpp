#include <QApplication>
#include <cstdlib>
#include <malloc.h>

#include "app/startup.h"
#include "shell/windows.h"
#include "forms/look.h"
#include "forms/qtprompter.h"
#include "forms/startuptiming.h"
#include "platform/ownhome.h"
#include "platform/prompter.h"

namespace {

bool eventLoopRunning = false;

// Once the program has ended, a handler still running (a load step asking for its next
// caption after "Yes" to a catalogue question) must not ask the user anything more.
class NoMoreQuestions final : public platform::Prompter {
public:
    void information(const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return false; }
};

void endProgram()
{
    static NoMoreQuestions silence;
    platform::setPrompter(&silence);
    shell::unloadAll();
    if (eventLoopRunning)
        QCoreApplication::exit(0);
    else
        std::exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    // Taken before Qt removes the options it knows: the command line is the program's own.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // One heap for every thread: the program's threads are few and light on the heap (the
    // font configuration's reader, the toolkit's display reader, a save's release of the old
    // var.ini), and a heap of their own would each add to the program's memory.
    mallopt(M_ARENA_MAX, 1);
    forms::FontConfigReader fontConfig;
    forms::prepareEnvironment();
    QApplication application(argc, argv);
    // Whatever of the toolkit keeps settings keeps them in the running user's own home or
    // nowhere: not in the home of a user whose environment an administrator runs it with.
    platform::placeToolkitSettings();
    // The window registry decides when the program ends: a page that hands over to the
    // menu closes before the menu opens.
    application.setQuitOnLastWindowClosed(false);
    forms::applyLook(application);
    forms::ExitWhenShown exitWhenShown(application);

    forms::QtPrompter prompter;
    forms::QtFilePicker filePicker;
    platform::setPrompter(&prompter);
    platform::setFilePicker(&filePicker);
    platform::setQuitHandler(endProgram);

    app::registerWindows();
    fontConfig.wait();
    app::Main(arguments);
    if (!shell::anyWindowLoaded())
        return 0;
    eventLoopRunning = true;
    return application.exec();
}

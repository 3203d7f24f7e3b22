#include <QApplication>
#include <cstdlib>

#include "app/startup.h"
#include "app/windows.h"
#include "forms/look.h"
#include "forms/qtprompter.h"
#include "platform/prompter.h"

namespace {

bool eventLoopRunning = false;

void endProgram()
{
    app::unloadAll();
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

    forms::prepareEnvironment();
    QApplication application(argc, argv);
    // The window registry decides when the program ends: a page that hands over to the
    // menu closes before the menu opens.
    application.setQuitOnLastWindowClosed(false);
    forms::applyLook(application);

    forms::QtPrompter prompter;
    forms::QtFilePicker filePicker;
    platform::setPrompter(&prompter);
    platform::setFilePicker(&filePicker);
    platform::setQuitHandler(endProgram);

    app::registerWindows();
    app::Main(arguments);
    if (!app::anyWindowLoaded())
        return 0;
    eventLoopRunning = true;
    return application.exec();
}

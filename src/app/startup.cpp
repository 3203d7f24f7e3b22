#include "app/startup.h"

#include "app/about.h"
#include "app/menu.h"
#include "app/pagetable.h"
#include "shell/windows.h"
#include "legends/legends.h"
#include "platform/interruptedsaves.h"
#include "store/installinfo.h"
#include "store/loaders.h"
#include "store/settingsstore.h"

namespace app {

using namespace shell;
namespace {

// The About box is the one window besides the pages that a word opens.
const char* const kAboutWord = "VAbout";

Window windowFor(const QStringList& arguments)
{
    // The command line is one word or nothing: a second argument is extra text, which
    // matches no keyword.
    if (arguments.size() != 1)
        return Window::Menu;
    const QString& word = arguments.constFirst();
    for (const PageEntry& page : pages())
        if (page.word && word == QLatin1String(page.word))
            return isAvailable(page.window) ? page.window : Window::Menu;
    if (word == QLatin1String(kAboutWord))
        return isAvailable(Window::About) ? Window::About : Window::Menu;
    return Window::Menu;
}

} // namespace

void registerWindows()
{
    registerWindow(Window::Menu, [] { return new CChoixForm; });
    registerWindow(Window::About, [] { return new CAboutForm; });
    for (const PageEntry& page : pages()) {
        registerWindow(page.window, page.make);
        if (page.icon)
            registerIcon(page.window, QLatin1String(page.icon));
    }
}

void Main(const QStringList& arguments)
{
    // A save cut off while it wrote var.ini in place gets its old text back before anything
    // reads it; the user is told in the language var.ini then gives. The start waits for saves
    // under way a short while in all.
    const platform::Deadline deadline = platform::startDeadline();
    QList<platform::InterruptedSave> interrupted = platform::recoverInterruptedSaves(deadline);
    store::LoadInstallIni();
    store::LoadVarGene(deadline);
    store::followLanguage();
    interrupted += store::takeFoundOnLoad();
    platform::tellInterruptedSaves(interrupted);
    legends::LoadLegends(legends::catalogueFolder());
    showWindow(windowFor(arguments));
}

} // namespace app

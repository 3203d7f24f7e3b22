/*
 * Creates, shows and unloads the program's windows, with at most one form for each Window value. A
 * single registry holds the factories, icons, loaded forms and last-window handler; a factory must
 * be registered before showWindow can build its form. When a form signals unloading, its entry is
 * removed and a check is queued, which calls the handler if nothing is loaded by then. The page
 * and menu functions at the end rely on that delay.
 */
#include "shell/windows.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

#include "forms/controls.h"
#include "platform/prompter.h"

namespace shell {
namespace {

struct Registry {
    QHash<Window, Factory> factories;
    QHash<Window, QString> icons;
    QHash<Window, QPointer<forms::Form>> loaded;
    std::function<void()> lastWindowClosed = defaultLastWindowClosed();

    static std::function<void()> defaultLastWindowClosed() { return [] { platform::quitProgram(); }; }
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

void checkForLastWindow()
{
    // Deferred: a window that hands over to the next one closes before the next is shown.
    QTimer::singleShot(0, [] {
        // Both conditions are tested when the timer fires, not when it is queued; an empty handler
        // is skipped.
        if (!anyWindowLoaded() && registry().lastWindowClosed)
            registry().lastWindowClosed();
    });
}

} // namespace

void registerWindow(Window window, Factory factory)
{
    registry().factories.insert(window, std::move(factory));
}

void registerIcon(Window window, const QString& picture)
{
    registry().icons.insert(window, picture);
}

bool isAvailable(Window window)
{
    return registry().factories.contains(window);
}

void resetWindows()
{
    unloadAll();
    registry().factories.clear();
    registry().icons.clear();
    registry().lastWindowClosed = Registry::defaultLastWindowClosed();
}

forms::Form* showWindow(Window window)
{
    if (forms::Form* form = loadedWindow(window)) {
        form->show();
        form->raise();
        form->activateWindow();
        return form;
    }
    const Factory factory = registry().factories.value(window);
    if (!factory)
        return nullptr;
    forms::Form* form = factory();
    form->setAttribute(Qt::WA_DeleteOnClose);
    // The icon is drawn from its picture once the window is on the screen.
    if (const QString icon = registry().icons.value(window); !icon.isEmpty())
        form->afterFirstPaint([form, icon] { form->setWindowIcon(forms::pictureIcon(icon)); });
    // Stored before load(), so loadedWindow already finds the form during its load step and the
    // test after it can tell whether the form survived.
    registry().loaded.insert(window, form);
    QObject::connect(form, &forms::Form::unloading, [window, form] {
        // Removes the entry only if it still holds this form, so a newer instance under the same
        // key stays.
        if (registry().loaded.value(window) == form)
            registry().loaded.remove(window);
        checkForLastWindow();
    });
    form->load();
    // The load step may have ended the program or unloaded the window.
    if (loadedWindow(window) != form)
        return nullptr;
    if (form->startPosition() == forms::Form::StartPosition::CenterScreen)
        form->centerOnScreen();
    form->show();
    form->activateWindow();
    return form;
}

void unloadWindow(Window window)
{
    if (forms::Form* form = loadedWindow(window))
        form->close();
}

forms::Form* loadedWindow(Window window)
{
    return registry().loaded.value(window).data();
}

bool anyWindowLoaded()
{
    for (const auto& form : registry().loaded)
        if (form)
            return true;
    return false;
}

void unloadAll()
{
    // The registry is emptied before the forms go, so loadedWindow returns nullptr at once.
    // Blocked signals keep the unloading handler, and with it the last-window check, from running.
    const auto windows = registry().loaded;
    registry().loaded.clear();
    for (const auto& form : windows) {
        if (!form)
            continue;
        form->blockSignals(true);
        form->hide();
        form->deleteLater();
    }
}

void setLastWindowClosedHandler(std::function<void()> handler)
{
    registry().lastWindowClosed = std::move(handler);
}

} // namespace shell

namespace shell {

void ShowAboutBox()
{
    showWindow(Window::About);
}

void QuitProgram()
{
    platform::quitProgram();
}

void OpenPage(Window page)
{
    // A page the program does not have leaves the menu as it is.
    if (!isAvailable(page))
        return;
    // Between these two calls no window may be loaded; the queued check runs only after the page
    // has entered the registry.
    unloadWindow(Window::Menu);
    showWindow(page);
}

void ReturnToMenu(Window page)
{
    unloadWindow(page);
    showWindow(Window::Menu);
}

} // namespace shell

#pragma once

#include <functional>

#include "forms/form.h"

namespace shell {

// Every window of the program; each has at most one instance at a time.
enum class Window {
    Menu,      // CChoixForm
    About,     // CAboutForm
    Armature,  // CArmatureForm
    General,   // CGeneralForm
    Metal,     // CMetalForm
    Ripa,      // CRipaForm
    Prefa,     // CPrefaForm
    Treillis,  // CTreillisForm
    Tosk,      // CToskForm
    ArmAuto,   // CArmAutoForm
    ListeFers, // CListeFersForm
    Coffrage,  // CCoffrageForm
};

using Factory = std::function<forms::Form*()>;

// Makes a window available; the program registers every window it has at start-up.
void registerWindow(Window window, Factory factory);
bool isAvailable(Window window);
// Gives the window an icon, drawn from a stored picture; a window without one shows the
// window system's default.
void registerIcon(Window window, const QString& picture);
// Forgets every registered window, icon and the last-window handler; loaded windows are unloaded
// first. Lets tests start each case from registerWindows() alone.
void resetWindows();

// Shows the window modeless. A window that is not loaded is created and its load step runs
// before it becomes visible; a loaded one is only brought to the front. Never waits.
// Returns the instance, or nullptr when the program has no such window.
forms::Form* showWindow(Window window);

// Unloads the window: it closes and is destroyed; nothing of it survives.
void unloadWindow(Window window);

// The loaded instance, or nullptr.
forms::Form* loadedWindow(Window window);
bool anyWindowLoaded();

// Unloads every window at once, with no handler of theirs running (the program's end).
void unloadAll();

// Called when the last window has closed; the program's end by default.
void setLastWindowClosedHandler(std::function<void()> handler);

} // namespace shell

namespace shell {

// The buttons every window shares.
void ShowAboutBox();                 // the About box beside the caller, which stays usable
void QuitProgram();                  // ends the program at once; nothing is written
void OpenPage(Window page);          // the menu's page buttons: unload the menu, show the page
void ReturnToMenu(Window page);      // a page's return button: unload it, show the menu

} // namespace shell

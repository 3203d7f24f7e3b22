#pragma once

#include <QStringList>

namespace app {

// Makes every window the program has known to the window registry.
void registerWindows();

// Start-up: fills the store from pelvor.ini and the general settings, loads the language
// catalogue, then opens the window that the command line names, or the main menu.
// arguments: the command-line arguments after the program name, as given.
void Main(const QStringList& arguments);

} // namespace app

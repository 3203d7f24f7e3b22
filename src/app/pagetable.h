#pragma once

#include <span>

#include "forms/form.h"
#include "pages/template/settingspage.h"
#include "shell/windows.h"

namespace app {

// One page of the program: everything start-up needs to open it and the checks need to
// look at it. A page added here is registered, reachable by its word and checked.
struct PageEntry {
    shell::Window window;
    const char* name;                 // as checks report it
    const char* word;                 // the command-line word that opens it, or nullptr
    const page::PageSpec& (*spec)();  // its settings table and frame
    forms::Design (*design)();
    forms::Form* (*make)();           // a new instance of the page
    const char* icon = nullptr;       // the window's own icon, when designed with one
};

// Every page, in the order start-up compares their words.
std::span<const PageEntry> pages();

} // namespace app

#pragma once

#include <vector>

#include "store/settingsstore.h"

namespace general {

// A control captioned with a legend.
struct Caption {
    const char* control;
    int legend;
};

// What each tab captions when it is selected, tab 0 first.
const std::vector<std::vector<Caption>>& tabCaptions();

// Tab titles when the page loads, and in the order the language switch selects and titles
// the tabs (it ends on tab 4, which holds the language buttons).
const std::vector<int>& loadTabLegends();
const std::vector<Caption>& switchTabLegends(); // control: the tab index as text

// How a setting goes into var.ini and VAR_GENE.LSP.
enum class Form { Bare, Quoted, Path, Choice, Check };

// How a field is checked when it loses the focus.
enum class FieldCheck { None, Number, NumberNoSign, Color, ColorZoom, Text, PositionStart, PositionEnd };

// One member of a choice or one state of a check box: its control ("" for a check box's
// unchecked state), its code and its whole LSP line.
struct Member {
    const char* control;
    const char* code;
    const char* line;
};

// One setting, in save order: its key (also its LSP name), its control, how it is saved,
// the closer of its LSP line or its members, the check of its field and what an emptied
// field becomes.
struct Setting {
    const char* key;
    const char* control;
    Form form;
    const char* closer;
    FieldCheck check;
    store::Value empty;
    std::vector<Member> members;
};
const std::vector<Setting>& settingsTable();

// Text boxes checked but not saved.
const std::vector<Setting>& unsavedFields();

} // namespace general

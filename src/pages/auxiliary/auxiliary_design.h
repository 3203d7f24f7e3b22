#pragma once

#include "forms/form.h"

namespace auxiliary {

// The controls of the three pages that save nothing, as designed.
forms::Design armAutoDesign();   // automatic reinforcement
forms::Design listeFersDesign(); // bar-list templates
forms::Design coffrageDesign();  // formwork

// Rows whose positions are given in the window's client area, turned into positions in their
// containers (frames, tab pages), as the forms layer places them. Containers come before
// what they hold.
forms::Design placedInContainers(forms::Design design);

} // namespace auxiliary

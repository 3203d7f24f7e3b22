#pragma once

#include "forms/form.h"

namespace auxiliary {

// The controls of the three pages that save nothing, as designed.
forms::Design armAutoDesign();   // automatic reinforcement
forms::Design listeFersDesign(); // bar-list templates
forms::Design coffrageDesign();  // formwork

} // namespace auxiliary

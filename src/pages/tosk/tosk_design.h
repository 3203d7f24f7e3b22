#pragma once

#include "forms/form.h"

namespace tosk {

// The client area of the Tosk page as designed, in twips.
constexpr int kClientWidth = 5040;
constexpr int kClientHeight = 3375;

// The controls of the Tosk page as designed.
forms::Design toskDesign();

} // namespace tosk

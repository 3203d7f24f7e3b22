#pragma once

#include "forms/form.h"

namespace general {

// The controls of the general page as designed.
forms::Design generalDesign();

} // namespace general

#pragma once

#include "forms/form.h"

namespace metal {

// The controls of the metal page as designed.
forms::Design metalDesign();

} // namespace metal

#pragma once

#include "forms/form.h"

namespace reinforcement {

// The controls of the reinforcement page as designed.
forms::Design armatureDesign();

} // namespace reinforcement

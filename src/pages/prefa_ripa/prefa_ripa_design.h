#pragma once

#include "forms/form.h"

namespace prefa_ripa {

// The controls of the prefabricated-reinforcement page and of the Fi-Ripa page: one window
// drawn twice, with the brand, plan name and number orientation on the first and the block
// type on the second.
forms::Design prefaDesign();
forms::Design ripaDesign();

} // namespace prefa_ripa

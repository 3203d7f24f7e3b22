#pragma once

#include "forms/form.h"

namespace general {

// The controls of the general page as designed.
forms::Design generalDesign();

// The label alignments the design rows cannot say: a few labels are centred or right-aligned.
void alignGeneralLabels(forms::Form& form);

} // namespace general

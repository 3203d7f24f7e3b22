#pragma once

#include "forms/form.h"

namespace mesh {

// The controls of the mesh page as designed.
forms::Design treillisDesign();

} // namespace mesh

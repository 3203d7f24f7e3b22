#pragma once

#include <QStringList>

#include "forms/form.h"

namespace page {

struct PageSpec;

// What a page's tables say that its design or its store group contradicts: a control that
// does not exist or is of another kind, a key the group does not have, a key of the group
// that nothing saves and no entry of the unsaved list explains, a row's own default that
// is its key's default all the same, a field number of the group's key table given twice or
// left out, a control that Tab may stop on missing from the design's focus order or a name
// of that order the design lacks, a setting whose control the window names by nothing in
// French or in English (namelessSettings). Empty when the tables agree.
QStringList tableProblems(const PageSpec& spec, const forms::Design& design);

} // namespace page

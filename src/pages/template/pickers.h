#pragma once

#include <QStringList>
#include <vector>

#include "store/settingsstore.h"

namespace forms {
class Form;
}

namespace page {

// A picture pair is two pictures at one place, "<pair>(0)" the selected look and
// "<pair>(1)" the unselected one. Which look is visible is the picker's whole state: as
// built both are, and a pair counts as chosen while its selected look is visible.
bool isPairChosen(const forms::Form& form, const QString& pair);
void setPairChosen(forms::Form& form, const QString& pair, bool chosen);

// One style of a picker: its code, its pair and the preview elements (lines, shapes,
// fields) it shows. Elements that another style of the group shows are hidden.
struct Style {
    int code;
    QString pair;
    QStringList shows;
};

using StyleGroup = std::vector<Style>;

// Selects the style of the code: its pair chosen, every other pair of the group not, its
// preview elements shown and the group's other elements hidden. A code that matches no
// style changes nothing.
void showStyle(forms::Form& form, const StyleGroup& group, int code);

// The load step's choice: the style whose code the stored value equals as a number; a value
// that is no style's code (or no number) leaves the group as built.
void showStoredStyle(forms::Form& form, const StyleGroup& group, const store::Value& stored);

// A click on either picture of a pair selects its style; the group must outlive the form.
void connectPicker(forms::Form& form, const StyleGroup& group);

// The arrow styles 1 to 6, one pair each: fill strokes for styles 3 and 6, the closing
// stroke for 2, 3, 5 and 6, the bar across the tip with its dimension lines and fields for
// 1, 2 and 3.
StyleGroup arrowStyles(const QStringList& pairs, const QStringList& fill, const QStringList& closing,
                       const QStringList& mark);

} // namespace page

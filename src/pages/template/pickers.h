#pragma once

#include <QStringList>

namespace forms {
class Form;
}

namespace page {

struct Member;
struct Setting;

// A picture pair is two pictures at one place, "<pair>(0)" the selected look and
// "<pair>(1)" the unselected one. Which look is visible is the picker's whole state: as
// built both are, and a pair counts as chosen while its selected look is visible.
bool isPairChosen(const forms::Form& form, const QString& pair);
void setPairChosen(forms::Form& form, const QString& pair, bool chosen);
bool isPicturePair(const forms::Form& form, const char* member);

// Chooses a member of a picker: its pair chosen, every other pair of the choice not, its
// preview elements shown and the choice's other elements hidden.
void showMember(forms::Form& form, const Setting& picker, const Member& member);

// The elements the member shows become visible, those only other members show hidden.
void showElementsOf(forms::Form& form, const Setting& setting, const Member& member);

// A click on either picture of a pair chooses its member; the setting must outlive the form.
void connectPicker(forms::Form& form, const Setting& picker);

// The preview of arrow style 1 to 6: the fill strokes for styles 3 and 6, the closing stroke
// for 2, 3, 5 and 6, the bar across the tip with its dimension lines and fields for 1, 2 and 3.
QStringList arrowShows(int style, const QStringList& fill, const QStringList& closing, const QStringList& mark);

} // namespace page

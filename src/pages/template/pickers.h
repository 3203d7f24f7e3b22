#pragma once

#include <QStringList>
#include <array>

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
// The control that holds a member's state: its option or check box, or a picture pair's
// selected look.
QString memberControl(const forms::Form& form, const char* member);

// Chooses a member of a picker: its pair chosen, every other pair of the choice not, its
// preview elements shown and the choice's other elements hidden.
void showMember(forms::Form& form, const Setting& picker, const Member& member);

// The elements the member shows become visible, those only other members show hidden.
void showElementsOf(forms::Form& form, const Setting& setting, const Member& member);

// A click on either picture of a pair chooses its member; the setting must outlive the form.
void connectPicker(forms::Form& form, const Setting& picker);

// The style pickers the reinforcement, prefabricated, Fi-Ripa and Tosk pages share: their
// codes and LSP comments, with each page's own pictures and preview elements.

// The preview parts of the arrow: the fill strokes, the closing stroke, and the bar across
// the tip with its dimension lines and fields.
struct ArrowPreview {
    QStringList fill;
    QStringList closing;
    QStringList mark;
};
// Arrow styles 1 to 6: open, closed and solid, with the mark and then without; the fill for
// the solid ones, the closing stroke for all but the open ones, the mark for the first three.
Setting arrowStyle(const char* key, std::array<const char*, 6> pictures, const ArrowPreview& preview);

// What a cross, an empty circle and a solid circle each show in the preview.
struct CrossAndCircles {
    QStringList cross;
    QStringList emptyCircle;
    QStringList solidCircle;
};
// Hook styles 1 to 3: cross, empty circle, solid circle.
Setting hookStyle(const char* key, std::array<const char*, 3> pictures, const CrossAndCircles& preview);
// Join styles 1 to 3 at the bubble's outlet: cross, empty circle, solid circle.
Setting joinStyle(const char* key, std::array<const char*, 3> pictures, const CrossAndCircles& preview);

} // namespace page

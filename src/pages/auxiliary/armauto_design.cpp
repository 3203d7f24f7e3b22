/*
 * Builds the description of a window for setting out bars in a slab: laying scheme, layer,
 * concrete covers, slab thickness, bar diameter and bar spacing. The fixed controls come from one
 * literal list, while the diameter and spacing buttons are generated from two tables and appended
 * to it. The completed list then goes through the focus order and the container placement, in that
 * order. Controls are tied together by name strings alone, so a renamed control must also be
 * changed in the focus order, and a renamed frame in each control that names it as its container.
 */
#include "pages/auxiliary/auxiliary_design.h"

namespace auxiliary {
namespace {

using forms::Control;
using forms::Kind;

// The order the Tab key follows; the focus starts on "Sortir".
const char* const kFocusOrder[] = {
    "Command6", "Command7", "Command1", "Command2", "Command3", "Command4", "Command5", "Check1",
    "OptionN1", "OptionN2", "OptionN3", "OptionN4", "Text4", "Text2", "Text3", "Text5",
    "OptionD6", "OptionD8", "OptionD10", "OptionD12", "OptionD14", "OptionD16", "OptionD18", "OptionD20",
    "OptionD22", "OptionD26", "OptionD30", "OptionD34", "OptionD40", "Text6",
    "OptionE50", "OptionE75", "OptionE100", "OptionE125", "OptionE150", "OptionE175", "OptionE200",
    "OptionE225", "OptionE250", "OptionE300", "OptionE350", "OptionE400", "OptionE500", "OptionE750",
    "OptionE1000", "Text7", "Text1",
};

// One generated option button. An array's order is its order on screen, filled row by row from the
// left.
struct Choice {
    // Must be spelled as in kFocusOrder, which lists these buttons too.
    const char* name;
    const char* caption;
};

// clang-format off
const Choice kDiameters[] = {
    {"OptionD6", "6"}, {"OptionD8", "8"}, {"OptionD10", "10"}, {"OptionD12", "12"}, {"OptionD14", "14"},
    {"OptionD16", "16"}, {"OptionD18", "18"}, {"OptionD20", "20"}, {"OptionD22", "22"}, {"OptionD26", "26"},
    {"OptionD30", "30"}, {"OptionD34", "34"}, {"OptionD40", "40"},
};
// The captions are in centimetres, as the frame's title says, while the number in each name is ten
// times larger: "OptionE125" shows 12.5.
const Choice kSpacings[] = {
    {"OptionE50", "5"}, {"OptionE75", "7.5"}, {"OptionE100", "10"}, {"OptionE125", "12.5"}, {"OptionE150", "15"},
    {"OptionE175", "17.5"}, {"OptionE200", "20"}, {"OptionE225", "22.5"}, {"OptionE250", "25"},
    {"OptionE300", "30"}, {"OptionE350", "35"}, {"OptionE400", "40"}, {"OptionE500", "50"},
    {"OptionE750", "75"}, {"OptionE1000", "100"},
};
// clang-format on

// A frame's option buttons in rows from the frame's first line. Positions in the client area.
template <std::size_t N>
void addChoices(forms::Design& design, const char* frame, int frameLeft, int frameTop, const Choice (&choices)[N],
                int perRow, int columnWidth, const char* selected)
{
    // perRow must not be zero, since it divides the index. The remainder gives the column and the
    // quotient the row.
    for (std::size_t i = 0; i < N; ++i) {
        // With four per row and columns of 600, "OptionD40" (index 12) falls in column 0 of row 3:
        // left 5616 + 120 = 5736, top 117 + 300 + 900 = 1317. The 15 taken off the width keeps
        // neighbouring buttons apart.
        Control option(Kind::Option, choices[i].name, frame, choices[i].caption,
                       frameLeft + 120 + int(i % perRow) * columnWidth, frameTop + 300 + int(i / perRow) * 300,
                       columnWidth - 15, 255);
        // The names within a table differ, so at most one button starts checked; a selected name
        // that is not in the table leaves them all unchecked.
        if (qstrcmp(choices[i].name, selected) == 0)
            option.checked();
        // The button goes into the list complete: its checked state has to be set before this.
        design.push_back(option);
    }
}

} // namespace

// Each frame stands in the list ahead of the controls that name it. Most entries give left, top,
// width and height, but a Line gives its two end points: Line3 runs from (3367, 1027) down to
// (3367, 1430).
forms::Design armAutoDesign()
{
    // Positions in the client area, in twips.
    // clang-format off
    forms::Design design{
        Control(Kind::Frame, "Frame4", "", "Schéma de pose", 117, 117, 2236, 3289),
        Control(Kind::Button, "Command1", "Frame4", "Command1", 234, 351, 949, 715),
        Control(Kind::Button, "Command2", "Frame4", "Command1", 234, 1170, 949, 715),
        Control(Kind::Button, "Command3", "Frame4", "Command1", 234, 1989, 949, 715),
        Control(Kind::Button, "Command4", "Frame4", "Command1", 1287, 351, 949, 715),
        Control(Kind::Button, "Command5", "Frame4", "Command1", 1287, 1170, 949, 715),
        // each button's sketch, 117 in from its corner
        Control(Kind::Image, "Picture1", "Frame4", "", 351, 468, 715, 481).picture(":/auxiliary/scheme1.svg").border(),
        Control(Kind::Image, "Picture2", "Frame4", "", 351, 1287, 715, 481).picture(":/auxiliary/scheme2.svg").border(),
        Control(Kind::Image, "Picture3", "Frame4", "", 351, 2106, 715, 481).picture(":/auxiliary/scheme3.svg").border(),
        Control(Kind::Image, "Picture4", "Frame4", "", 1404, 468, 715, 481).picture(":/auxiliary/scheme4.svg").border(),
        Control(Kind::Image, "Picture5", "Frame4", "", 1404, 1287, 715, 481).picture(":/auxiliary/scheme5.svg").border(),
        Control(Kind::CheckBox, "Check1", "Frame4", "Miroir", 1404, 2223, 825, 255),
        Control(Kind::Label, "Label4", "Frame4", "Nappe", 234, 2808, 1000, 195),
        Control(Kind::Option, "OptionN1", "Frame4", "I", 234, 3042, 435, 255).checked(),
        Control(Kind::Option, "OptionN2", "Frame4", "II", 699, 3042, 480, 255),
        Control(Kind::Option, "OptionN3", "Frame4", "III", 1209, 3042, 525, 255),
        Control(Kind::Option, "OptionN4", "Frame4", "IV", 1764, 3042, 555, 255),

        Control(Kind::Frame, "Frame5", "", "Enrobage [cm]", 2457, 117, 2821, 2119),
        Control(Kind::Label, "Label8", "Frame5", "Enrobage sup", 2574, 747, 1455, 195),
        Control(Kind::TextBox, "Text4", "Frame5", "2.5", 4095, 702, 735, 285),
        // the slab's edge: its two faces, the edge, the cut and a hairpin bar along the edge
        Control(Kind::Line, "Line1", "Frame5", "", 3393, 1027, 4914, 1027).lineWidth(3),
        Control(Kind::Line, "Line2", "Frame5", "", 3393, 1430, 4914, 1430).lineWidth(3),
        Control(Kind::Line, "Line3", "Frame5", "", 3367, 1027, 3367, 1430).lineWidth(3),
        Control(Kind::Line, "Line4", "Frame5", "", 4927, 819, 4927, 1638),
        Control(Kind::Image, "Picture6", "Frame5", "", 3393, 1053, 1534, 364).picture(":/auxiliary/hairpin.svg"),
        Control(Kind::TextBox, "Text2", "Frame5", "3.0", 2574, 1170, 735, 285),
        Control(Kind::Label, "Label9", "Frame5", "Enrobage inf", 2574, 1566, 1455, 195),
        Control(Kind::TextBox, "Text3", "Frame5", "2.5", 4095, 1521, 735, 285),
        Control(Kind::Label, "Label10", "Frame5", "Enrobage tranche de dalle", 2574, 1890, 2580, 195),

        Control(Kind::Label, "Label2", "", "Ep dalle [cm]", 2457, 2502, 1000, 195),
        Control(Kind::TextBox, "Text5", "", "20", 3510, 2457, 735, 285),

        // their option buttons: see below
        Control(Kind::Frame, "Frame1", "", "Diamètre", 5616, 117, 2587, 1651),
        Control(Kind::Label, "Label3", "Frame1", "Autre", 6336, 1362, 585, 195),
        Control(Kind::TextBox, "Text6", "Frame1", "", 6936, 1317, 735, 285),
        Control(Kind::Frame, "Frame2", "", "Ecartement [cm]", 5499, 1872, 2704, 2353),
        Control(Kind::Label, "Label6", "Frame2", "Autre", 5619, 3717, 825, 195),
        Control(Kind::TextBox, "Text7", "Frame2", "", 6459, 3672, 735, 285),

        Control(Kind::TextBox, "Text1", "", "01_01", 117, 3627, 715, 247),
        Control(Kind::Label, "Label1", "", "code du shéma, invisible pour le users lors de l'execussion du programme", 894, 3654, 2500, 195).hidden(),
        Control(Kind::Button, "Command7", "", "Appliquer", 3510, 3861, 832, 364),
        Control(Kind::Button, "Command6", "", "Sortir", 4446, 3861, 832, 364),
    };
    // clang-format on
    addChoices(design, "Frame1", 5616, 117, kDiameters, 4, 600, "OptionD10");
    // Fifteen spacings in threes fill five rows, the last at 1872 + 300 + 1200 = 3372. The "Autre"
    // label and Text7 take the next row, at 3672, so a sixteenth spacing would land on that label.
    addChoices(design, "Frame2", 5499, 1872, kSpacings, 3, 840, "OptionE200");
    // Comes after both addChoices calls, because the order names buttons that are not in the
    // design before them.
    forms::setFocusOrder(design, kFocusOrder);
    // Comes last, so that it receives the whole list: up to here even controls inside a frame have
    // positions in the client area, and one added later would miss this step.
    return forms::placedInContainers(design);
}

} // namespace auxiliary

/*
 * Describes the controls of the formwork page as a list of rows and returns it. Rows without a
 * pattern are written out; tab footers and picture pairs come from the two tables at the top,
 * which loops turn into rows added to the same list. The order of the steps counts: the footers go
 * in before the text boxes get their captions and before the focus order is set, because both of
 * those steps deal with boxes the footer loop adds. Rows refer to their parents by name, so a
 * renamed frame must be renamed in the tables too.
 */
#include "pages/auxiliary/auxiliary_design.h"

#include "forms/twips.h"

namespace auxiliary {
namespace {

using forms::Control;
using forms::Kind;

// Where each picture pair stands; the two looks of a pair share one place. The pairs of the
// elevation frame hold no picture.
struct PairPlace {
    // Names both the controls and the picture: 18 gives "Image18" and ":/auxiliary/image18". The
    // table skips 30. Blank pairs are told by this number and not by their parent, so if pairs are
    // added to or taken from Frame5, the range kFirstBlankPair to kLastBlankPair has to follow.
    int pair;
    // A frame's name, or the tab control's name with a colon and a tab counted from 0: "SSTab1:4"
    // is the fifth tab, "Marquage".
    const char* parent;
    // Counted from the parent's corner, so the numbers start again in each frame: pair 5 in Frame4
    // has the same 180, 300 as pair 1 in Frame3. Frame4 stands at 2400, 660, which puts pair 5 at
    // 2580, 960 on the tab.
    int left, top;
    int width, height; // border included
};

// clang-format off
const PairPlace kPairs[] = {
    {1, "Frame3", 180, 300, 345, 345}, {2, "Frame3", 660, 300, 345, 345}, {3, "Frame3", 1140, 300, 345, 345},
    {4, "Frame3", 1620, 300, 345, 345},
    {5, "Frame4", 180, 300, 345, 345}, {6, "Frame4", 660, 300, 345, 345}, {7, "Frame4", 1140, 300, 345, 345},
    {8, "Frame4", 1620, 300, 345, 345},
    {9, "Frame5", 180, 300, 345, 345}, {10, "Frame5", 660, 300, 345, 345}, {11, "Frame5", 1140, 300, 345, 345},
    {12, "Frame5", 1620, 300, 345, 345}, {13, "Frame5", 2100, 300, 345, 345}, {14, "Frame5", 2580, 300, 345, 345},
    {15, "Frame5", 3060, 300, 345, 345}, {16, "Frame5", 3540, 300, 345, 345}, {17, "Frame5", 4020, 300, 345, 345},
    {18, "SSTab1:1", 240, 660, 1575, 660}, {19, "SSTab1:1", 240, 1410, 1575, 660}, {20, "SSTab1:1", 240, 2160, 1575, 660},
    {21, "SSTab1:4", 240, 660, 660, 345}, {22, "SSTab1:4", 240, 1080, 660, 345}, {23, "SSTab1:4", 240, 1500, 660, 345},
    {24, "SSTab1:4", 240, 1920, 660, 345}, {25, "SSTab1:4", 240, 2340, 660, 345},
    {26, "SSTab1:4", 1080, 660, 345, 345}, {27, "SSTab1:4", 1080, 1080, 345, 345}, {28, "SSTab1:4", 1080, 1500, 345, 345},
    {29, "SSTab1:4", 1080, 1920, 345, 345},
    {31, "Frame6", 180, 300, 345, 345}, {32, "Frame6", 660, 300, 345, 345}, {33, "Frame6", 1140, 300, 345, 345},
};
// clang-format on

constexpr int kFirstBlankPair = 9, kLastBlankPair = 17;

// The tabs whose values are in paper millimetres show so in a "Valeurs" frame at their bottom
// right; the tabs of one plan show its name at their bottom left.
struct TabFooter {
    // Counted from 0, as in the parent names.
    int tab;
    // The index does not follow the tab: tab 4 has frame 5 and tab 5 has frame 4, so it has to be
    // listed. 0 is a real index, used by tab 1, which is why -1 stands for no frame.
    int valuesFrame;           // index of Frame7 and Label11, or -1
    // This one pointer decides for both controls: when it is null, neither the label nor the box
    // is made.
    const char* planLabel;     // or nullptr
    // Read only when planLabel is set, so a row with a label must name a box as well.
    const char* planBox;
};

// One row for each tab from 0 to 5. Tab 0 has a plan name but no values frame, tab 3 has the frame
// but no plan name, and the other four have both.
const TabFooter kFooters[] = {
    {0, -1, "Label10", "Text32"}, {1, 0, "Label3", "Text20"}, {2, 1, "Label9", "Text30"},
    {3, 2, nullptr, nullptr},     {4, 5, "Label12", "Text33"}, {5, 4, "Label8", "Text31"},
};

// The order the Tab key follows; the focus starts on OK.
const char* const kFocusOrder[] = {
    "cmdOK", "CmdCancel", "Command1", "cmdAbout", "SSTab1",
    "Text32", "Text17", "Text18", "Text19", "Text20", "Text21", "Text27", "Text30",
    "Text1", "Text2", "Text3", "Text5", "Text6", "Text7", "Text8", "Text9", "Text10", "Text11", "Text12",
    "Text14", "Text15", "Text16", "Text13", "Text22", "Text23", "Text24", "Text25", "Text26", "Text33",
    "Text28", "Text29", "Text31",
};

} // namespace

// Each call builds a fresh list. A control inside a frame is placed from that frame's corner:
// Text7 at 1440, 300 in Frame1, itself at 3240, 600, stands at 4680, 900 on the tab. Moving a
// frame therefore takes its contents along. The four buttons have no parent and lie in the client
// area, below the tab control, which ends at 117 + 3861 = 3978 while they start at 4080. The empty
// captions of the text boxes are filled in further down.
forms::Design coffrageDesign()
{
    // Geometry in twips. On a tab, coordinates are the tab control's own: the row of tab
    // headers takes its top 295 twips.
    // clang-format off
    forms::Design design{
        Control(Kind::Tabs, "SSTab1", "", "Niveaux|Arret béton|Axes|Coupe|Marquage|Ombre", 117, 117, 7202, 3861).tabs(6, 6, 295).selectedTab(4),
        Control(Kind::Button, "Command1", "", "Choisir", 120, 4080, 1095, 375),
        Control(Kind::Button, "cmdAbout", "", "A propos", 1440, 4080, 1095, 375),
        Control(Kind::Button, "cmdOK", "", "OK", 4680, 4080, 1095, 375),
        Control(Kind::Button, "CmdCancel", "", "Annuler", 5880, 4080, 1095, 375),

        // Tab 0 "Niveaux"
        Control(Kind::Frame, "Frame3", "SSTab1:0", "En plan", 120, 660, 2160, 795),
        Control(Kind::Frame, "Frame4", "SSTab1:0", "En coupe", 2400, 660, 2160, 795),
        Control(Kind::Frame, "Frame5", "SSTab1:0", "Elévation", 120, 1560, 4440, 795),

        // Tab 1 "Arret béton": a stop line with its ticks, their length and spacing
        Control(Kind::Line, "Line3(0)", "SSTab1:1", "", 3240, 840, 3240, 2760).lineWidth(2),
        Control(Kind::Line, "Line3(1)", "SSTab1:1", "", 3240, 1200, 3480, 960),
        Control(Kind::Line, "Line3(2)", "SSTab1:1", "", 3240, 1560, 3480, 1320),
        Control(Kind::Line, "Line3(3)", "SSTab1:1", "", 3240, 1920, 3480, 1680),
        Control(Kind::Line, "Line3(4)", "SSTab1:1", "", 3240, 2280, 3480, 2040),
        Control(Kind::Line, "Line3(5)", "SSTab1:1", "", 3240, 2640, 3480, 2400),
        Control(Kind::Line, "Line3(6)", "SSTab1:1", "", 3240, 780, 3480, 780),
        Control(Kind::Line, "Line3(7)", "SSTab1:1", "", 3660, 1560, 3660, 1920),
        Control(Kind::Line, "Line3(8)", "SSTab1:1", "", 3600, 1560, 3720, 1560),
        Control(Kind::Line, "Line3(9)", "SSTab1:1", "", 3600, 1920, 3720, 1920),
        Control(Kind::TextBox, "Text17", "SSTab1:1", "", 3600, 637, 660, 285),
        Control(Kind::TextBox, "Text18", "SSTab1:1", "", 3840, 1597, 660, 285),
        Control(Kind::TextBox, "Text19", "SSTab1:1", "", 2400, 1597, 660, 285),

        // Tab 2 "Axes": the axis line from its lettered ring
        Control(Kind::Shape, "Shape1", "SSTab1:2", "", 2640, 900, 720, 720).circle(),
        Control(Kind::Label, "Label4", "SSTab1:2", "A", 2948, 1163, 150, 195),
        Control(Kind::Line, "Line4", "SSTab1:2", "", 3000, 1620, 3000, 3600),
        Control(Kind::Line, "Line5", "SSTab1:2", "", 2640, 780, 3360, 780),
        Control(Kind::Line, "Line6", "SSTab1:2", "", 3480, 1620, 3480, 2400),
        Control(Kind::TextBox, "Text21", "SSTab1:2", "", 3480, 637, 660, 285),
        Control(Kind::TextBox, "Text27", "SSTab1:2", "", 3600, 1867, 660, 285),

        // Tab 3 "Coupe": a section title over its two rules
        Control(Kind::Label, "Label1", "SSTab1:3", "Coupe type A-A  1:20", 840, 1935, 1620, 195),
        Control(Kind::Line, "Line1", "SSTab1:3", "", 840, 2250, 2400, 2250).lineWidth(3),
        Control(Kind::Line, "Line2", "SSTab1:3", "", 840, 2370, 2400, 2370),
        Control(Kind::TextBox, "Text1", "SSTab1:3", "", 120, 1890, 660, 285),
        Control(Kind::TextBox, "Text2", "SSTab1:3", "", 2520, 1680, 660, 285),
        Control(Kind::TextBox, "Text3", "SSTab1:3", "", 2520, 2115, 660, 285),
        Control(Kind::TextBox, "Text5", "SSTab1:3", "", 120, 2250, 660, 285),
        Control(Kind::TextBox, "Text6", "SSTab1:3", "", 2520, 2520, 660, 285),
        Control(Kind::Frame, "Frame1", "SSTab1:3", "Plans", 3240, 600, 2160, 2430),
        Control(Kind::Label, "Label13", "Frame1", "Coupés", 120, 345, 1260, 195),
        Control(Kind::TextBox, "Text7", "Frame1", "", 1440, 300, 615, 285),
        Control(Kind::Label, "Label14", "Frame1", "Vues", 120, 690, 1260, 195),
        Control(Kind::TextBox, "Text8", "Frame1", "", 1440, 645, 615, 285),
        Control(Kind::Label, "Label15", "Frame1", "B.M.", 120, 1035, 1260, 195),
        Control(Kind::TextBox, "Text9", "Frame1", "", 1440, 990, 615, 285),
        Control(Kind::Label, "Label16", "Frame1", "Limites de coupe", 120, 1380, 1260, 195),
        Control(Kind::TextBox, "Text10", "Frame1", "", 1440, 1335, 615, 285),
        Control(Kind::Label, "Label17", "Frame1", "Cotations", 120, 1725, 1260, 195),
        Control(Kind::TextBox, "Text11", "Frame1", "", 1440, 1680, 615, 285),
        Control(Kind::Label, "Label18", "Frame1", "Trame", 120, 2070, 1260, 195),
        Control(Kind::TextBox, "Text12", "Frame1", "", 1440, 2025, 615, 285),
        Control(Kind::Frame, "Frame2", "SSTab1:3", "Info hachures", 5460, 600, 1620, 1740),
        Control(Kind::Label, "Label19", "Frame2", "Style", 120, 345, 720, 195),
        Control(Kind::TextBox, "Text14", "Frame2", "", 900, 300, 615, 285),
        Control(Kind::Label, "Label20", "Frame2", "Echelle", 120, 690, 720, 195),
        Control(Kind::TextBox, "Text15", "Frame2", "", 900, 645, 615, 285),
        Control(Kind::Label, "Label21", "Frame2", "Rotation", 120, 1035, 720, 195),
        Control(Kind::TextBox, "Text16", "Frame2", "", 900, 990, 615, 285),
        Control(Kind::Label, "Label22", "Frame2", "Hachures", 120, 1380, 720, 195),
        Control(Kind::TextBox, "Text13", "Frame2", "", 900, 1335, 615, 285),

        // Tab 4 "Marquage": a section mark, its stroke, view line and letter
        Control(Kind::Line, "Line7", "SSTab1:4", "", 3120, 1200, 3120, 2280).lineWidth(5),
        Control(Kind::Line, "Line8", "SSTab1:4", "", 3120, 1200, 3840, 1200),
        Control(Kind::Label, "Label5", "SSTab1:4", "A", 3960, 1102, 150, 195),
        Control(Kind::TextBox, "Text22", "SSTab1:4", "", 2280, 1597, 660, 285),
        Control(Kind::TextBox, "Text23", "SSTab1:4", "", 2790, 2400, 660, 285),
        Control(Kind::TextBox, "Text24", "SSTab1:4", "", 3180, 840, 660, 285),
        Control(Kind::TextBox, "Text25", "SSTab1:4", "", 4200, 1057, 660, 285),
        Control(Kind::TextBox, "Text26", "SSTab1:4", "", 4200, 1560, 660, 285),

        // Tab 5 "Ombre": a section of sides a and b and its shadow line
        Control(Kind::Frame, "Frame6", "SSTab1:5", "Type d'ombrage", 120, 660, 1680, 795),
        Control(Kind::Shape, "Shape2", "SSTab1:5", "", 2400, 1080, 1440, 960),
        Control(Kind::Line, "Line9", "SSTab1:5", "", 4080, 1320, 4080, 2280),
        Control(Kind::Label, "Label6(0)", "SSTab1:5", "a", 3090, 2130, 150, 195),
        Control(Kind::Label, "Label6(1)", "SSTab1:5", "b", 2220, 1462, 150, 195),
        Control(Kind::Label, "Label7", "SSTab1:5", "(a+b) /", 4320, 1605, 660, 195),
        Control(Kind::TextBox, "Text28", "SSTab1:5", "", 4980, 1560, 660, 285),
        Control(Kind::TextBox, "Text29", "SSTab1:5", "", 4980, 1920, 660, 285),
    };
    // clang-format on

    for (const TabFooter& footer : kFooters) {
        const QByteArray tab = "SSTab1:" + QByteArray::number(footer.tab);
        if (footer.valuesFrame >= 0) {
            // Same form as the written-out names such as "Line3(0)": index 5 gives "(5)", and so
            // "Frame7(5)" and "Label11(5)".
            const QByteArray index = '(' + QByteArray::number(footer.valuesFrame) + ')';
            // Both names need variables of their own, because constData() points into them: a
            // temporary would be gone at the end of its statement, before the rows below use the
            // pointer.
            const QByteArray frame = "Frame7" + index, label = "Label11" + index;
            // The frame ends at 5460 + 1620 = 7080 across and 2970 + 705 = 3675 down, inside the
            // tab control's 7202 by 3861. On tab 3 it also clears Frame2, which ends at 600 + 1740
            // = 2340.
            design.push_back(Control(Kind::Frame, frame.constData(), tab.constData(), "Valeurs", 5460, 2970, 1620, 705));
            // The parent is the frame added just above, so 120, 345 counts from that frame's
            // corner and not from the tab's.
            design.push_back(Control(Kind::Label, label.constData(), frame.constData(), "mm papier", 120, 345, 1380, 195));
        }
        if (footer.planLabel) {
            // The label is 195 high and its box 285, so it starts (285 - 195) / 2 = 45 twips lower
            // to share the box's centre line.
            design.push_back(Control(Kind::Label, footer.planLabel, tab.constData(), "Nom du plan", 240, 3345, 1020, 195));
            // The box ends at 1320 + 1455 = 2775, which keeps it left of the axis line of tab 2,
            // drawn at 3000 down to 3600. A wider box would run into that line.
            design.push_back(Control(Kind::TextBox, footer.planBox, tab.constData(), "", 1320, 3300, 1455, 285));
        }
    }

    // The text boxes show their own names, but for one left empty.
    for (Control& row : design)
        if (row.kind == Kind::TextBox && row.name != QLatin1String("Text29"))
            row.caption = row.name;

    for (const PairPlace& place : kPairs) {
        const QByteArray pair = "Image" + QByteArray::number(place.pair);
        // A path starting with ":/" is looked up in Qt's resources and not on disk, so a new pair
        // with a picture needs a resource under this name as well as a table row.
        const QByteArray picture = ":/auxiliary/image" + QByteArray::number(place.pair);
        // Both ends count as blank: 9 and 17 have no picture, 8 and 18 have one.
        const bool blank = place.pair >= kFirstBlankPair && place.pair <= kLastBlankPair;
        // A blank pair still gets its place and size from the table; only the picture is left out.
        // The path built above is then simply not used.
        forms::addPicturePair(design, pair.constData(), place.parent, place.left, place.top,
                              blank ? nullptr : picture.constData(), true, place.width, place.height);
    }
    // The order names Text20 and Text30 to Text33, which exist only once the footer loop has run,
    // so this call has to stay after it.
    forms::setFocusOrder(design, kFocusOrder);
    return design;
}

} // namespace auxiliary

#include "pages/metal/metal_design.h"

namespace metal {

using forms::Control;
using forms::Kind;

// The Tab order, as designed: the first control holds the focus when the window opens.
const char* const kFocusOrder[] = {
    "CmdCancel", "Check1", "Text1", "Text5", "Text9", "Text2", "Text6", "Text10", "Text3", "Text7",
    "Text11", "Text4", "Text8", "Text12", "cmdAbout", "cmdOK", "SSTab1", "Frame1(1)", "Frame1(2)",
    "Label1(0)", "Label1(1)", "Label1(2)", "Label1(3)", "Frame1(0)", "Command1",
};

forms::Design metalDesign()
{
    // Geometry in twips. The tab control stands at the window's origin, so a control on its
    // tab has the same coordinates as in the client area; a text box in a frame is placed in
    // the frame. The grid is filled row by row: one row per kind of line, one frame per
    // property. The row labels are sized to their captions.
    // The designed tab height, 529, is in hundredths of a millimetre: 300 twips, the height the
    // controls under the tabs were placed for (a frame's title at 360 twips clears it).
    // clang-format off
    forms::Design design{
        Control(Kind::Tabs, "SSTab1", "", "Général", 0, 0, 5745, 2535).tabs(1, 1, 300).font("", 13),
        Control(Kind::Button, "Command1", "", "<< Choix", 120, 2640, 975, 375),
        Control(Kind::Button, "cmdAbout", "", "A propos", 1200, 2640, 975, 375),
        Control(Kind::Button, "cmdOK", "", "OK", 3720, 2640, 975, 375),
        Control(Kind::Button, "CmdCancel", "", "Annuler", 4800, 2640, 975, 375),

        Control(Kind::Label, "Label1(1)", "SSTab1:0", "Profilé", 240, 600, 1155, 195).autoSize(),
        Control(Kind::Label, "Label1(0)", "SSTab1:0", "Axes", 240, 960, 1185, 195).autoSize(),
        Control(Kind::Label, "Label1(2)", "SSTab1:0", "Trait vu", 240, 1320, 1140, 195).autoSize(),
        Control(Kind::Label, "Label1(3)", "SSTab1:0", "Trait caché", 240, 1680, 1170, 195).autoSize(),

        Control(Kind::Frame, "Frame1(1)", "SSTab1:0", "Couche", 1440, 360, 1695, 1695),
        Control(Kind::TextBox, "Text1", "Frame1(1)", "", 120, 240, 1455, 285),
        Control(Kind::TextBox, "Text2", "Frame1(1)", "", 120, 600, 1455, 285),
        Control(Kind::TextBox, "Text3", "Frame1(1)", "", 120, 960, 1455, 285),
        Control(Kind::TextBox, "Text4", "Frame1(1)", "", 120, 1320, 1455, 285),

        Control(Kind::Frame, "Frame1(2)", "SSTab1:0", "Couleur", 3240, 360, 855, 1695),
        Control(Kind::TextBox, "Text5", "Frame1(2)", "", 120, 240, 615, 285),
        Control(Kind::TextBox, "Text6", "Frame1(2)", "", 120, 600, 615, 285),
        Control(Kind::TextBox, "Text7", "Frame1(2)", "", 120, 960, 615, 285),
        Control(Kind::TextBox, "Text8", "Frame1(2)", "", 120, 1320, 615, 285),

        Control(Kind::Frame, "Frame1(0)", "SSTab1:0", "Type ligne", 4200, 360, 1455, 1695),
        Control(Kind::TextBox, "Text9", "Frame1(0)", "", 120, 240, 1215, 285),
        Control(Kind::TextBox, "Text10", "Frame1(0)", "", 120, 600, 1215, 285),
        Control(Kind::TextBox, "Text11", "Frame1(0)", "", 120, 960, 1215, 285),
        Control(Kind::TextBox, "Text12", "Frame1(0)", "", 120, 1320, 1215, 285),

        Control(Kind::CheckBox, "Check1", "SSTab1:0", "Forcer les couleurs de la couche profilé", 240, 2160, 4335, 195),
    };
    // clang-format on
    forms::setFocusOrder(design, kFocusOrder);
    return design;
}

} // namespace metal

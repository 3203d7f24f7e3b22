#include "pages/mesh/treillis_design.h"

namespace mesh {

using forms::Control;
using forms::Kind;

// The Tab order, as designed: the first control holds the focus when the window opens.
const char* const kFocusOrder[] = {
    "CmdCancel", "Text3", "Text1", "Text2", "Option4", "Option3", "Check1", "cmdOK", "cmdAbout",
    "SSTab1", "Cadre2", "Etiquette5", "Etiquette3", "Etiquette1", "Label1(0)", "Label1(1)",
    "Frame1", "Command1", "Option11", "Option12", "Option10", "Option9", "Option1", "Option2",
    "Option5", "Option6", "Option7", "Option8",
};

forms::Design treillisDesign()
{
    // Geometry in twips. The tab control stands at the window's origin, so a control on a
    // tab has the same coordinates as in the client area; a control in a frame is placed in
    // the frame. Labels are sized to their captions; "Treillis standard" is wider than
    // designed, so that its caption fits beside the larger indicator of this platform.
    // The designed tab height, 529, is in hundredths of a millimetre: 300 twips, the height the
    // controls under the tabs were placed for (a frame's title at 360 twips clears it).
    // clang-format off
    forms::Design design{
        Control(Kind::Tabs, "SSTab1", "", "Pastille|Recouvrement|Marque|Générale", 0, 0, 4455, 2535).tabs(4, 4, 300).font("", 13),
        Control(Kind::Button, "Command1", "", "Choisir", 120, 2640, 975, 375),
        Control(Kind::Button, "cmdAbout", "", "A propos", 1200, 2640, 975, 375),
        Control(Kind::Button, "cmdOK", "", "OK", 2280, 2640, 975, 375),
        Control(Kind::Button, "CmdCancel", "", "Annuler", 3360, 2640, 975, 375),

        // The mesh makes: right of the client area, so never seen, and a group of their own
        // apart from the versions on tab 2.
        Control(Kind::Option, "Option8", "", "Artec 500", 6840, 240, 1455, 255),
        Control(Kind::Option, "Option1", "", "Artec plus", 6840, 480, 1215, 255),
        Control(Kind::Option, "Option2", "", "Artec standard", 6840, 720, 1695, 255),
        Control(Kind::Option, "Option10", "", "ATM", 6840, 960, 1335, 195),
        Control(Kind::Option, "Option7", "", "Static", 6840, 1200, 1455, 255),
        Control(Kind::Option, "Option9", "", "Topa-M", 6840, 1440, 1095, 255),
        Control(Kind::Option, "Option6", "", "Bimatte / Armatte", 6840, 1680, 2055, 255),
        Control(Kind::Option, "Option5", "", "Forwa", 6840, 1920, 1095, 255),

        // Tab 0 "Pastille": the orientation pictures, black when chosen, grey when not
        Control(Kind::Frame, "Cadre2", "SSTab1:0", "Orientation", 120, 360, 1575, 855),
    };
    forms::addPicturePair(design, "Image1", "Cadre2", 120, 240, ":/mesh/image1", false);
    forms::addPicturePair(design, "Image2", "Cadre2", 840, 240, ":/mesh/image2", false);
    design.insert(design.end(), {
        Control(Kind::Label, "Label1(0)", "Cadre2", "Origine", 120, 600, 495, 195).autoSize(),
        Control(Kind::Label, "Label1(1)", "Cadre2", "Verticale", 840, 600, 615, 195).autoSize(),
        Control(Kind::Label, "Etiquette5", "SSTab1:0", "Facteur d'insertion", 120, 1440, 1695, 195).autoSize(),
        Control(Kind::TextBox, "Text3", "SSTab1:0", "1", 1920, 1440, 495, 360),

        // Tab 1 "Recouvrement": four overlapping sheets, each with its diagonal, and the two
        // overlaps marked beside their fields
        Control(Kind::Shape, "Shape1(0)", "SSTab1:1", "", 120, 1080, 1335, 735),
        Control(Kind::Shape, "Shape1(1)", "SSTab1:1", "", 1200, 1080, 1335, 735),
        Control(Kind::Shape, "Shape1(2)", "SSTab1:1", "", 120, 480, 1335, 735),
        Control(Kind::Shape, "Shape1(3)", "SSTab1:1", "", 1200, 480, 1335, 735),
        Control(Kind::Line, "Line1(6)", "SSTab1:1", "", 120, 1200, 1440, 480),
        Control(Kind::Line, "Line1(7)", "SSTab1:1", "", 120, 1800, 1440, 1080),
        Control(Kind::Line, "Line1(8)", "SSTab1:1", "", 1200, 1200, 2520, 480),
        Control(Kind::Line, "Line1(9)", "SSTab1:1", "", 1200, 1800, 2520, 1080),
        Control(Kind::Line, "Line1(0)", "SSTab1:1", "", 2640, 1080, 3120, 1080),
        Control(Kind::Line, "Line1(1)", "SSTab1:1", "", 2640, 1200, 3120, 1200),
        Control(Kind::Line, "Line1(4)", "SSTab1:1", "", 3000, 960, 3000, 1320),
        Control(Kind::Line, "Line1(2)", "SSTab1:1", "", 1200, 1920, 1200, 2280),
        Control(Kind::Line, "Line1(3)", "SSTab1:1", "", 1440, 1920, 1440, 2280),
        Control(Kind::Line, "Line1(5)", "SSTab1:1", "", 1080, 2160, 1680, 2160),
        Control(Kind::Label, "Etiquette1", "SSTab1:1", "Transversal [cm]", 2640, 480, 1170, 195).autoSize(),
        Control(Kind::TextBox, "Text1", "SSTab1:1", "", 2880, 720, 735, 360),
        Control(Kind::Label, "Etiquette3", "SSTab1:1", "Longitudinal [cm]", 2457, 2106, 1196, 195).autoSize(),
        Control(Kind::TextBox, "Text2", "SSTab1:1", "", 1680, 2040, 735, 360),

        // Tab 2 "Marque": the versions
        Control(Kind::Option, "Option11", "SSTab1:2", "Treillis standard", 240, 600, 2055, 255).checked(),
        Control(Kind::Option, "Option12", "SSTab1:2", "Anciennes versions", 240, 960, 2055, 255),

        // Tab 3 "Générale"
        Control(Kind::Frame, "Frame1", "SSTab1:3", "Nappe", 120, 360, 1695, 975),
        Control(Kind::Option, "Option4", "Frame1", "Supérieure", 120, 240, 1455, 255),
        Control(Kind::Option, "Option3", "Frame1", "Inférieure", 120, 600, 1335, 255),
        Control(Kind::CheckBox, "Check1", "SSTab1:3", "Cotation entre plaques lors de la pose par champ", 120, 1680, 2775, 495),
    });
    // clang-format on
    forms::setFocusOrder(design, kFocusOrder);
    return design;
}

} // namespace mesh

#include "pages/tosk/tosk_design.h"

namespace tosk {

using forms::Control;
using forms::Kind;

forms::Design toskDesign()
{
    // Geometry in twips. The tab control stands at the client area's origin, so a tab's
    // coordinates are the client area's; its row of tab headers takes the top 300 twips.
    // The sketches come before the fields: a field written across a dimension line hides
    // that part of the line.
    // clang-format off
    forms::Design design{
        // Window: the tab control and the page buttons
        Control(Kind::Tabs, "SSTab1", "", "Création Kalvos|Dessin|Flèche|Attache", 0, 0, 4920, 2775).tabs(4, 4, 300).font("", 13),
        Control(Kind::Button, "Command1", "", "Choisir", 120, 2880, 975, 375),
        Control(Kind::Button, "cmdAbout", "", "A propos", 1200, 2880, 975, 375),
        Control(Kind::Button, "cmdOK", "", "OK", 2760, 2880, 975, 375),
        Control(Kind::Button, "CmdCancel", "", "Annuler", 3840, 2880, 975, 375),

        // Tab 0 "Création Kalvos"
        Control(Kind::Label, "Label3", "SSTab1:0", "Epaisseur des lignes pour la création du fichier Tosk", 240, 780, 2055, 495),
        Control(Kind::TextBox, "Text1", "SSTab1:0", "", 2400, 900, 855, 360),

        // Tab 1 "Dessin"
        Control(Kind::Label, "Label5", "SSTab1:1", "Couleur des barres (no)", 120, 510, 2880, 195),
        Control(Kind::TextBox, "Text2", "SSTab1:1", "", 3120, 480, 615, 360),
        Control(Kind::Label, "Label2", "SSTab1:1", "Type de trait en sup.", 120, 960, 1920, 195),
        Control(Kind::TextBox, "Text3", "SSTab1:1", "", 2160, 960, 1575, 360),
        Control(Kind::Label, "Label1", "SSTab1:1", "Couleur des champs (no)", 120, 1470, 2880, 195),
        Control(Kind::TextBox, "Text4", "SSTab1:1", "", 3120, 1440, 615, 360),
        Control(Kind::Label, "Label6", "SSTab1:1", "Couleur des recouvrements (no)", 120, 2070, 2880, 195),
        Control(Kind::TextBox, "Text5", "SSTab1:1", "", 3120, 2040, 615, 360),

        // Tab 2 "Flèche": an arrow pointing left, its tip at 1200, 1380, the back of its
        // head at x 2040, with the bar across its tip and their dimension lines
        Control(Kind::Frame, "Frame3", "SSTab1:2", "Type de flèche", 3240, 480, 1575, 1215),
        Control(Kind::Line, "Line6(7)", "SSTab1:2", "", 1200, 1380, 2040, 1560).lineWidth(2),
        Control(Kind::Line, "Line6(8)", "SSTab1:2", "", 1200, 1380, 2040, 1080).lineWidth(2),
        Control(Kind::Line, "Line6(0)", "SSTab1:2", "", 2040, 1080, 2040, 1560).lineWidth(2),
        Control(Kind::Line, "Line1(0)", "SSTab1:2", "", 1500, 1370, 1920, 1260).lineWidth(15),
        Control(Kind::Line, "Line1(1)", "SSTab1:2", "", 1260, 1380, 2040, 1560).lineWidth(5),
        Control(Kind::Line, "Line1(2)", "SSTab1:2", "", 1320, 1380, 2040, 1080).lineWidth(5),
        Control(Kind::Line, "Line1(3)", "SSTab1:2", "", 2040, 1120, 2040, 1530).lineWidth(10),
        Control(Kind::Line, "Line1(4)", "SSTab1:2", "", 1680, 1380, 1920, 1440).lineWidth(15),
        Control(Kind::Line, "Line1(5)", "SSTab1:2", "", 1920, 1200, 1920, 1440).lineWidth(14),
        Control(Kind::Line, "Line6(10)", "SSTab1:2", "", 1200, 1800, 1200, 960).lineWidth(4),
        Control(Kind::Line, "Line7(12)", "SSTab1:2", "", 1170, 840, 1170, 480),
        Control(Kind::Line, "Line7(13)", "SSTab1:2", "", 1200, 840, 1200, 480),
        Control(Kind::Line, "Line7(23)", "SSTab1:2", "", 1320, 600, 840, 600),
        Control(Kind::Line, "Line7(14)", "SSTab1:2", "", 1080, 1800, 600, 1800),
        Control(Kind::Line, "Line7(15)", "SSTab1:2", "", 1080, 960, 600, 960),
        Control(Kind::Line, "Line7(16)", "SSTab1:2", "", 720, 1920, 720, 840),
        Control(Kind::Line, "Line7(17)", "SSTab1:2", "", 2460, 1680, 2460, 960),
        Control(Kind::Line, "Line7(21)", "SSTab1:2", "", 2580, 1560, 2220, 1560),
        Control(Kind::Line, "Line7(28)", "SSTab1:2", "", 2580, 1080, 2220, 1080),
        Control(Kind::Line, "Line7(11)", "SSTab1:2", "", 2160, 2160, 1080, 2160),
        Control(Kind::Line, "Line7(22)", "SSTab1:2", "", 1200, 2280, 1200, 1920),
        Control(Kind::Line, "Line7(29)", "SSTab1:2", "", 2040, 2280, 2040, 1680),
        Control(Kind::TextBox, "Text6", "SSTab1:2", "", 240, 480, 615, 360),
        Control(Kind::TextBox, "Text7", "SSTab1:2", "", 2280, 1200, 615, 360),
        Control(Kind::TextBox, "Text8", "SSTab1:2", "", 240, 1200, 615, 360),
        Control(Kind::TextBox, "Text9", "SSTab1:2", "", 1320, 2040, 615, 360),
        Control(Kind::Frame, "Frame7(0)", "SSTab1:2", "Valeurs", 2760, 1800, 1335, 495),
        Control(Kind::Label, "Label11(0)", "Frame7(0)", "mm papier", 120, 240, 1095, 195),
        Control(Kind::Label, "Label4(0)", "SSTab1:2", "No de couleur", 2760, 2400, 1335, 195),
        Control(Kind::TextBox, "Text10", "SSTab1:2", "", 4200, 2280, 615, 360),

        // Tab 3 "Attache": a cross in a square, an empty circle round it and a filled circle
        // at its centre, with the tie's width dimension
        Control(Kind::Frame, "Frame4", "SSTab1:3", "Type d'attache", 3240, 480, 1575, 735),
        Control(Kind::Line, "Line5(2)", "SSTab1:3", "", 1800, 1920, 720, 840).lineWidth(2),
        Control(Kind::Line, "Line5(3)", "SSTab1:3", "", 1800, 840, 720, 1920).lineWidth(2),
        Control(Kind::Shape, "Shape1", "SSTab1:3", "", 720, 840, 1095, 1095).circle().lineWidth(3),
        Control(Kind::Shape, "Shape2", "SSTab1:3", "", 960, 1080, 615, 615).circle().lineWidth(48),
        Control(Kind::Line, "Line7(0)", "SSTab1:3", "", 2520, 840, 1920, 840),
        Control(Kind::Line, "Line7(1)", "SSTab1:3", "", 2520, 1920, 1920, 1920),
        Control(Kind::Line, "Line7(2)", "SSTab1:3", "", 2400, 2040, 2400, 720),
        Control(Kind::TextBox, "Text11", "SSTab1:3", "", 2280, 1200, 615, 360),
        Control(Kind::Frame, "Frame7(2)", "SSTab1:3", "Valeurs", 2760, 1800, 1335, 495),
        Control(Kind::Label, "Label11(2)", "Frame7(2)", "mm papier", 120, 240, 1095, 195),
        Control(Kind::Label, "Label4(2)", "SSTab1:3", "No de couleur", 2760, 2400, 1335, 195),
        Control(Kind::TextBox, "Text12", "SSTab1:3", "", 4200, 2280, 615, 360),
    };
    // clang-format on

    // The arrow and tie styles look as on the reinforcement page: the same pictures serve.
    forms::addPicturePair(design, "Image1", "Frame3", 120, 240, ":/reinforcement/image1", true);
    forms::addPicturePair(design, "Image2", "Frame3", 600, 240, ":/reinforcement/image2", true);
    forms::addPicturePair(design, "Image3", "Frame3", 1080, 240, ":/reinforcement/image3", true);
    forms::addPicturePair(design, "Image4", "Frame3", 120, 720, ":/reinforcement/image4", true);
    forms::addPicturePair(design, "Image5", "Frame3", 600, 720, ":/reinforcement/image5", true);
    forms::addPicturePair(design, "Image6", "Frame3", 1080, 720, ":/reinforcement/image6", true);
    forms::addPicturePair(design, "Image7", "Frame4", 120, 240, ":/reinforcement/image10", false);
    forms::addPicturePair(design, "Image8", "Frame4", 600, 240, ":/reinforcement/image11", false);
    forms::addPicturePair(design, "Image9", "Frame4", 1080, 240, ":/reinforcement/image12", false);

    // "Annuler" first: it holds the focus when the page opens.
    static const char* const focusOrder[] = {"CmdCancel", "Text1", "Text2", "Text3", "Text4", "Text5",
                                             "Text6", "Text7", "Text8", "Text9", "Text10", "Text11",
                                             "Text12", "cmdOK", "cmdAbout", "SSTab1", "Command1"};
    forms::setFocusOrder(design, focusOrder);
    return design;
}

} // namespace tosk

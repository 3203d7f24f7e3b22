#include "pages/prefa_ripa/prefa_ripa_design.h"

#include <QStringList>
#include <algorithm>

namespace prefa_ripa {
namespace {

using forms::Control;
using forms::Kind;

// The design tool keeps the tab height in HIMETRIC: 529 of them are 300 twips, one row of
// tab headers 20 pixels high, which the controls placed from 351 twips down clear.
constexpr int kTabHeight = 300;

// The rows both windows share, placed as on the prefabricated page.
forms::Design sharedControls()
{
    // clang-format off
    return {
        Control(Kind::Tabs, "SSTab1", "", "Général|Flèche|Raccord|Pastille", 0, 0, 4800, 2655).tabs(4, 5, kTabHeight).selectedTab(3),
        Control(Kind::Button, "Command1", "", "Choisir", 120, 2760, 1095, 375),
        Control(Kind::Button, "cmdAbout", "", "A propos", 1320, 2760, 975, 375),
        Control(Kind::Button, "cmdOK", "", "OK", 2640, 2760, 975, 375),
        Control(Kind::Button, "CmdCancel", "", "Annuler", 3720, 2760, 975, 375),

        // Tab 1 "Flèche": an arrowhead pointing left, its tip at 1080, 1440, filled by thick
        // strokes, a mark across the tip, and dimension lines that the fields sit on. The
        // drawing goes first so that the fields stand above it.
        Control(Kind::Line, "Line6(4)", "SSTab1:1", "", 1080, 1440, 1920, 1140).lineWidth(2),
        Control(Kind::Line, "Line6(5)", "SSTab1:1", "", 1080, 1440, 1920, 1620).lineWidth(2),
        Control(Kind::Line, "Line6(0)", "SSTab1:1", "", 1920, 1140, 1920, 1620).lineWidth(2),
        Control(Kind::Line, "Line1(0)", "SSTab1:1", "", 1860, 1500, 1560, 1440).lineWidth(15),
        Control(Kind::Line, "Line1(1)", "SSTab1:1", "", 1920, 1185, 1920, 1600).lineWidth(10),
        Control(Kind::Line, "Line1(2)", "SSTab1:1", "", 1200, 1440, 1920, 1140).lineWidth(5),
        Control(Kind::Line, "Line1(3)", "SSTab1:1", "", 1140, 1440, 1860, 1620).lineWidth(5),
        Control(Kind::Line, "Line1(4)", "SSTab1:1", "", 1380, 1440, 1800, 1320).lineWidth(14),
        Control(Kind::Line, "Line1(5)", "SSTab1:1", "", 1800, 1260, 1800, 1500).lineWidth(14),
        Control(Kind::Line, "Line6(1)", "SSTab1:1", "", 1080, 1860, 1080, 1020).lineWidth(4),
        Control(Kind::Line, "Line7(19)", "SSTab1:1", "", 1080, 900, 1080, 540),
        Control(Kind::Line, "Line7(20)", "SSTab1:1", "", 1050, 900, 1050, 540),
        Control(Kind::Line, "Line7(2)", "SSTab1:1", "", 1200, 660, 720, 660),
        Control(Kind::Line, "Line7(8)", "SSTab1:1", "", 960, 1020, 480, 1020),
        Control(Kind::Line, "Line7(9)", "SSTab1:1", "", 960, 1860, 480, 1860),
        Control(Kind::Line, "Line7(7)", "SSTab1:1", "", 600, 1980, 600, 900),
        Control(Kind::Line, "Line7(0)", "SSTab1:1", "", 1920, 2340, 1920, 1740),
        Control(Kind::Line, "Line7(3)", "SSTab1:1", "", 1080, 2340, 1080, 1980),
        Control(Kind::Line, "Line7(18)", "SSTab1:1", "", 2040, 2220, 960, 2220),
        Control(Kind::Line, "Line7(1)", "SSTab1:1", "", 2460, 1140, 2100, 1140),
        Control(Kind::Line, "Line7(4)", "SSTab1:1", "", 2460, 1620, 2100, 1620),
        Control(Kind::Line, "Line7(5)", "SSTab1:1", "", 2340, 1740, 2340, 1020),
        Control(Kind::Frame, "Frame1", "SSTab1:1", "Type de flèche", 3120, 420, 1575, 1215),
        Control(Kind::TextBox, "Text1", "SSTab1:1", "", 120, 540, 615, 360),
        Control(Kind::TextBox, "Text2", "SSTab1:1", "", 2160, 1260, 615, 360),
        Control(Kind::TextBox, "Text3", "SSTab1:1", "", 120, 1260, 615, 360),
        Control(Kind::TextBox, "Text4", "SSTab1:1", "", 1200, 2100, 615, 360),
        Control(Kind::Frame, "Frame7(0)", "SSTab1:1", "Valeurs", 2640, 1740, 1335, 495),
        Control(Kind::Label, "Label11(2)", "Frame7(0)", "mm papier", 120, 240, 1095, 195),
        Control(Kind::Label, "Label4(0)", "SSTab1:1", "No de couleur", 2640, 2340, 1380, 195),
        Control(Kind::TextBox, "Text5", "SSTab1:1", "", 4080, 2220, 615, 360),

        // Tab 2 "Raccord": the join at the bubble outlet, a cross, a ring or a disc in one
        // square, with the dimension line of its width.
        Control(Kind::Line, "Line5(2)", "SSTab1:2", "", 1680, 900, 600, 1980).lineWidth(2),
        Control(Kind::Line, "Line5(3)", "SSTab1:2", "", 1680, 1980, 600, 900).lineWidth(2),
        Control(Kind::Shape, "Shape2", "SSTab1:2", "", 600, 900, 1095, 1095).circle().lineWidth(3),
        Control(Kind::Shape, "Shape1", "SSTab1:2", "", 840, 1140, 615, 615).circle().lineWidth(48),
        Control(Kind::Line, "Line7(28)", "SSTab1:2", "", 2280, 2100, 2280, 780),
        Control(Kind::Line, "Line7(29)", "SSTab1:2", "", 2400, 1980, 1800, 1980),
        Control(Kind::Line, "Line7(30)", "SSTab1:2", "", 2400, 900, 1800, 900),
        Control(Kind::Frame, "Frame2", "SSTab1:2", "Type de raccord", 3120, 420, 1575, 735),
        Control(Kind::TextBox, "Text6", "SSTab1:2", "", 2160, 1260, 615, 360),
        Control(Kind::Frame, "Frame7(1)", "SSTab1:2", "Valeurs", 2640, 1740, 1335, 495),
        Control(Kind::Label, "Label11(0)", "Frame7(1)", "mm papier", 120, 240, 1095, 195),
        Control(Kind::Label, "Label4(3)", "SSTab1:2", "No de couleur", 2640, 2340, 1380, 195),
        Control(Kind::TextBox, "Text7", "SSTab1:2", "", 4080, 2220, 615, 360),

        // Tab 3 "Pastille"
        Control(Kind::Frame, "Frame3", "SSTab1:3", "Commentaire", 120, 540, 4575, 735),
        Control(Kind::Combo, "LstModif1", "Frame3", "", 120, 240, 2175, 315),
        Control(Kind::Button, "Commande2", "Frame3", "Ajouter", 2400, 240, 975, 375),
        Control(Kind::Button, "Commande1", "Frame3", "Effacer", 3480, 240, 975, 375),
        Control(Kind::Label, "Etiquette5", "SSTab1:3", "Facteur d'insertion", 120, 1860, 1740, 195),
        Control(Kind::TextBox, "Text8", "SSTab1:3", "1", 1920, 1755, 495, 360),
    };
    // clang-format on
}

void addPair(forms::Design& design, int number, const char* parent, int left, int top, int width, int height)
{
    const QByteArray pair = "Image" + QByteArray::number(number);
    const QByteArray picture = ":/prefa_ripa/image" + QByteArray::number(number);
    forms::addPicturePair(design, pair.constData(), parent, left, top, picture.constData(), false, width, height);
}

// The arrow and join pickers, on both pages.
void addStylePairs(forms::Design& design)
{
    const int lefts[] = {120, 600, 1080};
    for (int style = 0; style < 6; ++style)
        addPair(design, 3 + style, "Frame1", lefts[style % 3], style < 3 ? 240 : 720, 375, 375);
    for (int style = 0; style < 3; ++style)
        addPair(design, 9 + style, "Frame2", lefts[style], 240, 375, 375);
}

Control& row(forms::Design& design, const char* name)
{
    const QString wanted = QString::fromLatin1(name);
    auto found = std::find_if(design.begin(), design.end(), [&](const Control& c) { return c.name == wanted; });
    Q_ASSERT_X(found != design.end(), "prefa_ripa design", name);
    return *found;
}

// CmdCancel comes first in the Tab order, so it has the focus when a page opens.
const QStringList kSharedFocusOrder = {
    "Text1", "Text3", "Text2", "Text4", "Text5", "Text6", "Text7",
    "LstModif1", "Commande2", "Commande1", "Text8", "Command1", "cmdAbout", "cmdOK",
};

} // namespace

forms::Design prefaDesign()
{
    forms::Design design = sharedControls();
    // clang-format off
    const forms::Design own{
        // Tab 0 "Général"
        Control(Kind::Frame, "Frame4", "SSTab1:0", "Marques", 117, 351, 1935, 1335),
        Control(Kind::Option, "Option2", "Frame4", "Egcotec", 120, 240, 1455, 255).checked(),
        Control(Kind::Option, "Option3", "Frame4", "Ebea", 120, 600, 1575, 255),
        Control(Kind::Option, "Option4", "Frame4", "Comax", 120, 960, 1575, 255),
        Control(Kind::Label, "Label2", "SSTab1:0", "Couleur du bloc", 2280, 465, 1545, 195),
        Control(Kind::TextBox, "Text9", "SSTab1:0", "1", 3861, 468, 495, 360),
        Control(Kind::Label, "Label3", "SSTab1:0", "Nom du plan ", 2340, 1755, 2100, 195),
        Control(Kind::TextBox, "Text10", "SSTab1:0", "Prefa_", 2275, 1989, 2158, 360),

        // Tab 3 "Pastille": the orientation of the bubble number
        Control(Kind::Frame, "Cadre3", "SSTab1:3", "Orientation", 2760, 1560, 1935, 975),
        Control(Kind::Label, "Label9", "Cadre3", "Origine", 120, 600, 780, 195),
        Control(Kind::Label, "Label10", "Cadre3", "Verticale", 960, 600, 900, 195),
    };
    // clang-format on
    design.insert(design.end(), own.begin(), own.end());
    addStylePairs(design);
    addPair(design, 16, "Cadre3", 240, 240, 375, 375);
    addPair(design, 17, "Cadre3", 1200, 240, 375, 375);
    forms::setFocusOrder(design, QStringList{"CmdCancel", "SSTab1", "Option2", "Option3", "Option4", "Text9", "Text10"}
                              + kSharedFocusOrder);
    return design;
}

forms::Design ripaDesign()
{
    forms::Design design = sharedControls();
    row(design, "SSTab1").tabs(4, 4, kTabHeight).selectedTab(0);
    // Everything on the arrow and join tabs stands 60 twips higher than on the other page.
    for (Control& control : design) {
        if (control.parent == QLatin1String("SSTab1:1") || control.parent == QLatin1String("SSTab1:2")) {
            control.top -= 60;
            if (control.kind == Kind::Line)
                control.height -= 60; // a line's second point
        }
    }
    // clang-format off
    const struct { const char* name; int left, top, width, height; } moved[] = {
        {"Frame1", 3000, 360, 1575, 1215},
        {"Frame2", 3000, 360, 1695, 735},
        {"Frame3", 120, 480, 4455, 735},
        {"LstModif1", 120, 240, 2055, 315},
        {"Commande2", 2280, 240, 975, 375},
        {"Commande1", 3360, 240, 975, 375},
        {"Etiquette5", 120, 1800, 1860, 195},
        {"Text8", 2040, 1800, 615, 360},
    };
    // clang-format on
    for (const auto& place : moved) {
        Control& control = row(design, place.name);
        control.left = place.left;
        control.top = place.top;
        control.width = place.width;
        control.height = place.height;
    }
    row(design, "Text8").caption.clear();

    // clang-format off
    const forms::Design own{
        // Tab 0 "Général": the block type, and the block colour shown but not editable
        Control(Kind::Label, "Label1", "SSTab1:0", "Choix du type de dessin", 240, 480, 2895, 255),
        Control(Kind::Label, "Label4(1)", "SSTab1:0", "No de couleur", 2640, 2280, 1380, 195),
        Control(Kind::TextBox, "Text9", "SSTab1:0", "", 4080, 2160, 615, 360).disabled(),
    };
    // clang-format on
    design.insert(design.end(), own.begin(), own.end());
    addPair(design, 1, "SSTab1:0", 240, 840, 990, 540);
    addPair(design, 2, "SSTab1:0", 1440, 840, 990, 540);
    addStylePairs(design);
    // The block colour has the place of the prefabricated page's, though, disabled, it is no
    // stop.
    forms::setFocusOrder(design, QStringList{"CmdCancel", "SSTab1", "Text9"} + kSharedFocusOrder);
    return design;
}

} // namespace prefa_ripa

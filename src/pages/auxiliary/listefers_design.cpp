/*
 * Describes the controls of the bar-list page in one written-out list and returns it with
 * positions fit for nested controls. Positions are measured from the window's client area even for
 * controls inside a tab or a frame, so the list cannot be used as it stands. Two steps finish it:
 * the focus order is set on the rows, then placedInContainers gives the list that is returned.
 */
#include "pages/auxiliary/auxiliary_design.h"

namespace auxiliary {
namespace {

using forms::Control;
using forms::Kind;

// The order the Tab key follows; the focus starts on "Choisir".
const char* const kFocusOrder[] = {
    "Command1", "Command2", "Command3", "Command4", "SSTab1",
    "Command5", "Text1", "Command6", "Text2", "Command7", "Text4",
    "Command8", "Text5", "Command9", "Text6", "Command10", "Text7", "Command11", "Text8",
    "Command12", "Text9", "Command13", "Text10", "Text12",
    "Text3", "Check1", "Option3", "Option4",
};

} // namespace

// A child's numbers include its frame's: Command5 at 357, 957 in Frame1 at 237, 597 is 120, 360
// from the frame's corner. To move a frame, change the rows inside it by the same amount, or they
// end up elsewhere in it. Each box in the template rows starts 45 twips below the top of its
// button, (375 - 285) / 2, so that the two share a centre line: Command5 is at 957 and Text1 at
// 1002.
forms::Design listeFersDesign()
{
    // Positions in the client area, in twips. A template-file button stands left of its box,
    // one row every 480 twips.
    // clang-format off
    forms::Design design{
        Control(Kind::Tabs, "SSTab1", "", "Gabarits|Dimensions|Divers", 117, 117, 7332, 4927).tabs(3, 3, 295).selectedTab(2),

        // Tab 0 "Gabarits"
        Control(Kind::Frame, "Frame1", "SSTab1:0", "Fichiers gabarit pages de la liste", 237, 597, 3375, 1815),
        Control(Kind::Button, "Command5", "Frame1", "Récapitulation", 357, 957, 1215, 375),
        Control(Kind::TextBox, "Text1", "Frame1", "LST_RECA_PAGE", 1692, 1002, 1800, 285),
        Control(Kind::Button, "Command6", "Frame1", "Armature", 357, 1437, 1215, 375),
        Control(Kind::TextBox, "Text2", "Frame1", "LST_FERS_PAGE", 1692, 1482, 1800, 285),
        Control(Kind::Button, "Command7", "Frame1", "Treillis", 357, 1917, 1215, 375),
        Control(Kind::TextBox, "Text4", "Frame1", "LST_TREIL_PAGE", 1692, 1962, 1800, 285),
        Control(Kind::Frame, "Frame2", "SSTab1:0", "Fichier gabarit parties récap", 237, 2517, 3375, 2295),
        Control(Kind::Button, "Command8", "Frame2", "Armature", 357, 2877, 1215, 375),
        Control(Kind::TextBox, "Text5", "Frame2", "LST_RECA_ARM", 1692, 2922, 1800, 285),
        Control(Kind::Button, "Command9", "Frame2", "Treillis", 357, 3357, 1215, 375),
        Control(Kind::TextBox, "Text6", "Frame2", "LST_RECA_TREIL", 1692, 3402, 1800, 285),
        Control(Kind::Button, "Command10", "Frame2", "Fers de reprise", 357, 3837, 1215, 375),
        Control(Kind::TextBox, "Text7", "Frame2", "LST_RECA_RIPA", 1692, 3882, 1800, 285),
        Control(Kind::Button, "Command11", "Frame2", "Pannier de sup", 357, 4317, 1215, 375),
        Control(Kind::TextBox, "Text8", "Frame2", "LST_RECA_PASUP", 1692, 4362, 1800, 285),
        Control(Kind::Frame, "Frame3", "SSTab1:0", "Fichier gabarit ligne d'armature", 3717, 597, 3375, 1335),
        Control(Kind::Button, "Command12", "Frame3", "Sans erreur", 3837, 957, 975, 375),
        Control(Kind::TextBox, "Text9", "Frame3", "LST_FERS_LIGNE", 4932, 1002, 2040, 285),
        Control(Kind::Button, "Command13", "Frame3", "Avec erreur", 3837, 1437, 975, 375),
        Control(Kind::TextBox, "Text10", "Frame3", "LST_FERS_LIGNE_ERR", 4932, 1482, 2040, 285),
        Control(Kind::Frame, "Frame5", "SSTab1:0", "Impression des listes des fers", 3717, 2397, 3135, 855),
        Control(Kind::Label, "Label1", "Frame5", "Nom du fichier gabarit à utiliser", 3837, 2667, 2895, 195),
        Control(Kind::TextBox, "Text12", "Frame5", "Liste de fers.dwt", 3837, 2877, 2895, 285),

        // Tab 1 "Dimensions": a sketch only
        Control(Kind::Shape, "Shape1", "SSTab1:1", "", 717, 957, 2055, 3495),
        Control(Kind::Line, "Line1(0)", "SSTab1:1", "", 957, 1317, 957, 3957),

        // Tab 2 "Divers"
        Control(Kind::Label, "Label2", "SSTab1:2", "Nom de la présentation pour le dessin de la liste", 2157, 1317, 3612, 195),
        Control(Kind::TextBox, "Text3", "SSTab1:2", "Liste de fers", 2157, 1557, 2415, 285),
        Control(Kind::Frame, "Frame17", "SSTab1:2", "Liste de fers", 2157, 2277, 3612, 1416),
        Control(Kind::CheckBox, "Check1", "Frame17", "Afficher les remarques d'armature lors de la sortie de la liste de fers", 2277, 2517, 3372, 420),
        Control(Kind::Frame, "Frame18", "Frame17", "Marge de gauche", 2277, 2997, 3372, 615),
        Control(Kind::Option, "Option3", "Frame18", "15mm", 2397, 3297, 1050, 255).checked(),
        Control(Kind::Option, "Option4", "Frame18", "20mm", 3627, 3297, 1050, 255),

        Control(Kind::Button, "Command1", "", "Choisir", 120, 5040, 975, 375),
        Control(Kind::Button, "Command2", "", "A propos", 1200, 5040, 975, 375),
        Control(Kind::Button, "Command3", "", "OK", 5160, 5040, 975, 375),
        Control(Kind::Button, "Command4", "", "Annuler", 6240, 5040, 975, 375),
    };
    // clang-format on
    forms::setFocusOrder(design, kFocusOrder);
    // The result of this call is what must be returned, since the rows were written with
    // client-area positions while their parent names put them inside tabs and frames. Nesting goes
    // three deep: Option3 at 2397, 3297 lies in Frame18 at 2277, 2997, so it is 120, 300 from that
    // corner, and Frame18 lies in Frame17 on tab 2. A row added to the list must keep to
    // client-area positions, even where its parent is a frame, or it would be shifted by its
    // parents' offsets.
    return forms::placedInContainers(design);
}

} // namespace auxiliary

/*
 * Builds the general page as a flat list of rows, one per control, with a kind, a name, a parent,
 * a caption and a rectangle. The rows are written with window positions; placeInFrames then makes
 * those inside frames relative to their frame, and the focus order is applied last, before the
 * list is returned. Nesting goes by name: a parent is a frame's name, a tab page such as SSTab1:3,
 * or empty for the window. The caption and settings tables refer to controls by these same names,
 * so a renamed row must be renamed there and in kFocusOrder too.
 */
#include "pages/general/general_design.h"

#include <QHash>
#include <QPoint>

namespace general {
namespace {

using forms::Control;
using forms::Kind;

// Rows below give every position in the window's client area, as the page was laid out;
// a control inside a frame is placed relative to its frame, so the rows are shifted once
// built. The tab control stands at 0, 0, so its pages share the client area's coordinates.
void placeInFrames(forms::Design& design)
{
    // The origins are collected in a pass of their own because frames nest and the second pass
    // moves the frames too. Frame4 stands at 3360, 420 and Frame5 inside it at 3480, 660, so
    // Frame5 ends up at 120, 240. Its button Option1(0), at 3600, 960, has to be measured from
    // 3480, 660, which gives 120, 300. Measured from the moved row, it would land at 3480, 720,
    // outside its frame.
    QHash<QString, QPoint> origin;
    // The hash keeps one origin per name, so frame names must be unique: with two alike, the later
    // row's origin would replace the earlier one and misplace the controls meant for the first.
    // Since all frames are read before anything moves, a control's row may stand before or after
    // its frame's row.
    for (const Control& row : design)
        if (row.kind == Kind::Frame)
            origin.insert(row.name, QPoint(row.left, row.top));
    // Frames are shifted here like other rows, so each position loses the origin of its direct
    // parent alone. Val2 at 1560, 2679 in Box2 at 240, 2409 becomes 1320, 270, and Box2 in Frame7
    // at 120, 420 becomes 120, 1989. Adding up the three levels, 1320 + 120 + 120 and 270 + 1989 +
    // 420, gives back the window position of Val2.
    for (Control& row : design) {
        // The parent must be spelled exactly like the frame's name, capitals included, as the
        // lookup compares whole strings. The iterator stays valid through the loop body because
        // the hash is not changed after the first pass; only the rows are written to.
        const auto frame = origin.constFind(row.parent);
        // Rows without a frame as parent keep their numbers: an empty parent means the window, and
        // SSTab1:0 to SSTab1:5 are tab pages, not frames. Frame7 thus stays at 120, 420 on its
        // page. A misspelled frame name ends here too, without a message, and its control keeps a
        // window position.
        if (frame == origin.constEnd())
            continue;
        // For an ordinary control only the corner moves; width and height are sizes and do not
        // depend on where the frame stands.
        row.left -= frame->x();
        // Controls on one line of a frame lose the same amount and so stay aligned: Label25 and
        // Text29, both at 2400 in Frame3 with its top at 1680, both come to 720.
        row.top -= frame->y();
        // All four numbers of a line are coordinates, so all four need the shift. The test for the
        // kind matters as much: on a text box, the same subtraction would eat into its size, and
        // Text29 in Frame3 would shrink from 615 to 495 wide.
        if (row.kind == Kind::Line) { // a line's second point is in its width and height
            // Line1 runs from 120, 2760 to 6240, 2760 in Frame3, which stands at 120, 1680. Its
            // ends become 0, 1080 and 6120, 1080. With the second point left alone, it would slope
            // down to 6240, 2760, past the frame's height of 1935.
            row.width -= frame->x();
            // A level line holds the same number in top and height, so both must lose the same
            // amount for it to stay level.
            row.height -= frame->y();
        }
    }
}

// Makes the row of one level symbol. The six symbols share the parent Frame3, the height 375 and
// the border, so only the name, the resource, the corner and the width are passed; a picture for
// another frame needs its own row. The corner is a window position like those of the other rows
// and is shifted with them later: Image2(0) at 1440, 1920 becomes 1320, 240 inside Frame3.
Control picture(const char* name, const char* resource, int left, int top, int width)
{
    // The caption stays empty because the picture is what shows. The resource path begins with a
    // colon, so it names a file in the program's Qt resources, not on disk, and a new symbol must
    // be added to those resources as well as to the list.
    return Control(Kind::Image, name, "Frame3", "", left, top, width, 375).picture(resource).border();
}

} // namespace

// The Tab order, as designed: the first control holds the focus when the window opens.
const char* const kFocusOrder[] = {
    "Val4", "Val1", "Val0", "Val2", "Val3", "Option1(0)", "Option1(1)", "Option1(2)", "Option2(0)",
    "Option2(1)", "Option2(2)", "Text5", "Text6", "Text7", "Text8", "Text9", "Text10", "Command7",
    "cmdAbout", "CmdCancel", "Val7", "Text1", "Val8", "Text20", "Val9", "Text21", "Val10", "Text22",
    "Val11", "Text23", "Val12", "Text24", "Val13", "Text25", "Val14", "Text26", "Check3", "Text2",
    "Val5", "Val6", "Option4(5)", "Option4(6)", "Option4(4)", "Option4(3)", "Text29", "Text30",
    "Text31", "Text33", "Text34", "Text35", "Text32", "Text36", "Text37", "Text38", "Text39",
    "Val15", "Val16", "Val17", "Val18", "Val19", "Val20", "Option5(0)", "Option5(1)", "Option5(2)",
    "Option5(3)", "Text16", "Text17", "Check1", "Check2", "Command1", "Text11", "Command2",
    "Text12", "Command3", "Text13", "Command4", "Text14", "Command6", "Text18", "Command5",
    "Text15", "Box5", "Txt8", "Txt9", "Txt10", "Txt11", "Txt12", "Txt13", "Txt14", "Txt7", "Label1",
    "SSTab1", "Frame2", "Label2", "Frame4", "Frame5", "Frame6", "Frame7", "Box2", "Txt4_1", "Txt4",
    "Txt3", "Txt1", "Txt2", "Frame9", "Label9", "Label10", "Label11", "Label12", "Label13",
    "Label14", "Frame10", "Frame11", "Label18", "Label16", "Label15", "Frame8", "Frame1", "Label8",
    "Label5", "Label4", "Label3", "Etiquette1", "Box4", "Box3", "Txt6", "Txt5_1", "Txt5", "Label19",
    "Text3", "Command8", "Label6", "Command9", "Label20", "Text27", "Label21", "Text28", "Frame3",
    "Label25", "Label23", "Label24", "Label26", "Label27", "Label28", "cmdOK", "Text19", "Text4",
    "Label22", "Label17", "Label7",
};

// The number in a parent such as SSTab1:4 counts from 0 along the titles separated by bars, so 4
// is Divers; a tab inserted in the middle renumbers the parents after it and the caption tables,
// which count the same way. Members of a button group carry their index in the name, and the
// settings table picks them by that full name. The rows outside the client area cannot simply be
// dropped: Text4, Text19, Text27 and Text28 hold saved settings, Text3 is in unsavedFields, and
// Label7 and Label17 are captioned.
forms::Design generalDesign()
{
    // Geometry in twips, as laid out for a narrower font: a few labels and option buttons are
    // a little wider so that their captions fit, in every language, in the fonts we ship.
    // The row of tabs is 20 pixels high, and the tab titles are in the window's font so that
    // the longest titles fit their tabs.
    // clang-format off
    forms::Design design{
        // Drawn on the window itself, so the tab control covers it.
        Control(Kind::Line, "Line2", "", "", 0, 0, 5760, 0),
        Control(Kind::Tabs, "SSTab1", "", "Début|Style|Texte/Niveau|Bureau|Divers|Programmes", 0, 0, 6405, 3735).tabs(6, 6, 300).font("", 11),
        Control(Kind::Button, "Command7", "", "Choisir", 120, 3840, 975, 375),
        Control(Kind::Button, "cmdAbout", "", "A propos", 1200, 3840, 975, 375),
        Control(Kind::Button, "cmdOK", "", "OK", 4080, 3840, 975, 375),
        Control(Kind::Button, "CmdCancel", "", "Annuler", 5280, 3840, 975, 375),

        // Tab 0 "Début"
        Control(Kind::Frame, "Frame7", "SSTab1:0", "Cadre", 120, 420, 3135, 3224),
        Control(Kind::Label, "Txt2", "Frame7", "Nom du calque", 240, 720, 1440, 195),
        Control(Kind::TextBox, "Val4", "Frame7", "", 1680, 660, 1455, 285),
        Control(Kind::Label, "Txt1", "Frame7", "Dimension [user] en mm.", 240, 1020, 1875, 195),
        Control(Kind::TextBox, "Val1", "Frame7", "", 1020, 1320, 615, 285),
        Control(Kind::Shape, "Shape1", "Frame7", "", 600, 1680, 1455, 615),
        Control(Kind::TextBox, "Val0", "Frame7", "", 2160, 1800, 615, 285),
        Control(Kind::Frame, "Box2", "Frame7", "Double cadre", 240, 2409, 2895, 1095),
        Control(Kind::Label, "Txt3", "Box2", "Couleur (no)", 360, 2709, 1050, 195),
        Control(Kind::TextBox, "Val2", "Box2", "", 1560, 2679, 495, 285),
        Control(Kind::Label, "Txt4", "Box2", "Décalage", 360, 3189, 825, 195),
        Control(Kind::TextBox, "Val3", "Box2", "", 1320, 3129, 495, 285),
        Control(Kind::Label, "Txt4_1", "Box2", "[mm papier]", 1920, 3189, 900, 195),
        Control(Kind::Frame, "Frame4", "SSTab1:0", "Valeurs par défaut", 3360, 420, 2895, 1695),
        Control(Kind::Frame, "Frame5", "Frame4", "Unité dans l'espace objet", 3480, 660, 2655, 615),
        Control(Kind::Option, "Option1(0)", "Frame5", "mm", 3600, 960, 855, 195),
        Control(Kind::Option, "Option1(1)", "Frame5", "cm", 4680, 1020, 615, 195),
        Control(Kind::Option, "Option1(2)", "Frame5", "m", 5520, 960, 555, 195),
        Control(Kind::Frame, "Frame6", "Frame4", "Unité dans l'espace papier", 3480, 1380, 2655, 615),
        Control(Kind::Option, "Option2(0)", "Frame6", "mm", 3600, 1680, 735, 195),
        Control(Kind::Option, "Option2(1)", "Frame6", "cm", 4680, 1680, 615, 195),
        Control(Kind::Option, "Option2(2)", "Frame6", "m", 5520, 1680, 555, 195),
        Control(Kind::Frame, "Frame9", "SSTab1:0", "Couleurs des zmults", 3360, 2106, 2895, 1495),
        Control(Kind::Label, "Label9", "Frame9", "1:10", 3480, 2466, 375, 255).sameInEveryLanguage(),
        Control(Kind::Label, "Label10", "Frame9", "1:20", 3480, 2826, 375, 255).sameInEveryLanguage(),
        Control(Kind::Label, "Label11", "Frame9", "1:50", 3480, 3186, 375, 255).sameInEveryLanguage(),
        Control(Kind::TextBox, "Text5", "Frame9", "", 4080, 2406, 495, 285),
        Control(Kind::TextBox, "Text6", "Frame9", "", 4080, 2766, 495, 285),
        Control(Kind::TextBox, "Text7", "Frame9", "", 4080, 3126, 495, 285),
        Control(Kind::Label, "Label12", "Frame9", "1:100", 4980, 2466, 495, 255).sameInEveryLanguage(),
        Control(Kind::Label, "Label13", "Frame9", "1:200", 4980, 2826, 495, 255).sameInEveryLanguage(),
        Control(Kind::Label, "Label14", "Frame9", "1:500", 4980, 3186, 495, 255).sameInEveryLanguage(),
        Control(Kind::TextBox, "Text8", "Frame9", "", 5580, 2406, 495, 285),
        Control(Kind::TextBox, "Text9", "Frame9", "", 5580, 2766, 495, 285),
        Control(Kind::TextBox, "Text10", "Frame9", "", 5580, 3126, 495, 285),

        // Tab 1 "Style": the styles GC1 to GC15, each a name, a height and a font
        Control(Kind::Frame, "Box5", "SSTab1:1", "Hauteur des styles (mm papier)", 120, 360, 6135, 2295),
        Control(Kind::Label, "Label1", "Box5", "Type de police", 1560, 600, 1365, 240),
        Control(Kind::Label, "Label19", "Box5", "Type de police", 4680, 600, 1365, 240),
        Control(Kind::Label, "Txt7", "Box5", "GC1", 240, 860, 375, 192).sameInEveryLanguage(),
        Control(Kind::TextBox, "Val7", "Box5", "", 840, 840, 615, 285),
        Control(Kind::TextBox, "Text1", "Box5", "ARIAL", 1560, 840, 1455, 285),
        Control(Kind::Label, "Txt8", "Box5", "GC2", 240, 1210, 375, 192).sameInEveryLanguage(),
        Control(Kind::TextBox, "Val8", "Box5", "", 840, 1200, 615, 285),
        Control(Kind::TextBox, "Text20", "Box5", "ARIAL", 1560, 1200, 1455, 285),
        Control(Kind::Label, "Txt9", "Box5", "GC3", 240, 1610, 375, 192).sameInEveryLanguage(),
        Control(Kind::TextBox, "Val9", "Box5", "", 840, 1560, 615, 285),
        Control(Kind::TextBox, "Text21", "Box5", "ARIAL", 1560, 1560, 1455, 285),
        Control(Kind::Label, "Txt10", "Box5", "GC4", 240, 1980, 375, 192).sameInEveryLanguage(),
        Control(Kind::TextBox, "Val10", "Box5", "", 840, 1920, 615, 285),
        Control(Kind::TextBox, "Text22", "Box5", "ARIAL", 1560, 1920, 1455, 285),
        Control(Kind::Label, "Txt11", "Box5", "GC5", 3480, 870, 375, 195).sameInEveryLanguage(),
        Control(Kind::TextBox, "Val11", "Box5", "", 3960, 840, 615, 285),
        Control(Kind::TextBox, "Text23", "Box5", "ARIAL", 4680, 840, 1455, 285),
        Control(Kind::Label, "Txt12", "Box5", "GC7", 3480, 1215, 375, 195).sameInEveryLanguage(),
        Control(Kind::TextBox, "Val12", "Box5", "", 3960, 1200, 615, 285),
        Control(Kind::TextBox, "Text24", "Box5", "ARIAL", 4680, 1200, 1455, 285),
        Control(Kind::Label, "Txt13", "Box5", "GC10", 3360, 1605, 480, 195).sameInEveryLanguage(),
        Control(Kind::TextBox, "Val13", "Box5", "", 3960, 1560, 615, 285),
        Control(Kind::TextBox, "Text25", "Box5", "ARIAL", 4680, 1560, 1455, 285),
        Control(Kind::Label, "Txt14", "Box5", "GC15", 3360, 1980, 480, 195).sameInEveryLanguage(),
        Control(Kind::TextBox, "Val14", "Box5", "", 3960, 1920, 615, 285),
        Control(Kind::TextBox, "Text26", "Box5", "ARIAL", 4680, 1920, 1455, 285),
        Control(Kind::CheckBox, "Check3", "Box5", "Ecrire dans le layer courant", 240, 2400, 3135, 195).tristate(),
        Control(Kind::Frame, "Frame2", "SSTab1:1", "Cotations (style GC_Cote)", 120, 2760, 3735, 855),
        Control(Kind::Label, "Label2", "Frame2", "Type de police", 240, 3120, 1365, 240),
        Control(Kind::TextBox, "Text2", "Frame2", "ARIAL", 1560, 3120, 2175, 285),

        // Tab 2 "Texte/Niveau"
        Control(Kind::Frame, "Box3", "SSTab1:2", "Texte", 120, 360, 2775, 975),
        Control(Kind::Label, "Txt5", "Box3", "Inclinaison", 240, 600, 1200, 195),
        Control(Kind::TextBox, "Val5", "Box3", "", 1560, 600, 495, 285),
        Control(Kind::Label, "Txt5_1", "Box3", "degrés", 2160, 600, 645, 240),
        Control(Kind::Label, "Txt6", "Box3", "Compression", 240, 960, 1200, 240),
        Control(Kind::TextBox, "Val6", "Box3", "", 1560, 960, 495, 285),
        Control(Kind::Frame, "Box4", "SSTab1:2", "Texte après l'appel du style", 3240, 360, 2985, 1335),
        // The member indexes follow the codes' history, not the screen: see the save table.
        Control(Kind::Option, "Option4(5)", "Box4", "Texte sur une ligne", 3360, 600, 2295, 255),
        Control(Kind::Option, "Option4(6)", "Box4", "Texte paragraphe", 3360, 840, 2295, 255),
        Control(Kind::Option, "Option4(4)", "Box4", "Texte dynamique", 3360, 1080, 2295, 255).checked(),
        Control(Kind::Option, "Option4(3)", "Box4", "Aucun", 3360, 1320, 2055, 255),
        Control(Kind::Frame, "Frame3", "SSTab1:2", "Paramètres niveaux", 120, 1680, 6135, 1935),
        // Each level symbol stands above the box of its colour.
        picture("Image2(0)", ":/general/image2_0.svg", 1440, 1920, 375),
        picture("Image8(2)", ":/general/image8_2.svg", 2280, 1920, 375),
        picture("Image5(1)", ":/general/image5_1.svg", 3120, 1920, 375),
        picture("Image13(2)", ":/general/image13_2.svg", 3960, 1920, 375),
        picture("Image25(0)", ":/general/image25_0.svg", 4680, 1920, 690),
        picture("Image25(1)", ":/general/image25_1.svg", 5520, 1920, 690),
        Control(Kind::Label, "Label25", "Frame3", "Couleur", 240, 2400, 1035, 195),
        Control(Kind::TextBox, "Text29", "Frame3", "", 1320, 2400, 615, 285),
        Control(Kind::TextBox, "Text30", "Frame3", "", 2160, 2400, 615, 285),
        Control(Kind::TextBox, "Text31", "Frame3", "", 3000, 2400, 615, 285),
        Control(Kind::TextBox, "Text33", "Frame3", "", 3840, 2400, 615, 285),
        Control(Kind::TextBox, "Text34", "Frame3", "", 4680, 2400, 615, 285),
        Control(Kind::TextBox, "Text35", "Frame3", "", 5520, 2400, 615, 285),
        Control(Kind::Line, "Line1", "Frame3", "", 120, 2760, 6240, 2760),
        Control(Kind::Label, "Label23", "Frame3", "Police style GCNiv", 240, 2880, 1425, 195),
        Control(Kind::TextBox, "Text32", "Frame3", "ARIAL", 1920, 2880, 1215, 285),
        Control(Kind::Label, "Label27", "Frame3", "Facteur d'insertion symbole", 3240, 2880, 2145, 195).align(Qt::AlignRight),
        Control(Kind::TextBox, "Text38", "Frame3", "", 5520, 2880, 615, 285),
        Control(Kind::Label, "Label24", "Frame3", "Couleur", 240, 3240, 795, 195),
        Control(Kind::TextBox, "Text36", "Frame3", "", 1320, 3240, 615, 285),
        Control(Kind::Label, "Label26", "Frame3", "Hauteur", 2160, 3240, 690, 195),
        Control(Kind::TextBox, "Text37", "Frame3", "", 2880, 3240, 615, 285),
        Control(Kind::Label, "Label28", "Frame3", "Couleur attache", 3840, 3240, 1515, 195).align(Qt::AlignRight),
        Control(Kind::TextBox, "Text39", "Frame3", "", 5520, 3240, 615, 285),

        // Tab 3 "Bureau": the office details
        Control(Kind::Frame, "Frame1", "SSTab1:3", "Nom du bureau", 120, 480, 4335, 2055),
        Control(Kind::Label, "Etiquette1", "Frame1", "Nom", 240, 790, 915, 195),
        Control(Kind::TextBox, "Val15", "Frame1", "Nom du bureau", 1200, 720, 3135, 285),
        Control(Kind::Label, "Label3", "Frame1", "Adresse", 240, 1150, 915, 195),
        Control(Kind::TextBox, "Val16", "Frame1", "Adresse", 1200, 1080, 3135, 285),
        Control(Kind::Label, "Label4", "Frame1", "Localité", 240, 1510, 915, 195),
        Control(Kind::TextBox, "Val17", "Frame1", "N postal", 1200, 1440, 735, 285),
        Control(Kind::TextBox, "Val18", "Frame1", "Ville", 2040, 1440, 2295, 285),
        Control(Kind::Label, "Label5", "Frame1", "Téléphone", 240, 1870, 915, 195),
        Control(Kind::TextBox, "Val19", "Frame1", "No de téléphone", 1200, 1800, 1935, 285),
        Control(Kind::Label, "Label8", "Frame1", "Fax", 240, 2230, 915, 195),
        Control(Kind::TextBox, "Val20", "Frame1", "No Fax", 1200, 2160, 1935, 285),

        // Tab 4 "Divers"
        Control(Kind::Frame, "Frame11", "SSTab1:4", "Stockage des positions personnalisées", 120, 468, 4455, 975),
        Control(Kind::Label, "Label15", "Frame11", "Recherche du premier numéro de position libre entre", 240, 828, 2355, 435),
        Control(Kind::TextBox, "Text16", "Frame11", "0", 2640, 828, 615, 285),
        Control(Kind::Label, "Label18", "Frame11", "et", 3300, 873, 375, 225).align(Qt::AlignHCenter),
        Control(Kind::TextBox, "Text17", "Frame11", "99", 3720, 828, 615, 285),
        Control(Kind::Label, "Label16", "Frame11", "(entre 0 et 99)", 2640, 1143, 1695, 195).align(Qt::AlignHCenter),
        Control(Kind::CheckBox, "Check1", "SSTab1:4", "Affichage des slides lors du chargement des modules PELVOR", 120, 1800, 3855, 555).tristate(),
        Control(Kind::CheckBox, "Check2", "SSTab1:4", "Affichage du profil utilisateur du dessin", 117, 2640, 2835, 675).tristate(),
        Control(Kind::Frame, "Frame8", "SSTab1:4", "Langues", 3480, 2640, 2775, 975),
        // Only French can be chosen; a stored language still selects its button. A choice
        // switches the program's language at once.
        Control(Kind::Option, "Option5(0)", "Frame8", "Français", 3600, 2880, 1215, 255).checked().actsAtOnce(),
        Control(Kind::Option, "Option5(2)", "Frame8", "Allemand", 4800, 2880, 1335, 255).disabled().actsAtOnce(),
        Control(Kind::Option, "Option5(3)", "Frame8", "Italien", 3600, 3240, 1215, 255).disabled().actsAtOnce(),
        Control(Kind::Option, "Option5(1)", "Frame8", "Anglais", 4800, 3240, 1215, 255).disabled().actsAtOnce(),

        // Tab 5 "Programmes": each button picks the program of the box at its right
        Control(Kind::Frame, "Frame10", "SSTab1:5", "Emplacement des programmes", 120, 480, 6135, 3135),
        Control(Kind::Button, "Command1", "Frame10", "Explorer", 240, 780, 1755, 375),
        Control(Kind::TextBox, "Text11", "Frame10", "", 2115, 810, 4020, 315),
        Control(Kind::Button, "Command2", "Frame10", "Calculatrice", 240, 1230, 1755, 375),
        Control(Kind::TextBox, "Text12", "Frame10", "", 2100, 1260, 4035, 315),
        Control(Kind::Button, "Command3", "Frame10", "Editeur WordPad", 240, 1680, 1755, 375),
        Control(Kind::TextBox, "Text13", "Frame10", "", 2100, 1710, 4035, 315),
        Control(Kind::Button, "Command4", "Frame10", "Bloc-Notes", 240, 2130, 1755, 375),
        Control(Kind::TextBox, "Text14", "Frame10", "", 2100, 2160, 4035, 315),
        Control(Kind::Button, "Command6", "Frame10", "Acrobat Reader", 240, 2580, 1755, 375),
        Control(Kind::TextBox, "Text18", "Frame10", "", 2100, 2610, 4035, 315),
        Control(Kind::Button, "Command5", "Frame10", "Personnel", 240, 3120, 1755, 375),
        Control(Kind::TextBox, "Text15", "Frame10", "", 2100, 3150, 4035, 315),

        // Outside the client area, so never seen; still in the Tab order.
        Control(Kind::Label, "Label7", "", "Texte cotations", 7680, 2520, 1095, 195),
        Control(Kind::Label, "Label22", "", "Hauteur", 7680, 2880, 690, 195),
        Control(Kind::Label, "Label17", "", "Couleur", 8400, 2880, 795, 195),
        Control(Kind::TextBox, "Text4", "", "", 7680, 3120, 615, 285),
        Control(Kind::TextBox, "Text19", "", "", 8400, 3120, 615, 285),
        Control(Kind::Label, "Label20", "", "Variable pour config SavAccroOBJ1", 240, 4560, 2550, 195),
        Control(Kind::TextBox, "Text27", "", "", 2880, 4440, 765, 315),
        Control(Kind::Label, "Label21", "", "Variable pour config SavAccroOBJ2", 240, 4920, 2550, 195),
        Control(Kind::TextBox, "Text28", "", "", 2880, 4800, 765, 315),
        Control(Kind::Label, "Label6", "", "Emplacement du profil bureau", 120, 5400, 2400, 165),
        Control(Kind::TextBox, "Text3", "", "", 117, 5625, 5200, 315),
        Control(Kind::Button, "Command8", "", "...", 5382, 5625, 338, 364),
        Control(Kind::Button, "Command9", "", "Sauver", 117, 5985, 975, 364),
    };
    // clang-format on
    placeInFrames(design);
    // The order comes from kFocusOrder, not from the sequence of the rows: the list starts with a
    // line and the tab control, yet Val4 is first in focus. Each row except the pictures, the
    // lines and the shape has its name there, hidden controls, labels and frames included, so a
    // control added to the list above needs an entry there as well.
    forms::setFocusOrder(design, kFocusOrder);
    // The list is built afresh on every call and returned by value, so a caller may change its
    // rows without affecting the next call. Positions inside frames are relative by now and must
    // not go through placeInFrames a second time, which would subtract the origins again.
    return design;
}

} // namespace general

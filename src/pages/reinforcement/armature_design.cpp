/*
 * Builds the fixed layout of the reinforcement page: a tab control with nine pages, the buttons
 * under it, and the frames, fields, options and sketch lines that fill each tab page. The work
 * runs in one pass through armatureDesign(): the control rows come first, the style pictures are
 * added from a small placement table, and kFocusOrder is applied last, so the Tab order does not
 * depend on the row order. The parts are tied together by name only. A parent, a picture's frame
 * and a focus entry are plain strings that must match a name in the control rows, and a misspelt
 * one still compiles.
 */
#include "pages/reinforcement/armature_design.h"

#include <iterator>

namespace reinforcement {
namespace {

using forms::Control;
using forms::Kind;

// The order the Tab key follows.
// clang-format off
const char* const kFocusOrder[] = {
    "SSTab1", "Check7", "Check1", "Text23", "Text27", "Text2", "Text3", "Command1", "Text4",
    "Text28", "Text26", "Text5", "Text6", "Text7", "Text8", "Combo1", "Text9", "Text11", "Text10",
    "Text12", "Text13", "Text24", "Text15", "Text14", "Text16", "Text17", "Text25", "Text18",
    "Text19", "Text20", "Text21", "LstModif1", "Commande2", "Commande1", "LstModif2", "Commande4",
    "Commande3", "Text1", "Text22", "Check3", "Check2", "Option1", "Option2", "Check4", "Option21",
    "Option22", "Option5", "Option6", "Text29", "Text30", "Text34", "Text31", "Text35", "Text32",
    "Text36", "Text33", "Text37", "cmdOK", "CmdCancel", "Command2", "cmdAbout", "Option3",
    "Option4", "Check5", "Option9", "Option10", "Option11", "Check6", "Check8", "Text38", "Text39",
    "Command3", "Command4", "Option12", "Option13", "Option14", "Check9", "Text40", "Text41",
};
// clang-format on

} // namespace

// Each row gives kind, name, parent, text and four numbers. The parent is empty for the window,
// SSTab1:n for tab page n counted from 0, or a frame's name. Positions are relative to that
// parent: Text23 at 2370, 990 in Cadre5, itself at 120, 1110, lands at 2490, 2100 on the tab
// control. For a Line the numbers are its two end points, not a size, so moving one means changing
// both pairs. Options that exclude each other need a frame of their own, as Option5 and Option6
// have in Frame14. Names must stay unique, index included, as in Frame7(0) and Frame7(1).
forms::Design armatureDesign()
{
    // Geometry in twips. On a tab, coordinates are the tab control's own: the two rows of tab
    // headers take its top 600 twips.
    // clang-format off
    forms::Design design{
        // Window: the tab control and the page buttons
        Control(Kind::Tabs, "SSTab1", "", "Général|Champ|Flèche|Marque|Attache|Raccord|Pastille|Nappe|Liste de fers", 0, 0, 7215, 3975).tabs(9, 5, 300).font("", 13).selectedTab(6),
        Control(Kind::Button, "Command2", "", "Choisir", 120, 4080, 975, 375),
        Control(Kind::Button, "cmdAbout", "", "A propos", 1320, 4080, 975, 375),
        Control(Kind::Button, "cmdOK", "", "OK", 4920, 4080, 975, 375),
        Control(Kind::Button, "CmdCancel", "", "Annuler", 6120, 4080, 975, 375),
        // Below the client area, so never seen
        Control(Kind::Frame, "Frame12", "", "Dossier des barres personnalisées", 120, 4680, 5895, 735),
        Control(Kind::Button, "Command1", "Frame12", "Parcourir...", 120, 240, 1215, 375),
        Control(Kind::Label, "Label14", "Frame12", "C:\\...", 1440, 315, 4335, 195),

        // Tab 0 "Général"
        Control(Kind::Frame, "Cadre5", "SSTab1:0", "Acier", 120, 1110, 3210, 2130),
        Control(Kind::CheckBox, "Check7", "Cadre5", "Lissage des angles", 120, 315, 2970, 255),
        Control(Kind::CheckBox, "Check1", "Cadre5", "Fausser le dessin", 120, 630, 2970, 255),
        Control(Kind::Label, "Label12", "Cadre5", "Valeur de triche [mm papier]", 120, 1035, 2190, 195),
        Control(Kind::TextBox, "Text23", "Cadre5", "", 2370, 990, 720, 285),
        Control(Kind::Label, "Label17", "Cadre5", "Diamètre par défaut", 120, 1395, 2190, 195),
        Control(Kind::TextBox, "Text27", "Cadre5", "", 2370, 1350, 720, 285),
        Control(Kind::Label, "Label29", "Cadre5", "Facteur de la barre en coupe", 120, 1755, 2190, 195),
        Control(Kind::TextBox, "Text40", "Cadre5", "", 2370, 1710, 720, 285),
        Control(Kind::Frame, "Cadre4", "SSTab1:0", "Coffrage", 3420, 1110, 3675, 1500),
        Control(Kind::Label, "Etiquette4", "Cadre4", "Epaisseur du béton", 120, 360, 1560, 195),
        Control(Kind::TextBox, "Text2", "Cadre4", "", 1740, 315, 720, 285),
        Control(Kind::Label, "Etiquette6", "Cadre4", "Enrobage des fers", 120, 720, 1560, 195),
        Control(Kind::TextBox, "Text3", "Cadre4", "", 1740, 675, 720, 285),
        Control(Kind::Frame, "Frame7(4)", "Cadre4", "Valeurs", 2550, 285, 1005, 765),
        Control(Kind::Label, "Label11(4)", "Frame7(4)", "Unités du dessin", 120, 285, 825, 420),
        Control(Kind::CheckBox, "Check6", "Cadre4", "Déduction des enrobages", 120, 1110, 3435, 255),

        // Tab 1 "Champ"
        Control(Kind::Frame, "Frame2", "SSTab1:1", "Armature", 120, 1110, 4110, 2520),
        Control(Kind::Label, "Label5", "Frame2", "Couleur des barres en plan (no)", 120, 360, 2910, 195),
        Control(Kind::TextBox, "Text4", "Frame2", "", 3090, 315, 900, 285),
        Control(Kind::Label, "Label18", "Frame2", "Couleur des barres en coupe (no)", 120, 720, 2910, 195),
        Control(Kind::TextBox, "Text28", "Frame2", "", 3090, 675, 900, 285),
        Control(Kind::Label, "Label15", "Frame2", "Couleur pour miniature de la barre (no)", 120, 1080, 2910, 195),
        Control(Kind::TextBox, "Text26", "Frame2", "", 3090, 1035, 900, 285),
        Control(Kind::Label, "Label3", "Frame2", "Nom du plan inf.", 120, 1440, 2910, 195),
        Control(Kind::TextBox, "Text5", "Frame2", "", 3090, 1395, 900, 285),
        Control(Kind::Label, "Label6", "Frame2", "Nom du plan sup.", 120, 1800, 2910, 195),
        Control(Kind::TextBox, "Text6", "Frame2", "", 3090, 1755, 900, 285),
        Control(Kind::Label, "Label2", "Frame2", "Type de trait en sup.", 120, 2160, 2910, 195),
        Control(Kind::TextBox, "Text7", "Frame2", "", 3090, 2115, 900, 285),
        Control(Kind::Frame, "Frame1", "SSTab1:1", "Texte champ", 4320, 1110, 2775, 1440),
        Control(Kind::Label, "Label1(0)", "Frame1", "Couleur (no)", 120, 345, 1080, 195),
        Control(Kind::TextBox, "Text8", "Frame1", "", 1230, 300, 600, 285),
        Control(Kind::Label, "Label7", "Frame1", "Style de texte", 120, 690, 1080, 195),
        Control(Kind::Combo, "Combo1", "Frame1", "", 1230, 630, 1425, 315),
        // field text sample under the combo: a dimension line with end ticks and arrows
        Control(Kind::Line, "Line4(0)", "Frame1", "", 1350, 1185, 1950, 1185),
        Control(Kind::Line, "Line4(7)", "Frame1", "", 1950, 1185, 2550, 1185),
        Control(Kind::Line, "Line4(1)", "Frame1", "", 1350, 1110, 1350, 1260),
        Control(Kind::Line, "Line4(2)", "Frame1", "", 2550, 1110, 2550, 1260),
        Control(Kind::Line, "Line4(3)", "Frame1", "", 1350, 1185, 1425, 1140),
        Control(Kind::Line, "Line4(4)", "Frame1", "", 1350, 1185, 1425, 1230),
        Control(Kind::Line, "Line4(5)", "Frame1", "", 2550, 1185, 2475, 1140),
        Control(Kind::Line, "Line4(6)", "Frame1", "", 2550, 1185, 2475, 1230),
        Control(Kind::Label, "Label8(0)", "Frame1", "32 o", 1785, 960, 600, 195),
        Control(Kind::Label, "Label8(1)", "Frame1", "e=15", 1770, 1215, 600, 195),
        Control(Kind::Frame, "Frame21", "SSTab1:1", "Emplacement barre lors de la", 4320, 2580, 2775, 1335),
        Control(Kind::Label, "Label28", "Frame21", "pose des champs en biais", 120, 300, 2550, 195),
        // skewed field: level bottom, short left edge, tall right edge
        Control(Kind::Line, "Line3(0)", "Frame21", "", 360, 930, 2250, 930),
        Control(Kind::Line, "Line3(1)", "Frame21", "", 360, 930, 360, 750),
        Control(Kind::Line, "Line3(2)", "Frame21", "", 360, 750, 2250, 540),
        Control(Kind::Line, "Line3(3)", "Frame21", "", 2250, 930, 2250, 540),
        Control(Kind::Option, "Option12", "Frame21", "", 255, 735, 225, 225).checked(),
        Control(Kind::Option, "Option13", "Frame21", "", 1200, 690, 225, 225),
        Control(Kind::Option, "Option14", "Frame21", "", 2145, 630, 225, 225),
        Control(Kind::CheckBox, "Check9", "Frame21", "Supprimer les limites", 120, 1005, 2535, 255),

        // Tab 2 "Flèche"
        Control(Kind::Frame, "Frame4", "SSTab1:2", "Type de flèche", 4680, 1110, 1575, 1215),
        Control(Kind::Frame, "Frame7(0)", "SSTab1:2", "Valeurs", 4680, 3195, 1575, 705),
        Control(Kind::Label, "Label11(0)", "Frame7(0)", "mm papier", 120, 345, 1335, 195),
        Control(Kind::TextBox, "Text12", "SSTab1:2", "", 2010, 2730, 720, 285),
        Control(Kind::TextBox, "Text10", "SSTab1:2", "", 3480, 1875, 720, 285),
        Control(Kind::TextBox, "Text11", "SSTab1:2", "", 360, 1875, 720, 285),
        Control(Kind::TextBox, "Text9", "SSTab1:2", "", 2100, 1305, 720, 285),
        Control(Kind::Frame, "Frame10", "SSTab1:2", "Couleurs", 120, 3195, 4440, 705),
        Control(Kind::Label, "Label4(0)", "Frame10", "de la flèche", 120, 345, 1170, 195),
        Control(Kind::TextBox, "Text13", "Frame10", "", 1320, 300, 720, 285),
        Control(Kind::Label, "Label4(4)", "Frame10", "ligne de rappel", 2220, 345, 1260, 195).disabled(),
        Control(Kind::TextBox, "Text24", "Frame10", "", 3540, 300, 720, 285).disabled(),
        // arrow sketch: head pointing left, filled by thick strokes, a bar across its tip
        Control(Kind::Line, "Line1(0)", "SSTab1:2", "", 2400, 1875, 2400, 2145).lineWidth(14),
        Control(Kind::Line, "Line1(1)", "SSTab1:2", "", 2100, 1935, 2100, 2085).lineWidth(5),
        Control(Kind::Line, "Line1(2)", "SSTab1:2", "", 2025, 1950, 2025, 2070).lineWidth(5),
        Control(Kind::Line, "Line1(3)", "SSTab1:2", "", 2220, 1920, 2220, 2100).lineWidth(10),
        Control(Kind::Line, "Line1(4)", "SSTab1:2", "", 2835, 1770, 2835, 2250).lineWidth(15),
        Control(Kind::Line, "Line1(5)", "SSTab1:2", "", 2610, 1830, 2610, 2190).lineWidth(15),
        Control(Kind::Line, "Line6(0)", "SSTab1:2", "", 2940, 1740, 2940, 2280).lineWidth(2),
        Control(Kind::Line, "Line6(1)", "SSTab1:2", "", 1800, 1590, 1800, 2430).lineWidth(4),
        Control(Kind::Line, "Line6(4)", "SSTab1:2", "", 1800, 2010, 2940, 1740).lineWidth(2),
        Control(Kind::Line, "Line6(5)", "SSTab1:2", "", 1800, 2010, 2940, 2280).lineWidth(2),
        Control(Kind::Line, "Line7(0)", "SSTab1:2", "", 1800, 2670, 2940, 2670),
        Control(Kind::Line, "Line7(1)", "SSTab1:2", "", 1800, 2475, 1800, 2715),
        Control(Kind::Line, "Line7(18)", "SSTab1:2", "", 2940, 2325, 2940, 2715),
        Control(Kind::Line, "Line7(3)", "SSTab1:2", "", 3390, 1740, 3390, 2280),
        Control(Kind::Line, "Line7(4)", "SSTab1:2", "", 2985, 1740, 3450, 1740),
        Control(Kind::Line, "Line7(5)", "SSTab1:2", "", 2985, 2280, 3450, 2280),
        Control(Kind::Line, "Line7(2)", "SSTab1:2", "", 1560, 1440, 2040, 1440),
        Control(Kind::Line, "Line7(19)", "SSTab1:2", "", 1770, 1380, 1770, 1545),
        Control(Kind::Line, "Line7(20)", "SSTab1:2", "", 1815, 1380, 1815, 1545),
        Control(Kind::Line, "Line7(7)", "SSTab1:2", "", 1140, 1590, 1140, 2430),
        Control(Kind::Line, "Line7(8)", "SSTab1:2", "", 1080, 1590, 1725, 1590),
        Control(Kind::Line, "Line7(9)", "SSTab1:2", "", 1080, 2430, 1725, 2430),

        // Tab 3 "Marque"
        Control(Kind::Frame, "Frame3", "SSTab1:3", "Type de marque", 4680, 1110, 1575, 735),
        Control(Kind::Frame, "Frame7(1)", "SSTab1:3", "Valeurs", 4680, 3195, 1575, 705),
        Control(Kind::Label, "Label11(1)", "Frame7(1)", "mm papier", 120, 345, 1335, 195),
        Control(Kind::TextBox, "Text15", "SSTab1:3", "", 2820, 2295, 720, 285),
        Control(Kind::TextBox, "Text14", "SSTab1:3", "", 3180, 1545, 720, 285),
        Control(Kind::TextBox, "Text16", "SSTab1:3", "", 840, 1905, 720, 285),
        Control(Kind::Frame, "Frame11", "SSTab1:3", "Couleurs", 120, 3195, 4440, 705),
        Control(Kind::Label, "Label4(1)", "Frame11", "de la marque", 120, 345, 1170, 195),
        Control(Kind::TextBox, "Text17", "Frame11", "", 1320, 300, 720, 285),
        Control(Kind::Label, "Label4(5)", "Frame11", "ligne de rappel", 2220, 345, 1260, 195).disabled(),
        Control(Kind::TextBox, "Text25", "Frame11", "", 3540, 300, 720, 285).disabled(),
        // mark sketch: an upright bar crossed by a slash, a ring or a disc
        Control(Kind::Shape, "Shape3", "SSTab1:3", "", 2250, 1800, 495, 495).circle().lineWidth(3),
        Control(Kind::Shape, "Shape6", "SSTab1:3", "", 2370, 1920, 255, 255).circle().lineWidth(19),
        Control(Kind::Line, "Line2(6)", "SSTab1:3", "", 2490, 1470, 2490, 2610).lineWidth(2),
        Control(Kind::Line, "Line2(7)", "SSTab1:3", "", 2250, 2280, 2730, 1800).lineWidth(3),
        Control(Kind::Line, "Line7(6)", "SSTab1:3", "", 2760, 2010, 3165, 1755),
        Control(Kind::Line, "Line7(11)", "SSTab1:3", "", 2760, 1770, 3165, 1635),
        Control(Kind::Line, "Line7(13)", "SSTab1:3", "", 2760, 1770, 2850, 1770),
        Control(Kind::Line, "Line7(14)", "SSTab1:3", "", 2760, 1770, 2820, 1695),
        Control(Kind::Line, "Line7(12)", "SSTab1:3", "", 2250, 2430, 2730, 2430),
        Control(Kind::Line, "Line7(15)", "SSTab1:3", "", 2250, 2325, 2250, 2490),
        Control(Kind::Line, "Line7(16)", "SSTab1:3", "", 2730, 2325, 2730, 2490),
        Control(Kind::Line, "Line7(21)", "SSTab1:3", "", 2415, 1470, 1740, 1470),
        Control(Kind::Line, "Line7(22)", "SSTab1:3", "", 2415, 2610, 1740, 2610),
        Control(Kind::Line, "Line7(23)", "SSTab1:3", "", 1800, 1470, 1800, 2610),

        // Tab 4 "Attache"
        Control(Kind::Frame, "Frame5", "SSTab1:4", "Type d'attache", 4680, 1110, 1575, 735),
        Control(Kind::Frame, "Frame7(2)", "SSTab1:4", "Valeurs", 4680, 3195, 1575, 705),
        Control(Kind::Label, "Label11(2)", "Frame7(2)", "mm papier", 120, 345, 1335, 195),
        Control(Kind::TextBox, "Text18", "SSTab1:4", "", 1980, 2670, 720, 285),
        Control(Kind::Label, "Label4(2)", "SSTab1:4", "No de couleur", 240, 3540, 1110, 195),
        Control(Kind::TextBox, "Text19", "SSTab1:4", "", 1440, 3495, 720, 285),
        // a cross in a square, a ring and a disc centred in it
        Control(Kind::Shape, "Shape1", "SSTab1:4", "", 1800, 1230, 1095, 1095).circle().lineWidth(3),
        Control(Kind::Shape, "Shape4", "SSTab1:4", "", 2040, 1470, 615, 615).circle().lineWidth(48),
        Control(Kind::Line, "Line5(0)", "SSTab1:4", "", 1800, 1230, 2880, 2310).lineWidth(2),
        Control(Kind::Line, "Line5(1)", "SSTab1:4", "", 2880, 1230, 1800, 2310).lineWidth(2),
        Control(Kind::Line, "Line7(24)", "SSTab1:4", "", 1800, 2595, 2880, 2595),
        Control(Kind::Line, "Line7(25)", "SSTab1:4", "", 1800, 2370, 1800, 2655),
        Control(Kind::Line, "Line7(26)", "SSTab1:4", "", 2880, 2370, 2880, 2655),

        // Tab 5 "Raccord"
        Control(Kind::Frame, "Frame6", "SSTab1:5", "Type de raccord", 4680, 1110, 1575, 735),
        Control(Kind::Frame, "Frame7(3)", "SSTab1:5", "Valeurs", 4680, 3195, 1575, 705),
        Control(Kind::Label, "Label11(3)", "Frame7(3)", "mm papier", 120, 345, 1335, 195),
        Control(Kind::TextBox, "Text20", "SSTab1:5", "", 1980, 2670, 720, 285),
        Control(Kind::Label, "Label4(3)", "SSTab1:5", "No de couleur", 240, 3540, 1110, 195),
        Control(Kind::TextBox, "Text21", "SSTab1:5", "", 1440, 3495, 720, 285),
        // a cross in a square, a ring and a disc centred in it
        Control(Kind::Shape, "Shape2", "SSTab1:5", "", 1800, 1230, 1095, 1095).circle().lineWidth(3),
        Control(Kind::Shape, "Shape5", "SSTab1:5", "", 2040, 1470, 615, 615).circle().lineWidth(48),
        Control(Kind::Line, "Line5(2)", "SSTab1:5", "", 1800, 1230, 2880, 2310).lineWidth(2),
        Control(Kind::Line, "Line5(3)", "SSTab1:5", "", 2880, 1230, 1800, 2310).lineWidth(2),
        Control(Kind::Line, "Line7(28)", "SSTab1:5", "", 1800, 2595, 2880, 2595),
        Control(Kind::Line, "Line7(29)", "SSTab1:5", "", 1800, 2370, 1800, 2655),
        Control(Kind::Line, "Line7(30)", "SSTab1:5", "", 2880, 2370, 2880, 2655),

        // Tab 6 "Pastille"
        Control(Kind::Frame, "Frame8", "SSTab1:6", "Commentaire", 120, 1110, 5040, 1050),
        Control(Kind::Combo, "LstModif1", "Frame8", "", 120, 315, 2940, 315),
        Control(Kind::Button, "Commande2", "Frame8", "Ajouter", 3150, 300, 825, 345),
        Control(Kind::Button, "Commande1", "Frame8", "Effacer", 4035, 300, 825, 345),
        Control(Kind::Label, "Label30", "Frame8", "Compresser si le nombre de caractère supérieur à", 120, 735, 3930, 195),
        Control(Kind::TextBox, "Text41", "Frame8", "", 4140, 690, 720, 285),
        Control(Kind::Frame, "Frame9", "SSTab1:6", "Ecartement", 120, 2190, 5040, 1080),
        Control(Kind::Label, "Label16", "Frame9", "Valeur par défaut", 120, 360, 1350, 195),
        Control(Kind::TextBox, "Text1", "Frame9", "", 1500, 315, 720, 285),
        Control(Kind::Frame, "Frame7(5)", "Frame9", "Valeurs", 3990, 285, 930, 765),
        Control(Kind::Label, "Label11(5)", "Frame7(5)", "Unités du dessin", 120, 285, 750, 420),
        Control(Kind::Combo, "LstModif2", "Frame9", "", 120, 675, 1980, 315),
        Control(Kind::Button, "Commande4", "Frame9", "Ajouter", 2190, 660, 825, 345),
        Control(Kind::Button, "Commande3", "Frame9", "Effacer", 3075, 660, 825, 345),
        Control(Kind::Frame, "Cadre2", "SSTab1:6", "Limite de sortie", 5280, 2670, 1815, 870),
        Control(Kind::Option, "Option1", "Cadre2", "Active", 120, 300, 1575, 255),
        Control(Kind::Option, "Option2", "Cadre2", "Inactive", 120, 555, 1575, 255),
        Control(Kind::Frame, "Cadre3", "SSTab1:6", "Orientation", 5280, 1680, 1815, 960),
        Control(Kind::Label, "Label9", "Cadre3", "Origine", 165, 660, 750, 195),
        Control(Kind::Label, "Label10", "Cadre3", "Verticale", 960, 660, 750, 195),
        Control(Kind::Label, "Etiquette3", "SSTab1:6", "Facteur d'insertion", 5280, 1140, 1815, 195),
        Control(Kind::TextBox, "Text22", "SSTab1:6", "", 5280, 1350, 720, 285),
        Control(Kind::CheckBox, "Check3", "SSTab1:6", "Afficher le nombre de  répétition de la position à côté de la pastille", 120, 3615, 6975, 255),
        Control(Kind::CheckBox, "Check2", "SSTab1:6", "Recherche automatique des positions identiques", 120, 3330, 5040, 255),

        // Tab 7 "Nappe"
        Control(Kind::CheckBox, "Check4", "SSTab1:7", "Afficher la nappe à côté de la pastille", 120, 1140, 4500, 255),
        Control(Kind::Frame, "Frame15", "SSTab1:7", "Dessiner sur la nappe", 120, 1440, 3060, 900),
        Control(Kind::Option, "Option22", "Frame15", "Supérieure", 120, 315, 2820, 255),
        Control(Kind::Option, "Option21", "Frame15", "Inférieure", 120, 585, 2820, 255).checked(),
        Control(Kind::Frame, "Frame14", "SSTab1:7", "Alphabète", 120, 2400, 3060, 870),
        Control(Kind::Option, "Option5", "Frame14", "Romain", 120, 315, 1350, 255),
        Control(Kind::Label, "Label13(0)", "Frame14", "(I,II,III,IV)", 390, 585, 1050, 195),
        Control(Kind::Option, "Option6", "Frame14", "Arabe", 1560, 315, 1350, 255),
        Control(Kind::Label, "Label13(1)", "Frame14", "(1,2,3,4)", 1830, 585, 1050, 195),
        Control(Kind::Frame, "Frame13", "SSTab1:7", "Zones armées", 3300, 1440, 3795, 2460),
        Control(Kind::Label, "Label19", "Frame13", "Nom générale du layer zone", 120, 360, 2190, 195),
        Control(Kind::TextBox, "Text29", "Frame13", "", 2355, 315, 1320, 285),
        Control(Kind::Frame, "Frame16", "Frame13", "No de couleurs et indices des nappes", 120, 660, 3555, 1695),
        Control(Kind::Label, "Label20", "Frame16", "Nappe I - couleur", 120, 360, 1380, 195),
        Control(Kind::TextBox, "Text30", "Frame16", "", 1530, 315, 600, 285),
        Control(Kind::TextBox, "Text34", "Frame16", "", 2820, 315, 600, 285),
        Control(Kind::Label, "Label21", "Frame16", "Nappe II", 120, 690, 1380, 195),
        Control(Kind::TextBox, "Text31", "Frame16", "", 1530, 645, 600, 285),
        Control(Kind::TextBox, "Text35", "Frame16", "", 2820, 645, 600, 285),
        Control(Kind::Label, "Label22", "Frame16", "Nappe III", 120, 1020, 1380, 195),
        Control(Kind::TextBox, "Text32", "Frame16", "", 1530, 975, 600, 285),
        Control(Kind::TextBox, "Text36", "Frame16", "", 2820, 975, 600, 285),
        Control(Kind::Label, "Label23", "Frame16", "Nappe IV", 120, 1350, 1380, 195),
        Control(Kind::TextBox, "Text33", "Frame16", "", 1530, 1305, 600, 285),
        Control(Kind::TextBox, "Text37", "Frame16", "", 2820, 1305, 600, 285),
        Control(Kind::Label, "Label24", "Frame16", "indice", 2220, 360, 540, 195),

        // Tab 8 "Liste de fers"
        Control(Kind::Frame, "Frame19", "SSTab1:8", "Représentation des shémas", 120, 1110, 3000, 1710),
        Control(Kind::Label, "Label25", "Frame19", "lors de la sortie de la liste d'armature", 120, 300, 2790, 195),
        Control(Kind::Frame, "Frame20", "Frame19", "Valeurs pour l'arc", 120, 540, 2760, 1110),
        Control(Kind::Option, "Option9", "Frame20", "Rayon + angle (degrés)", 120, 300, 2520, 255).checked(),
        Control(Kind::Option, "Option10", "Frame20", "Rayon + angle (grades)", 120, 555, 2520, 255),
        Control(Kind::Option, "Option11", "Frame20", "Rayon + lg de l'arc", 120, 810, 2520, 255),
        Control(Kind::Frame, "Frame18", "SSTab1:8", "Marge de gauche", 120, 2865, 3000, 615),
        Control(Kind::Option, "Option3", "Frame18", "15mm", 120, 300, 1050, 255).checked(),
        Control(Kind::Option, "Option4", "Frame18", "20mm", 1350, 300, 1050, 255),
        Control(Kind::CheckBox, "Check8", "SSTab1:8", "Inverser l'ordre d'impression de la liste de fers", 3210, 3195, 3885, 255),
        Control(Kind::CheckBox, "Check5", "SSTab1:8", "Afficher les remarques d'armature lors de la sortie de la liste de fers", 120, 3570, 6975, 255),
        Control(Kind::Frame, "Frame17", "SSTab1:8", "Impression des listes des fers", 3210, 1110, 3885, 2010),
        Control(Kind::Label, "Label27", "Frame17", "Nom du fichier logo à utiliser", 120, 345, 3000, 195),
        Control(Kind::TextBox, "Text39", "Frame17", "Lst_Logo_PelVOR.dwg", 120, 630, 3645, 285),
        Control(Kind::Button, "Command4", "Frame17", "...", 3390, 285, 375, 315),
        Control(Kind::Label, "Label26", "Frame17", "Nom du fichier gabarit à utiliser", 120, 1050, 3000, 195),
        Control(Kind::TextBox, "Text38", "Frame17", "Liste de fers.dwt", 120, 1290, 3645, 285),
        Control(Kind::Button, "Command3", "Frame17", "...", 3390, 1605, 375, 315),

    };
    // clang-format on

    // Where each style-picture pair stands in its frame; only the arrow pictures are
    // stretched to their box.
    const struct {
        // Name of the frame that holds the pair, spelled as in its control row above. Frame4 on
        // tab 2 holds pairs 1 to 6, Frame3 on tab 3 pairs 7 to 9, Frame5 on tab 4 pairs 10 to 12,
        // Frame6 on tab 5 pairs 13 to 15, and Cadre3 on tab 6 pairs 16 and 17. Since the place is
        // given inside the frame, shifting a frame on its tab needs no change here. Renaming one
        // does, because the old string would then match no control.
        const char* frame;
        // Top left corner in twips inside the frame, not on the tab. Pair 1 at 120, 240 in Frame4,
        // which stands at 4680, 1110, comes to 4800, 1350 on the tab control. In the four type
        // frames the places are 480 twips apart (120, 600, 1080 across and 240, 720 down), so a
        // fourth column would start at 1560, just 15 twips short of the frame's width of 1575. In
        // Cadre3 the pictures stand over their captions: pair 16 above Label9 and pair 17 above
        // Label10, with the pictures at top 240 and the labels at top 660.
        int left, top;
    } pairs[] = {
        {"Frame4", 120, 240}, {"Frame4", 600, 240}, {"Frame4", 1080, 240},
        {"Frame4", 120, 720}, {"Frame4", 600, 720}, {"Frame4", 1080, 720},
        {"Frame3", 120, 240}, {"Frame3", 600, 240}, {"Frame3", 1080, 240},
        {"Frame5", 120, 240}, {"Frame5", 600, 240}, {"Frame5", 1080, 240},
        {"Frame6", 120, 240}, {"Frame6", 600, 240}, {"Frame6", 1080, 240},
        {"Cadre3", 240, 240}, {"Cadre3", 1080, 240},
    };
    // Pairs count from 1 because the number becomes part of the picture's name. The bound comes
    // from the table, so its 17 rows give Image1 to Image17, and a row added at the end becomes
    // Image18 without a change to the loop. A row added or removed in the middle renumbers those
    // after it: without the last Frame4 row, the first Frame3 pair would turn from Image7 into
    // Image6, load image6 and be stretched as well. The cast keeps the comparison between signed
    // integers, since std::size returns an unsigned type for an array.
    for (int pair = 1; pair <= int(std::size(pairs)); ++pair) {
        // Plain decimal digits without padding: pair 7 gives 7 and pair 12 gives 12. The same text
        // goes into the control name and the resource path, which keeps Image12 and image12 in
        // step. The conversion is needed before the joining below, because adding the int itself
        // to a string literal would move the pointer along the literal instead of appending
        // digits.
        const QByteArray number = QByteArray::number(pair);
        // The subtraction turns the pair number into a table index: pair 1 reads pairs[0] and pair
        // 17 reads pairs[16], the last row. Without it the first row would be skipped and the last
        // pass would read past the end of the table. The row is bound by reference, so nothing is
        // copied, and auto is used because the struct has no name to write here.
        const auto& place = pairs[pair - 1];
        // The name passed is a stem without an index: the page check in consistency.cpp looks up a
        // picture member such as Image7 as Image7(0) and Image7(1). The control name has a capital
        // letter and the resource path has none, and Qt resource paths are case-sensitive, so the
        // two spellings are not interchangeable. The last argument is true for pairs 1 to 6, the
        // Frame4 rows, and false from pair 7 on. That limit counts rows and does not look at the
        // frame, so a seventh arrow picture placed after the sixth needs the limit raised too.
        forms::addPicturePair(design, "Image" + number, place.frame, place.left, place.top,
                              ":/reinforcement/image" + number, pair <= 6);
    }
    // Set once the rows and pictures are all in the design. The list departs from the layout in
    // places: on tab 0, Check7 to Text3 come early, but Check6 and Text40 follow only after cmdOK.
    // Command1 is listed although its frame lies below the client area, and Text24 and Text25
    // although they are disabled here, because the page check wants each control that takes Tab
    // focus listed once. Labels, frames, lines, shapes and pictures have no entry. A new field or
    // button therefore needs both a row above and a place in kFocusOrder.
    forms::setFocusOrder(design, kFocusOrder);
    // The result also carries the page's starting state. Tab 6 is selected, Option12, Option21,
    // Option9 and Option3 are checked, and Text38 and Text39 hold file names while the other text
    // boxes are empty. The choices in Cadre2 (Option1, Option2) and in Frame14 (Option5, Option6)
    // have no checked option in the design, so code that reads them must reckon with neither being
    // set until a value has been put in. The two fields for the "ligne de rappel" colour, Text24
    // and Text25, are disabled together with their labels.
    return design;
}

} // namespace reinforcement

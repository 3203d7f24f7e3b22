/*
 * Holds the constant tables that tie the page's controls to their caption numbers and to the LISP
 * variables they stand for. Captions and tab titles are given as text numbers, listed per tab,
 * while a setting joins a variable, a control, a written form, a check and a default. Rows refer
 * to controls by the names used in generalDesign, and nothing here verifies that a name exists.
 * Each table is a static local, built on the first call and returned by const reference, so
 * callers share one copy that lasts as long as the program.
 */
#include "pages/general/general_tables.h"

namespace general {
namespace {

using store::Value;

// The default of a whole number. The parameter is 16 bits wide, so a default must lie between
// -32768 and 32767; a fraction would be cut, 3.5 becoming 3, which is why such defaults go through
// d.
Value n(qint16 number) { return Value::fromInteger(number); }
// The default of a number with a fraction, such as 0.7 for x_compress. Heights mix both helpers:
// GC3 has d(3.5) and GC4 has n(4), so the kind of value can differ between rows that share a
// check.
Value d(double number) { return Value::fromDecimal(number); }
// The literals hold accented letters, as in "No de téléphone", so they are decoded as UTF-8 and
// the file must stay saved in that encoding. The position fields use this helper too: their
// default is the text "0", not a number.
Value t(const char* text) { return Value::fromText(QString::fromUtf8(text)); }

} // namespace

// The outer index is the tab, 0 to 5, in the order of the pages of SSTab1, so a list must not be
// moved or left out. Controls with the same wording share a number: 786 serves Label1, Label19 and
// Label2, all "Type de police" in the design, and a change to that text reaches all three. A
// control may be listed under a tab without standing on it, as Label7 and Label17 are under tab 1
// although their parent is the window. Labels marked sameInEveryLanguage have no entry.
const std::vector<std::vector<Caption>>& tabCaptions()
{
    // clang-format off
    static const std::vector<std::vector<Caption>> captions{
        {{"Frame7", 775}, {"Txt2", 780}, {"Txt1", 781}, {"Box2", 776}, {"Txt3", 777}, {"Txt4", 778},
         {"Txt4_1", 779}, {"Frame4", 532}, {"Frame5", 783}, {"Frame6", 782}, {"Frame9", 774}},
        {{"Box5", 788}, {"Label1", 786}, {"Label19", 786}, {"Check3", 789}, {"Frame2", 784}, {"Label7", 787},
         {"Label17", 785}, {"Label2", 786}},
        {{"Box3", 738}, {"Txt5", 742}, {"Txt5_1", 743}, {"Txt6", 744}, {"Box4", 745}, {"Option4(5)", 747},
         {"Option4(6)", 748}, {"Option4(4)", 746}, {"Option4(3)", 362}, {"Frame3", 1999}, {"Label25", 785},
         {"Label24", 785}, {"Label23", 2005}, {"Label26", 294}, {"Label27", 2003}, {"Label28", 2004}},
        {{"Frame1", 749}, {"Etiquette1", 635}, {"Label3", 750}, {"Label4", 751}, {"Label5", 752}, {"Label8", 753}},
        {{"Frame8", 757}, {"Option5(0)", 758}, {"Option5(2)", 760}, {"Option5(1)", 759}, {"Option5(3)", 761},
         {"Frame11", 763}, {"Label15", 764}, {"Label18", 766}, {"Label16", 765}, {"Check1", 754}, {"Check2", 762}},
        {{"Frame10", 767}, {"Command1", 768}, {"Command2", 769}, {"Command3", 770}, {"Command4", 771},
         {"Command6", 773}, {"Command5", 772}},
    };
    // clang-format on
    return captions;
}

// One title number per tab, found by position alone: the entry at index 4, 740, belongs to tab 4.
const std::vector<int>& loadTabLegends()
{
    // Tabs 2 and 3 have 2001 and 2002 here but 738 and 739 in switchTabLegends; the other four
    // numbers agree. A new title for a tab must therefore be entered in both tables.
    static const std::vector<int> legends{737, 730, 2001, 2002, 740, 741};
    return legends;
}

// The titles again, this time with the tab's index as text in the place where tabCaptions has a
// control's name.
const std::vector<Caption>& switchTabLegends()
{
    // The key decides the tab, not the position: the fifth entry is for tab 5 and the sixth for
    // tab 4, so reading this list by position would swap the last two titles.
    static const std::vector<Caption> legends{{"0", 737}, {"1", 730}, {"2", 738}, {"3", 739}, {"5", 741}, {"4", 740}};
    // The reference stays valid after the return because the list is static.
    return legends;
}

// One row per variable. Bare, Quoted and Path rows hold only the end of the LISP line, from the
// closing parenthesis on; Choice and Check rows hold the complete line for each code and leave the
// default empty. A Choice names the button of each code, and the button's index need not equal the
// code: for x_chttt, code 1 is Option4(5) and code 3 is Option4(6). A Check has one box, so its
// choices name no control and differ by code, 0 or 1. Quotes inside a complete line are escaped,
// as x_lang stores text such as FRA.
const std::vector<Setting>& settingsTable()
{
    using F = Form;
    using C = FieldCheck;
    // clang-format off
    static const std::vector<Setting> rows{
        {"cadre_usery", "Val0", F::Bare, ") ;Largeur du cadre users", C::Number, n(860), {}},
        {"cadre_userx", "Val1", F::Bare, ") ;Longueur du cadre users", C::Number, n(1600), {}},
        {"cadre_couleur", "Val2", F::Bare, ") ;Couleur du double cadre", C::Color, n(2), {}},
        {"cadre_decal", "Val3", F::Bare, ") ;Decalage en mm du double cadre", C::Number, n(5), {}},
        {"cadre_layer", "Val4", F::Quoted, ") ;Nom du plan pour le cadre", C::Text, t("CADRE"), {}},
        {"x_def_ounit", "Option1", F::Choice, "", C::None, {}, {
            {"Option1(0)", "0", "(setq x_def_ounit 0) ;L'unité par défaut de l'espace objet est le mm"},
            {"Option1(1)", "1", "(setq x_def_ounit 1) ;L'unité par défaut de l'espace objet est le cm"},
            {"Option1(2)", "2", "(setq x_def_ounit 2) ;L'unité par défaut de l'espace objet est le m"}}},
        {"x_def_punit", "Option2", F::Choice, "", C::None, {}, {
            {"Option2(0)", "0", "(setq x_def_punit 0) ;L'unité par défaut de l'espace papier est le mm"},
            {"Option2(1)", "1", "(setq x_def_punit 1) ;L'unité par défaut de l'espace papier est le cm"},
            {"Option2(2)", "2", "(setq x_def_punit 2) ;L'unité par défaut de l'espace papier est le m"}}},
        {"x_incli", "Val5", F::Bare, ") ;Degrés d'inclinaison des styles", C::NumberNoSign, n(0), {}},
        {"x_compress", "Val6", F::Bare, ") ;Compression des styles de texte", C::Number, d(0.7), {}},
        {"x_ht_gc1", "Val7", F::Bare, ") ;Hauteur du style GC1", C::Number, d(1.5), {}},
        {"x_ht_gc2", "Val8", F::Bare, ") ;Hauteur du style GC2", C::Number, d(2.5), {}},
        {"x_ht_gc3", "Val9", F::Bare, ") ;Hauteur du style GC3", C::Number, d(3.5), {}},
        {"x_ht_gc4", "Val10", F::Bare, ") ;Hauteur du style GC4", C::Number, n(4), {}},
        {"x_ht_gc5", "Val11", F::Bare, ") ;Hauteur du style GC5", C::Number, n(5), {}},
        {"x_ht_gc7", "Val12", F::Bare, ") ;Hauteur du style GC7", C::Number, n(7), {}},
        {"x_ht_gc10", "Val13", F::Bare, ") ;Hauteur du style GC10", C::Number, n(10), {}},
        {"x_ht_gc15", "Val14", F::Bare, ") ;Hauteur du style GC15", C::Number, n(15), {}},
        {"x_ht_gcc", "Text4", F::Bare, ") ;Hauteur du style GCC", C::Number, d(3.5), {}},
        {"x_color_gcc", "Text19", F::Bare, ") ;Couleur du style GCC", C::Color, n(4), {}},
        {"x_nom_bureau", "Val15", F::Quoted, ") ;Nom de votre bureau", C::Text, t("Nom du bureau"), {}},
        {"x_adresse_bureau", "Val16", F::Quoted, ") ;Adresse de votre bureau", C::Text, t("Adresse du bureau"), {}},
        {"x_code_bureau", "Val17", F::Quoted, ") ;No postal de votre bureau", C::Text, t("N postal"), {}},
        {"x_lieu_bureau", "Val18", F::Quoted, ") ;Nom de la ville pour votre bureau", C::Text, t("Ville"), {}},
        {"x_tel_bureau", "Val19", F::Quoted, ") ;No de tél de votre bureau", C::Text, t("No de téléphone"), {}},
        {"x_fax_bureau", "Val20", F::Quoted, ") ;No de fax de votre bureau", C::Text, t("No de fax"), {}},
        {"x_style_txt1", "Text1", F::Quoted, ") ;Polices pour le style gc1", C::Text, t("ARIAL"), {}},
        {"x_style_txt2", "Text20", F::Quoted, ") ;Polices pour le style gc2", C::Text, t("ARIAL"), {}},
        {"x_style_txt3", "Text21", F::Quoted, ") ;Polices pour le style gc3", C::Text, t("ARIAL"), {}},
        {"x_style_txt4", "Text22", F::Quoted, ") ;Polices pour le style gc4", C::Text, t("ARIAL"), {}},
        {"x_style_txt5", "Text23", F::Quoted, ") ;Polices pour le style gc5", C::Text, t("ARIAL"), {}},
        {"x_style_txt7", "Text24", F::Quoted, ") ;Polices pour le style gc7", C::Text, t("ARIAL"), {}},
        {"x_style_txt10", "Text25", F::Quoted, ") ;Polices pour le style gc10", C::Text, t("ARIAL"), {}},
        {"x_style_txt15", "Text26", F::Quoted, ") ;Polices pour le style gc15", C::Text, t("ARIAL"), {}},
        {"osmocfg1", "Text27", F::Bare, ") ;Valeur de sauvegarde pour cfg accorchobj 1", C::None, {}, {}},
        {"osmocfg2", "Text28", F::Bare, ") ;Valeur de sauvegarde pour cfg accorchobj 2", C::None, {}, {}},
        {"x_style_cot", "Text2", F::Quoted, ") ;Polices pour le style cote", C::Text, t("ARIAL"), {}},
        {"x_val_deb_new_barre", "Text16", F::Bare, ") ;No de base pour la recherche des positions libre d'armature", C::PositionStart, t("0"), {}},
        {"x_val_fin_new_barre", "Text17", F::Bare, ") ;No de fin pour la recherche des positions libre d'armature", C::PositionEnd, t("0"), {}},
        {"x_color_zm10", "Text5", F::Bare, ") ;Couleur par défaut Zmult 1:10", C::ColorZoom, n(1), {}},
        {"x_color_zm20", "Text6", F::Bare, ") ;Couleur par défaut Zmult 1:20", C::ColorZoom, n(2), {}},
        {"x_color_zm50", "Text7", F::Bare, ") ;Couleur par défaut Zmult 1:50", C::ColorZoom, n(3), {}},
        {"x_color_zm100", "Text8", F::Bare, ") ;Couleur par défaut Zmult 1:100", C::ColorZoom, n(4), {}},
        {"x_color_zm200", "Text9", F::Bare, ") ;Couleur par défaut Zmult 1:200", C::ColorZoom, n(5), {}},
        {"x_color_zm500", "Text10", F::Bare, ") ;Couleur par défaut Zmult 1:500", C::ColorZoom, n(6), {}},
        // Tested in this member order for the codes 0, 1, 2 and 3.
        {"x_chttt", "Option4", F::Choice, "", C::None, {}, {
            {"Option4(3)", "0", "(setq x_chttt 0) ;Commande Autocad aprés choix du style - Aucune"},
            {"Option4(5)", "1", "(setq x_chttt 1) ;Commande Autocad aprés choix du style - Texte sur une ligne"},
            {"Option4(4)", "2", "(setq x_chttt 2) ;Commande Autocad aprés choix du style - Texte dynamique"},
            {"Option4(6)", "3", "(setq x_chttt 3) ;Commande Autocad aprés choix du style - Texte paragraphe"}}},
        {"color_niv_tr_pl1", "Text29", F::Quoted, ") ;Couleur du rond pour niveau en plan", C::Color, n(3), {}},
        {"color_niv_tr_cp1", "Text30", F::Quoted, ") ;Couleur du triangle plein pour niveau en coupe", C::Color, n(2), {}},
        {"color_niv_tr_cp2", "Text31", F::Quoted, ") ;Couleur du triangle vide pour niveau en coupe", C::Color, n(2), {}},
        {"color_niv_tr_pl2", "Text33", F::Quoted, ") ;Couleur de la croix pour niveau en plan", C::Color, n(3), {}},
        // The filled mark's colour is the sixth box, the empty mark's the fifth.
        {"color_niv_tr_el1", "Text35", F::Quoted, ") ;Couleur de la marque pleine pour niveau en elev", C::Color, n(3), {}},
        {"color_niv_tr_el2", "Text34", F::Quoted, ") ;Couleur de la marque vide pour niveau en elev", C::Color, n(3), {}},
        {"X_style_niv", "Text32", F::Quoted, ") ;Style de text pour le style GCNiv", C::Text, t("ARIAL"), {}},
        {"color_niv_txt", "Text36", F::Quoted, ")  ;Couleur du texte pour niveau", C::Color, n(6), {}},
        {"x_ht_niv", "Text37", F::Bare, ") ;Hauteur du text pour le style GCNiv", C::Number, n(3), {}},
        {"color_niv_att", "Text39", F::Quoted, ")  ;Couleur de l'attache", C::Color, n(7), {}},
        {"fact_niv_ins", "Text38", F::Bare, ")   ;Facteur insertion symbole niveau", C::Number, n(1), {}},
        {"x_lang", "Option5", F::Choice, "", C::None, {}, {
            {"Option5(0)", "FRA", "(setq x_lang \"FRA\");Langue français "},
            {"Option5(1)", "ENG", "(setq x_lang \"ENG\") ;Langue anglais"},
            {"Option5(2)", "DEU", "(setq x_lang \"DEU\") ;Langue allemand"},
            {"Option5(3)", "ITA", "(setq x_lang \"ITA\") ;Langue italien"}}},
        {"affilogoQUV", "Check1", F::Check, "", C::None, {}, {
            {"", "0", "(setq affilogoQUV 0) ;Affichage du logo pelvor lors du chagement des modules - Inactif"},
            {"", "1", "(setq affilogoQUV 1) ;Affichage du logo pelvor lors du chagement des modules - Actif"}}},
        {"affiprofil", "Check2", F::Check, "", C::None, {}, {
            {"", "0", "(setq affiprofil 0) ;Affichage du profil dessin - Inactif"},
            {"", "1", "(setq affiprofil 1) ;Affichage du profil dessin - Actif"}}},
        {"x_chtlay", "Check3", F::Check, "", C::None, {}, {
            {"", "0", "(setq x_chtlay 0) ;Layers à utiliser après l'appel de la commande - Layers GC.."},
            {"", "1", "(setq x_chtlay 1) ;Layers à utiliser après l'appel de la commande - Layers courant"}}},
        {"path_win1", "Text11", F::Path, ") ;Emplacement de l'explorateur Windows", C::None, {}, {}},
        {"path_win2", "Text12", F::Path, ") ;Emplacement de la machine à calculer", C::None, {}, {}},
        {"path_win3", "Text13", F::Path, ") ;Emplacement de l'éditeur WordPad", C::None, {}, {}},
        {"path_win4", "Text14", F::Path, ") ;Emplacement du bloc-notes", C::None, {}, {}},
        {"path_win6", "Text18", F::Path, ") ;Emplacement d'acrobat reader", C::None, {}, {}},
        {"path_win5", "Text15", F::Path, ") ;Emplacement d'un programme personnel", C::None, {}, {}},
    };
    // clang-format on
    return rows;
}

// Uses the same row type as settingsTable, so a field that has no variable can still carry a check
// and a default. Kept apart, it does not turn up when the saved settings are walked through.
const std::vector<Setting>& unsavedFields()
{
    // The variable and the end of the line are empty, so this row cannot yield a LISP line; only
    // the control, the check and the default have content. Text3 lies outside the client area, so
    // its default is not seen on the page.
    static const std::vector<Setting> rows{
        {"", "Text3", Form::Quoted, "", FieldCheck::Text, t("Liste de fers.dwt"), {}},
    };
    // As with the other tables, callers get the shared list itself and cannot change it through
    // the const reference.
    return rows;
}

} // namespace general

/*
 * Describes the Armature settings window as one table and hands it, with a separate control
 * layout, to the general settings page. The table ties each stored key to the control that shows
 * it, to the form its value takes in VAR_ARM.LSP and to the remark written behind that value.
 * Loading, checking and saving are thus left to the base class, which works from the table alone.
 * The only behaviour of its own is a pair of click handlers that switch four layer labels between
 * roman and arabic numbers. Those handlers are attached once the buttons are built, and they
 * change what the labels show, not what is stored.
 */
#include "pages/reinforcement/armature.h"

#include <QLabel>
#include <QRadioButton>

#include "pages/reinforcement/armature_design.h"
#include "pages/template/pickers.h"

namespace reinforcement {
namespace {

using page::Check;
using page::Member;
using page::BoxShows;
using page::Match;
using page::CodeWritten;
using page::Written;

using namespace page::defaults;

// The choices of Combo1, tied to the key x_style_chtxt_arm in the table below. The numbers in the
// names have gaps, so a name's place is not its number: Gc5 is at index 4, Gc7 at index 5 and Gc15
// at index 7. Code that needs a style should therefore look it up by its text. The list is built
// at program start, before makeSpec reads it on the first request for the specification.
const QStringList kTextStyles{"Gc1", "Gc2", "Gc3", "Gc4", "Gc5", "Gc7", "Gc10", "Gc15"};

// clang-format off
page::PageSpec makeSpec()
{
    // Controls are named by strings, so a renamed control must be changed here and in
    // armatureDesign. Both tabLegends and tabCaptions hold nine entries, one per tab. Remarks
    // starting with ") ;" close the LISP expression before the comment begins, so the parenthesis
    // must stay; the two lists start with ";" alone. Quoted values are strings to LISP even when
    // checked as numbers, as with x_ec_def. Codes need not follow picture order: for x_typ_ma,
    // Image7 is 3, Image8 is 2 and Image9 is 1, and the thickness field Text14 goes with 3 and 2
    // but not with 1. Path_barre is also listed in unsaved.
    return {
        .window = shell::Window::Armature,
        .objectName = "CArmatureForm",
        .title = "Armature",
        .clientWidth = 7320,
        .clientHeight = 4560,
        .titleLegend = 453,
        .returnButton = "Command2",
        .tabLegends = {715, 807, 387, 388, 448, 808, 809, 420, 704},
        .tabCaptions = {
            {{"Cadre5", 453}, {"Check7", 847}, {"Check1", 384}, {"Check6", 382}, {"Label12", 849}, {"Label17", 848},
             {"Label29", 1955}, {"Cadre4", 705}, {"Frame7(4)", 321}, {"Label11(4)", 311}, {"Etiquette4", 844},
             {"Etiquette6", 845}},
            {{"Frame2", 453}, {"Label5", 859}, {"Label18", 855}, {"Label15", 856}, {"Label3", 860}, {"Label6", 858},
             {"Label2", 857}, {"Frame1", 840}, {"Label1(0)", 777}, {"Label7", 842}, {"Label8(1)", 841},
             {"Frame21", 1884}, {"Label28", 1885}, {"Check9", 1886}},
            {{"Frame7(0)", 321}, {"Label11(0)", 722}, {"Frame4", 831}, {"Frame10", 834}, {"Label4(0)", 837},
             {"Label4(4)", 835}},
            {{"Frame7(1)", 321}, {"Label11(1)", 722}, {"Frame3", 744}, {"Frame11", 834}, {"Label4(1)", 836},
             {"Label4(5)", 835}},
            {{"Frame7(2)", 321}, {"Label11(2)", 722}, {"Frame5", 829}, {"Label4(2)", 861}},
            {{"Frame7(3)", 321}, {"Label11(3)", 722}, {"Frame6", 828}, {"Label4(3)", 861}},
            {{"Frame8", 367}, {"Commande2", 671}, {"Commande1", 838}, {"Label30", 2013}, {"Frame9", 593},
             {"Commande4", 671}, {"Commande3", 838}, {"Label16", 839}, {"Frame7(5)", 321}, {"Label11(5)", 311},
             {"Etiquette3", 862}, {"Check3", 820}, {"Cadre2", 850}, {"Option1", 851}, {"Option2", 852},
             {"Cadre3", 295}, {"Label9", 854}, {"Label10", 853}, {"Check2", 813}},
            {{"Check4", 824}, {"Frame15", 821}, {"Option22", 822}, {"Option21", 823}, {"Frame14", 825},
             {"Option5", 826}, {"Option6", 827}, {"Frame13", 814}, {"Label19", 819}, {"Frame16", 815},
             {"Label20", 817}, {"Label24", 816}, {"Label21", 473}, {"Label22", 474}, {"Label23", 475}},
            {{"Frame19", 1875}, {"Label25", 1876}, {"Frame20", 1839}, {"Option9", 1840}, {"Option10", 1841},
             {"Option11", 1842}, {"Frame18", 811}, {"Check5", 812}, {"Frame17", 755}, {"Label26", 756},
             {"Label27", 1877}},
        },
        .group = store::Group::VarArm,
        // In the order OK writes them.
        .settings = {
            page::choice("alpha_napbar", CodeWritten::Bare, Match::Number, {{"Option5", "1", ") ;0 arabe  1 romain"}, {"Option6", "0", ") ;0 arabe  1 romain"}}).orElse("Option6"),
            page::choice("laye", CodeWritten::Quoted, Match::NoCase, {{"Option21", "Inf", ") ;Nappe d'armature choisie pour le pose des barres"}, {"Option22", "Sup", ") ;Nappe d'armature choisie pour le pose des barres"}}).orElse("Option22"),
            page::choice("deslim", CodeWritten::Quoted, Match::Initials, {{"Option1", "Actif", ") ;Type de limites pour la sortie des pastilles"}, {"Option2", "Inactif", ") ;Type de limites pour la sortie des pastilles"}}),
            page::choice("x_empl_bchamp", CodeWritten::Quoted, Match::Exact, {{"Option12", "P", ") ;Emplacement barre champ biais - petit"}, {"Option13", "M", ") ;Emplacement barre champ biais - milieu"}, {"Option14", "G", ") ;Emplacement barre champ biais - grand"}}),
            page::choice("choi_mod_num", CodeWritten::Bare, Match::Number, {{"Image16", "0", ") ;Orientation du numéro de la pastille - Normale"}, {"Image17", "1", ") ;Orientation du numéro de la pastille - Verticale"}}).orElse("Image17"),
            page::field("Text1", "x_ec_def", Written::Quoted, Check::Number, ") ;Ecartement par défaut"),
            page::field("Text41", "x_max_cara_a", Written::Quoted, Check::Number, ") ;Nom maximum de caractère avant compression"),
            page::field("Text27", "x_di_def", Written::Quoted, Check::NumberPointSix, ") ;Diamètre par défaut"),
            page::field("Text40", "x_di_pt", Written::Quoted, Check::NumberPointSix, ") ;Facteur de la barre en coupe"),
            page::field("Text22", "fact_ins_past", Written::Bare, Check::Number, ") ;Facteur d'insertion du bloc de la pastille"),
            page::field("Text23", "val_trich", Written::Bare, Check::NumberNoSign, ") ;Valeur de triche pour le dessin des barres"),
            page::field("Text2", "epai_dalle", Written::Bare, Check::NumberNoSign, ") ; Epaisseur de la dalle"),
            page::field("Text3", "enrob_arm", Written::Bare, Check::NumberNoSign, ") ;Enrobage des armatures"),
            page::checkBox("arond_arm", "Check7", BoxShows::NonZero, ") ;Dessin de l'arrondi de la barre - Actif", ") ;Dessin de l'arrondi de la barre - Inactif"),
            page::checkBox("x_ded_enrob", "Check6", BoxShows::NonZero, ") ;Déduction des enrobages - Actif", ") ;Déduction des enrobages - Inactif"),
            page::checkBox("sor_rem_lst", "Check5", BoxShows::NonZero, ") ;Sortie des remarques dans la liste de fers - Actif", ") ;Sortie des remarques dans la liste de fers - Inactif"),
            page::checkBox("x_InversImprimLst", "Check8", BoxShows::NonZero, ") ;Inversion de la sortie de la liste de fers lors de l'impression - Actif", ") ;Inversion de la sortie de la liste de fers lors de l'impression - Inactif"),
            page::checkBox("x_ent_rect", "Check9", BoxShows::NonZero, ") ;Suppression du cadre lors de la pose par champ - Actif", ") ;Suppression du cadre lors de la pose par champ - Inactif"),
            page::choice("margepageslistefers", CodeWritten::Bare, Match::Number, {{"Option3", "15", ") ;Marge en mm de la liste de fers"}, {"Option4", "20", ") ;Marge en mm de la liste de fers"}}).orElse(page::kNoneChosen),
            page::choice("x_aff_arc", CodeWritten::Bare, Match::Exact, {{"Option9", "0", ") ;Reprèsentation shéma arrondi dans liste fers rayon + angle en degrés"}, {"Option10", "1", ") ;Reprèsentation shéma arrondi dans liste fers rayon + angle en grades"}, {"Option11", "2", ") ;Reprèsentation shéma arrondi dans liste fers rayon + lg de l'arc"}}),
            page::checkBox("x_rech_nopos", "Check2", BoxShows::NonZero, ") ;Recherche automatique des positions identiques lors de la pose de la barre", ") ;Recherche automatique des positions identiques lors de la pose de la barre"),
            page::checkBox("aff_rep_barre", "Check3", BoxShows::NonZero, ") ;Afiche le nombre de répétition à côté de la pastille", ") ;N'afiche pas le nombre de répétition à côté de la pastille"),
            page::checkBox("aff_nappe_barre", "Check4", BoxShows::NonZero, ") ;Affiche la nappe à coté de la pastille", ") ;N'affiche pas la nappe à coté de la pastille"),
            page::checkBox("x_trich_bar", "Check1", BoxShows::NonZero, ") ;Dessin de la barre avec facteur de triche", ") ;Dessin de la barre sans facteur de triche"),
            page::field("Text4", "x_color_arm", Written::Bare, Check::NumberNoPoint, ") ;Couleur de la barre d'armature en plan"),
            page::field("Text28", "x_color_pt", Written::Bare, Check::NumberNoPoint, ") ;Couleur de la barre d'armature en coupe"),
            page::field("Text5", "x_lay_arm_inf", Written::Quoted, Check::DefaultText, ") ;Plan a utilisé pour la nappe inférieur"),
            page::field("Text6", "x_lay_arm_sup", Written::Quoted, Check::DefaultText, ") ;Plan a utilisé pour la nappe aupérieur"),
            page::field("Text7", "x_tl_arm_sup", Written::Quoted, Check::DefaultText, ") ;Type de ligne a utilisé pour la nappe supérieur"),
            page::field("Text8", "x_color_chtxt_arm", Written::Bare, Check::Color, ") ;Couleur du texte des informations dans les champs de pose"),
            page::combo("x_style_chtxt_arm", "Combo1", kTextStyles, ") ;Style de texte des informations dans les champs de pose"),
            page::arrowStyle("x_typ_fl", {"Image1", "Image2", "Image3", "Image4", "Image5", "Image6"},
                             {.fill = {"Line1(0)", "Line1(1)", "Line1(2)", "Line1(3)", "Line1(4)", "Line1(5)"},
                              .closing = {"Line6(0)"},
                              .mark = {"Line6(1)", "Line7(2)", "Line7(7)", "Line7(8)", "Line7(9)", "Line7(19)", "Line7(20)", "Text9", "Text11"}}),
            page::field("Text12", "x_lg_fl", Written::Bare, Check::Number, ") ;Longueur de la fléche").seenAs("longueur de la flèche", "arrow length"),
            page::field("Text10", "x_la_fl", Written::Bare, Check::Number, ") ;Largeur de la fléche").seenAs("largeur de la flèche", "arrow width"),
            page::field("Text11", "x_la_bfl", Written::Bare, Check::Number, ") ;Largeur de la marque fléche").seenAs("largeur de la marque", "mark width"),
            page::field("Text9", "x_ep_bfl", Written::Bare, Check::Number, ") ;Epaisseur de la marque fléche").seenAs("épaisseur de la marque", "mark thickness"),
            page::field("Text13", "x_color_fl", Written::Bare, Check::Color, ") ;Couleur de la fléche"),
            page::field("Text24", "x_color_rapfl", Written::Bare, Check::Color, ") ;Couleur ligne de rappel pour flèche"),
            page::field("Text17", "x_color_ma", Written::Bare, Check::Color, ") ;Couleur du bâton"),
            page::field("Text25", "x_color_rapma", Written::Bare, Check::Color, ") ;Couleur ligne de rappel pour marque"),
            page::field("Text26", "x_color_miniat", Written::Bare, Check::Color, ") ;couleur pour le dessin des barres en miniature"),
            page::choice("x_typ_ma", CodeWritten::Bare, Match::Number, {
                {"Image7", "3", ") ;Style du bâton - avec barre", {"Line2(7)", "Line7(11)", "Line7(13)", "Line7(14)", "Text14"}},
                {"Image8", "2", ") ;Style du bâton - avec rond vide", {"Shape3", "Line7(6)", "Text14"}},
                {"Image9", "1", ") ;Style du bâton - avec rond plein", {"Shape6"}}}),
            page::field("Text16", "x_lg_ma", Written::Bare, Check::Number, ") ;Longueur du bâton").seenAs("longueur du bâton", "stick length"),
            page::field("Text15", "x_la_ma", Written::Bare, Check::Number, ") ;Largeur du bâton").seenAs("largeur du bâton", "stick width"),
            page::field("Text14", "x_ep_ma", Written::Bare, Check::Number, ") ;Epaisseur du bâton").seenAs("épaisseur du bâton", "stick thickness"),
            page::hookStyle("x_typ_ac", {"Image10", "Image11", "Image12"}, {{"Line5(0)", "Line5(1)"}, {"Shape1"}, {"Shape4"}}),
            page::field("Text19", "x_color_ac", Written::Bare, Check::Color, ") ;Couleur d'accrochage - croix"),
            page::field("Text18", "x_la_ac", Written::Bare, Check::Number, ") ;Largeur d'accrochage").seenAs("largeur de l'attache", "hook width"),
            page::joinStyle("x_typ_ra", {"Image13", "Image14", "Image15"}, {{"Line5(2)", "Line5(3)"}, {"Shape2"}, {"Shape5"}}),
            page::field("Text21", "x_color_ra", Written::Bare, Check::Color, ") ;Couleur du raccord de la sortie des pastilles"),
            page::field("Text20", "x_la_ra", Written::Bare, Check::Number, ") ;Largeur du raccord de la sortie des pastilles").seenAs("largeur du raccord", "join width"),
            page::field("Text29", "x_nZoneA", Written::Quoted, Check::DefaultText, ") ;Nom de base pour le layer des zone armature"),
            page::field("Text30", "x_coZone1A", Written::Quoted, Check::NumberNoPoint, ") ;couleur des zone nappe 1 armature"),
            page::field("Text31", "x_coZone2A", Written::Quoted, Check::NumberNoPoint, ") ;couleur des zone nappe 2 armature").seenAs("couleur", "colour"),
            page::field("Text32", "x_coZone3A", Written::Quoted, Check::NumberNoPoint, ") ;couleur des zone nappe 3 armature").seenAs("couleur", "colour"),
            page::field("Text33", "x_coZone4A", Written::Quoted, Check::NumberNoPoint, ") ;couleur des zone nappe 4 armature").seenAs("couleur", "colour"),
            page::field("Text34", "x_iZone1A", Written::Quoted, Check::DefaultText, ") ;indice des zone nappe 1 armature"),
            page::field("Text35", "x_iZone2A", Written::Quoted, Check::DefaultText, ") ;indice des zone nappe 2 armature").seenAs("indice", "index"),
            page::field("Text36", "x_iZone3A", Written::Quoted, Check::DefaultText, ") ;indice des zone nappe 3 armature").seenAs("indice", "index"),
            page::field("Text37", "x_iZone4A", Written::Quoted, Check::DefaultText, ") ;indice des zone nappe 4 armature").seenAs("indice", "index"),
            page::field("Text38", "x_no_plot", Written::Path, Check::DefaultText, ") ;Nom du fichier gabarit à utiliser pur les listes de fers"),
            page::field("Text39", "x_nom_logo", Written::Path, Check::DefaultText, ") ;Nom du fichier logo à utiliser pur les listes de fers"),
            page::list("lst_comm_a", "LstModif1", ";Liste des commantaires proposés").seenAs("liste des commentaires proposés", "list of proposed comments"),
            page::list("lst_eca_a", "LstModif2", ";Liste des ecartements proposés").seenAs("liste des écartements proposés", "list of proposed spacings"),
            // Shown only, in a frame that lies outside the window.
            page::label("Label14", "Path_barre"),
        },
        .save = page::SaveFile{"\\VAR_ARM.LSP", "Var_Arm"},
        .lists = {{"LstModif1", "Commande2", "Commande1"}, {"LstModif2", "Commande4", "Commande3", true}},
        .files = {
            {"Command3", "Text38", 756, 1878},
            {"Command4", "Text39", 1877, 1879},
            {.button = "Command1", .fixedTitle = "Choix du répertoire des modèles de barre", .fixedFilter = "Textes (*.TXT)|*.txt|Tous (*.*)|*.*"},
        },
        .unsaved = {{"Path_barre", "only shown: the add-on's own installation sets it"}},
    };
}
// clang-format on

} // namespace

// Gives out the single description of this window, which the form's constructor passes to its base
// class. Callers get a const reference to the shared object, so nobody can alter the table for the
// others, and reading it again costs no rebuilding. The reference stays good until the program's
// static objects are destroyed, so a page may hold on to it for its whole life.
const page::PageSpec& armatureSpec()
{
    // The static matters twice. A plain local would be gone on return and leave the caller with a
    // dangling reference, and the large table would be put together again on every call. Building
    // it on the first call, and not at program start, also means that kTextStyles is ready by
    // then, provided no other static object asks for the specification during its own
    // construction. The language guarantees that this initialisation runs once even if two threads
    // arrive together.
    static const page::PageSpec spec = makeSpec();
    return spec;
}

// The base class receives the two halves of the page: the specification, with keys, checks and
// captions, and the design, with the controls themselves. They meet only through control names
// such as "Option5". The body adds just what the table does not express, the relabelling that
// follows a click on the numbering choice. Storing that choice needs no code here, since
// alpha_napbar is already a setting with code 1 for Option5 and 0 for Option6.
CArmatureForm::CArmatureForm() : page::SettingsPage(armatureSpec(), armatureDesign())
{
    // The connections are made in a callback and not directly in the constructor, because get
    // needs the buttons to exist. The callback is registered under Option5 alone but fetches
    // Option6 as well, so the two must be built together; keep them on the same tab. Passing this
    // as the context object of connect makes Qt drop the connections when the page is destroyed,
    // so the captured pointer is not used after that.
    whenBuilt(QStringLiteral("Option5"), [this] {
        connect(get<QRadioButton>("Option5"), &QRadioButton::clicked, this,
                [this] { SetLayerNumbering(get<QRadioButton>("Option5")->isChecked()); });
        // The negation turns "arabic is chosen" into the roman flag that SetLayerNumbering
        // expects. A click on Option6 leaves it checked, so the call gets false and Label21 reads
        // "Nappe 2"; a click on Option5 passes true and it reads "Nappe II". The clicked signal
        // answers the user's press and not setChecked, so a button set from code does not come
        // through either connection.
        connect(get<QRadioButton>("Option6"), &QRadioButton::clicked, this,
                [this] { SetLayerNumbering(!get<QRadioButton>("Option6")->isChecked()); });
    });
}

// Rewrites the four layer labels in one go, with roman numbers for true and arabic ones for false.
// Each call sets the complete text without looking at the old one, so repeated calls with the same
// value do no harm. The labels also have legend numbers in the eighth tab entry of the
// specification, 817 for Label20 and 473 to 475 for the next three; the text set here takes the
// place of whatever they show at that moment. No setting is read or changed.
void CArmatureForm::SetLayerNumbering(bool roman)
{
    // Three parallel arrays: the same index picks a label and its two possible texts, so their
    // order must stay in step. Index 0 differs from the rest, as its text carries " - couleur"
    // after the number: Label20 becomes "Nappe I - couleur" or "Nappe 1 - couleur", while index 3
    // gives Label23 "Nappe IV" or "Nappe 4". Label24, captioned on the same tab, has no layer
    // number and is left alone.
    const char* const labels[] = {"Label20", "Label21", "Label22", "Label23"};
    const char* const romanTexts[] = {"Nappe I - couleur", "Nappe II", "Nappe III", "Nappe IV"};
    const char* const arabicTexts[] = {"Nappe 1 - couleur", "Nappe 2", "Nappe 3", "Nappe 4"};
    // The bound 4 is the length of all three arrays, so a further layer needs an entry in each of
    // them and a new bound. Every label is looked up by name and used at once, which requires all
    // four to exist as QLabel when the user clicks. The literals pass through fromUtf8, so an
    // accented letter added to them would be read correctly as long as the source is compiled as
    // UTF-8.
    for (int i = 0; i < 4; ++i)
        get<QLabel>(labels[i])->setText(QString::fromUtf8(roman ? romanTexts[i] : arabicTexts[i]));
}

} // namespace reinforcement

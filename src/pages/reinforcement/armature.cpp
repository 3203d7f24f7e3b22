#include "pages/reinforcement/armature.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "forms/controls.h"
#include "pages/reinforcement/armature_design.h"
#include "pages/template/lists.h"
#include "pages/template/pickers.h"

namespace reinforcement {
namespace {

using page::Check;
using page::ValueForm;
using store::Value;

Value n(qint16 number) { return Value::fromInteger(number); }
Value d(double number) { return Value::fromDecimal(number); }
Value t(const char* text) { return Value::fromText(QString::fromUtf8(text)); }

// clang-format off
const page::PageSpec kSpec{
    shell::Window::Armature, "Armature", 7320, 4560, 453,
    "Command2", "cmdAbout", "CmdCancel",
    {715, 807, 387, 388, 448, 808, 809, 420, 704},
    {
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
    false, store::Group::VarArm, false, store::Group::VarArm,
    {
        {"Text1", "x_ec_def", Check::Number, n(20)},
        {"Text2", "epai_dalle", Check::NumberNoSign, n(20)},
        {"Text3", "enrob_arm", Check::NumberNoSign, d(2.5)},
        {"Text4", "x_color_arm", Check::NumberNoPoint, n(2)},
        {"Text5", "x_lay_arm_inf", Check::DefaultText, t("ARMINF")},
        {"Text6", "x_lay_arm_sup", Check::DefaultText, t("ARMSUP")},
        {"Text7", "x_tl_arm_sup", Check::DefaultText, t("CACHE")},
        {"Text8", "x_color_chtxt_arm", Check::Color, n(1)},
        {"Text9", "x_ep_bfl", Check::Number, n(0)},
        {"Text10", "x_la_fl", Check::Number, d(1.5)},
        {"Text11", "x_la_bfl", Check::Number, n(6)},
        {"Text12", "x_lg_fl", Check::Number, n(4)},
        {"Text13", "x_color_fl", Check::Color, n(2)},
        {"Text14", "x_ep_ma", Check::Number, d(0.2)},
        {"Text15", "x_la_ma", Check::Number, d(2.8)},
        {"Text16", "x_lg_ma", Check::Number, n(10)},
        {"Text17", "x_color_ma", Check::Color, n(3)},
        {"Text18", "x_la_ac", Check::Number, d(2.5)},
        {"Text19", "x_color_ac", Check::Color, n(2)},
        {"Text20", "x_la_ra", Check::Number, d(1.8)},
        {"Text21", "x_color_ra", Check::Color, n(7)},
        {"Text22", "fact_ins_past", Check::Number, n(1)},
        {"Text23", "val_trich", Check::NumberNoSign, n(1)},
        {"Text24", "x_color_rapfl", Check::Color, n(7)},
        {"Text25", "x_color_rapma", Check::Color, n(7)},
        {"Text26", "x_color_miniat", Check::Color, n(3)},
        {"Text27", "x_di_def", Check::NumberPointSix, n(10)},
        {"Text28", "x_color_pt", Check::NumberNoPoint, n(3)},
        {"Text29", "x_nZoneA", Check::DefaultText, t("ARMZONE_")},
        {"Text30", "x_coZone1A", Check::NumberNoPoint, n(1)},
        {"Text31", "x_coZone2A", Check::NumberNoPoint, n(2)},
        {"Text32", "x_coZone3A", Check::NumberNoPoint, n(3)},
        {"Text33", "x_coZone4A", Check::NumberNoPoint, n(4)},
        {"Text34", "x_iZone1A", Check::DefaultText, t("1")},
        {"Text35", "x_iZone2A", Check::DefaultText, t("2")},
        {"Text36", "x_iZone3A", Check::DefaultText, t("3")},
        {"Text37", "x_iZone4A", Check::DefaultText, t("4")},
        {"Text38", "x_no_plot", Check::DefaultText, t("Liste de fers.dwt")},
        {"Text39", "x_nom_logo", Check::DefaultText, t("Lst_Logo_PelVOR.dwg")},
        {"Text40", "x_di_pt", Check::NumberPointSix, n(3)},
        {"Text41", "x_max_cara_a", Check::Number, n(99)},
    },
    {"\\VAR_ARM.LSP", "Var_Arm", {
        {ValueForm::Member, "alpha_napbar", "Option5", "1", ") ;0 arabe  1 romain"},
        {ValueForm::Member, "alpha_napbar", "Option6", "0", ") ;0 arabe  1 romain"},
        {ValueForm::QuotedMember, "laye", "Option21", "Inf", ") ;Nappe d'armature choisie pour le pose des barres"},
        {ValueForm::QuotedMember, "laye", "Option22", "Sup", ") ;Nappe d'armature choisie pour le pose des barres"},
        {ValueForm::QuotedMember, "deslim", "Option1", "Actif", ") ;Type de limites pour la sortie des pastilles"},
        {ValueForm::QuotedMember, "deslim", "Option2", "Inactif", ") ;Type de limites pour la sortie des pastilles"},
        {ValueForm::QuotedMember, "x_empl_bchamp", "Option12", "P", ") ;Emplacement barre champ biais - petit"},
        {ValueForm::QuotedMember, "x_empl_bchamp", "Option13", "M", ") ;Emplacement barre champ biais - milieu"},
        {ValueForm::QuotedMember, "x_empl_bchamp", "Option14", "G", ") ;Emplacement barre champ biais - grand"},
        {ValueForm::Member, "choi_mod_num", "Image16", "0", ") ;Orientation du numéro de la pastille - Normale"},
        {ValueForm::Member, "choi_mod_num", "Image17", "1", ") ;Orientation du numéro de la pastille - Verticale"},
        {ValueForm::Quoted, "x_ec_def", "Text1", "", ") ;Ecartement par défaut"},
        {ValueForm::Quoted, "x_max_cara_a", "Text41", "", ") ;Nom maximum de caractère avant compression"},
        {ValueForm::Quoted, "x_di_def", "Text27", "", ") ;Diamètre par défaut"},
        {ValueForm::Quoted, "x_di_pt", "Text40", "", ") ;Facteur de la barre en coupe"},
        {ValueForm::Bare, "fact_ins_past", "Text22", "", ") ;Facteur d'insertion du bloc de la pastille"},
        {ValueForm::Bare, "val_trich", "Text23", "", ") ;Valeur de triche pour le dessin des barres"},
        {ValueForm::Bare, "epai_dalle", "Text2", "", ") ; Epaisseur de la dalle"},
        {ValueForm::Bare, "enrob_arm", "Text3", "", ") ;Enrobage des armatures"},
        {ValueForm::Member, "arond_arm", "Check7", "1", ") ;Dessin de l'arrondi de la barre - Actif"},
        {ValueForm::Member, "arond_arm", "Check7", "0", ") ;Dessin de l'arrondi de la barre - Inactif"},
        {ValueForm::Member, "x_ded_enrob", "Check6", "1", ") ;Déduction des enrobages - Actif"},
        {ValueForm::Member, "x_ded_enrob", "Check6", "0", ") ;Déduction des enrobages - Inactif"},
        {ValueForm::Member, "sor_rem_lst", "Check5", "1", ") ;Sortie des remarques dans la liste de fers - Actif"},
        {ValueForm::Member, "sor_rem_lst", "Check5", "0", ") ;Sortie des remarques dans la liste de fers - Inactif"},
        {ValueForm::Member, "x_InversImprimLst", "Check8", "1", ") ;Inversion de la sortie de la liste de fers lors de l'impression - Actif"},
        {ValueForm::Member, "x_InversImprimLst", "Check8", "0", ") ;Inversion de la sortie de la liste de fers lors de l'impression - Inactif"},
        {ValueForm::Member, "x_ent_rect", "Check9", "1", ") ;Suppression du cadre lors de la pose par champ - Actif"},
        {ValueForm::Member, "x_ent_rect", "Check9", "0", ") ;Suppression du cadre lors de la pose par champ - Inactif"},
        {ValueForm::Member, "margepageslistefers", "Option3", "15", ") ;Marge en mm de la liste de fers"},
        {ValueForm::Member, "margepageslistefers", "Option4", "20", ") ;Marge en mm de la liste de fers"},
        {ValueForm::Member, "x_aff_arc", "Option9", "0", ") ;Reprèsentation shéma arrondi dans liste fers rayon + angle en degrés"},
        {ValueForm::Member, "x_aff_arc", "Option10", "1", ") ;Reprèsentation shéma arrondi dans liste fers rayon + angle en grades"},
        {ValueForm::Member, "x_aff_arc", "Option11", "2", ") ;Reprèsentation shéma arrondi dans liste fers rayon + lg de l'arc"},
        {ValueForm::Member, "x_rech_nopos", "Check2", "1", ") ;Recherche automatique des positions identiques lors de la pose de la barre"},
        {ValueForm::Member, "x_rech_nopos", "Check2", "0", ") ;Recherche automatique des positions identiques lors de la pose de la barre"},
        {ValueForm::Member, "aff_rep_barre", "Check3", "1", ") ;Afiche le nombre de répétition à côté de la pastille"},
        {ValueForm::Member, "aff_rep_barre", "Check3", "0", ") ;N'afiche pas le nombre de répétition à côté de la pastille"},
        {ValueForm::Member, "aff_nappe_barre", "Check4", "1", ") ;Affiche la nappe à coté de la pastille"},
        {ValueForm::Member, "aff_nappe_barre", "Check4", "0", ") ;N'affiche pas la nappe à coté de la pastille"},
        {ValueForm::Member, "x_trich_bar", "Check1", "1", ") ;Dessin de la barre avec facteur de triche"},
        {ValueForm::Member, "x_trich_bar", "Check1", "0", ") ;Dessin de la barre sans facteur de triche"},
        {ValueForm::Bare, "x_color_arm", "Text4", "", ") ;Couleur de la barre d'armature en plan"},
        {ValueForm::Bare, "x_color_pt", "Text28", "", ") ;Couleur de la barre d'armature en coupe"},
        {ValueForm::Quoted, "x_lay_arm_inf", "Text5", "", ") ;Plan a utilisé pour la nappe inférieur"},
        {ValueForm::Quoted, "x_lay_arm_sup", "Text6", "", ") ;Plan a utilisé pour la nappe aupérieur"},
        {ValueForm::Quoted, "x_tl_arm_sup", "Text7", "", ") ;Type de ligne a utilisé pour la nappe supérieur"},
        {ValueForm::Bare, "x_color_chtxt_arm", "Text8", "", ") ;Couleur du texte des informations dans les champs de pose"},
        {ValueForm::Quoted, "x_style_chtxt_arm", "Combo1", "", ") ;Style de texte des informations dans les champs de pose"},
        {ValueForm::Member, "x_typ_fl", "Image1", "1", ") ;Style de la fléche des champ - < ouverte avec marque"},
        {ValueForm::Member, "x_typ_fl", "Image2", "2", ") ;Style de la fléche des champ - < fermée avec marque"},
        {ValueForm::Member, "x_typ_fl", "Image3", "3", ") ;Style de la fléche des champ - < pleine avec marque"},
        {ValueForm::Member, "x_typ_fl", "Image4", "4", ") ;Style de la fléche des champ - < ouverte sans marque"},
        {ValueForm::Member, "x_typ_fl", "Image5", "5", ") ;Style de la fléche des champ - < fermée sans marque"},
        {ValueForm::Member, "x_typ_fl", "Image6", "6", ") ;Style de la fléche des champ - < pleine sans marque"},
        {ValueForm::Bare, "x_lg_fl", "Text12", "", ") ;Longueur de la fléche"},
        {ValueForm::Bare, "x_la_fl", "Text10", "", ") ;Largeur de la fléche"},
        {ValueForm::Bare, "x_la_bfl", "Text11", "", ") ;Largeur de la marque fléche"},
        {ValueForm::Bare, "x_ep_bfl", "Text9", "", ") ;Epaisseur de la marque fléche"},
        {ValueForm::Bare, "x_color_fl", "Text13", "", ") ;Couleur de la fléche"},
        {ValueForm::Bare, "x_color_rapfl", "Text24", "", ") ;Couleur ligne de rappel pour flèche"},
        {ValueForm::Bare, "x_color_ma", "Text17", "", ") ;Couleur du bâton"},
        {ValueForm::Bare, "x_color_rapma", "Text25", "", ") ;Couleur ligne de rappel pour marque"},
        {ValueForm::Bare, "x_color_miniat", "Text26", "", ") ;couleur pour le dessin des barres en miniature"},
        {ValueForm::Member, "x_typ_ma", "Image7", "3", ") ;Style du bâton - avec barre"},
        {ValueForm::Member, "x_typ_ma", "Image8", "2", ") ;Style du bâton - avec rond vide"},
        {ValueForm::Member, "x_typ_ma", "Image9", "1", ") ;Style du bâton - avec rond plein"},
        {ValueForm::Bare, "x_lg_ma", "Text16", "", ") ;Longueur du bâton"},
        {ValueForm::Bare, "x_la_ma", "Text15", "", ") ;Largeur du bâton"},
        {ValueForm::Bare, "x_ep_ma", "Text14", "", ") ;Epaisseur du bâton"},
        {ValueForm::Member, "x_typ_ac", "Image10", "1", ") ;Style d'accrochage - croix"},
        {ValueForm::Member, "x_typ_ac", "Image11", "2", ") ;Style d'accrochage - rond vide"},
        {ValueForm::Member, "x_typ_ac", "Image12", "3", ") ;Style d'accrochage - rond plein"},
        {ValueForm::Bare, "x_color_ac", "Text19", "", ") ;Couleur d'accrochage - croix"},
        {ValueForm::Bare, "x_la_ac", "Text18", "", ") ;Largeur d'accrochage"},
        {ValueForm::Member, "x_typ_ra", "Image13", "1", ") ;Style de raccord de la sortie des pastilles - croix"},
        {ValueForm::Member, "x_typ_ra", "Image14", "2", ") ;Style de raccord de la sortie des pastilles - rond vide"},
        {ValueForm::Member, "x_typ_ra", "Image15", "3", ") ;Style de raccord de la sortie des pastilles - rond plein"},
        {ValueForm::Bare, "x_color_ra", "Text21", "", ") ;Couleur du raccord de la sortie des pastilles"},
        {ValueForm::Bare, "x_la_ra", "Text20", "", ") ;Largeur du raccord de la sortie des pastilles"},
        {ValueForm::Quoted, "x_nZoneA", "Text29", "", ") ;Nom de base pour le layer des zone armature"},
        {ValueForm::Quoted, "x_coZone1A", "Text30", "", ") ;couleur des zone nappe 1 armature"},
        {ValueForm::Quoted, "x_coZone2A", "Text31", "", ") ;couleur des zone nappe 2 armature"},
        {ValueForm::Quoted, "x_coZone3A", "Text32", "", ") ;couleur des zone nappe 3 armature"},
        {ValueForm::Quoted, "x_coZone4A", "Text33", "", ") ;couleur des zone nappe 4 armature"},
        {ValueForm::Quoted, "x_iZone1A", "Text34", "", ") ;indice des zone nappe 1 armature"},
        {ValueForm::Quoted, "x_iZone2A", "Text35", "", ") ;indice des zone nappe 2 armature"},
        {ValueForm::Quoted, "x_iZone3A", "Text36", "", ") ;indice des zone nappe 3 armature"},
        {ValueForm::Quoted, "x_iZone4A", "Text37", "", ") ;indice des zone nappe 4 armature"},
        {ValueForm::Path, "x_no_plot", "Text38", "", ") ;Nom du fichier gabarit à utiliser pur les listes de fers"},
        {ValueForm::Path, "x_nom_logo", "Text39", "", ") ;Nom du fichier logo à utiliser pur les listes de fers"},
        {ValueForm::List, "lst_comm_a", "LstModif1", "", ";Liste des commantaires proposés"},
        {ValueForm::List, "lst_eca_a", "LstModif2", "", ";Liste des ecartements proposés"},
    }},
};

// The style pickers and the preview elements each style shows.
const page::StyleGroup kArrowStyles = page::arrowStyles(
    {"Image1", "Image2", "Image3", "Image4", "Image5", "Image6"},
    {"Line1(0)", "Line1(1)", "Line1(2)", "Line1(3)", "Line1(4)", "Line1(5)"},
    {"Line6(0)"},
    {"Line6(1)", "Line7(2)", "Line7(7)", "Line7(8)", "Line7(9)", "Line7(19)", "Line7(20)", "Text9", "Text11"});
const page::StyleGroup kMarkStyles{
    {3, "Image7", {"Line2(7)", "Line7(11)", "Line7(13)", "Line7(14)", "Text14"}},
    {2, "Image8", {"Shape3", "Line7(6)", "Text14"}},
    {1, "Image9", {"Shape6"}},
};
const page::StyleGroup kHookStyles{
    {1, "Image10", {"Line5(0)", "Line5(1)"}},
    {2, "Image11", {"Shape1"}},
    {3, "Image12", {"Shape4"}},
};
const page::StyleGroup kJoinStyles{
    {1, "Image13", {"Line5(2)", "Line5(3)"}},
    {2, "Image14", {"Shape2"}},
    {3, "Image15", {"Shape5"}},
};
const page::StyleGroup kOrientation{{0, "Image16", {}}, {1, "Image17", {}}};
// clang-format on

const char* const kTextStyles[] = {"Gc1", "Gc2", "Gc3", "Gc4", "Gc5", "Gc7", "Gc10", "Gc15"};

} // namespace

const page::PageSpec& armatureSpec()
{
    return kSpec;
}

CArmatureForm::CArmatureForm() : page::SettingsPage(kSpec, armatureDesign())
{
    setObjectName(QStringLiteral("CArmatureForm"));
    const auto onClick = [this](const char* button, auto handler) {
        connect(get<QPushButton>(button), &QPushButton::clicked, this, handler);
    };
    for (const page::StyleGroup* group : {&kArrowStyles, &kMarkStyles, &kHookStyles, &kJoinStyles, &kOrientation})
        page::connectPicker(*this, *group);
    connect(get<QRadioButton>("Option5"), &QRadioButton::clicked, this,
            [this] { SetLayerNumbering(get<QRadioButton>("Option5")->isChecked()); });
    connect(get<QRadioButton>("Option6"), &QRadioButton::clicked, this,
            [this] { SetLayerNumbering(!get<QRadioButton>("Option6")->isChecked()); });

    auto* comments = get<QComboBox>("LstModif1");
    auto* spacings = get<QComboBox>("LstModif2");
    onClick("Commande2", [this, comments] { page::AddListEntry(comments, get<QPushButton>("Commande1")); });
    onClick("Commande1", [this, comments] { page::RemoveListEntry(comments, get<QPushButton>("Commande1")); });
    onClick("Commande4", [this, spacings] { page::AddSpacingEntry(spacings, get<QPushButton>("Commande3")); });
    onClick("Commande3", [this, spacings] { page::RemoveListEntry(spacings, get<QPushButton>("Commande3")); });

    onClick("Command3", [this] { page::PickFilePath(m_dialog, get<QLineEdit>("Text38"), 756, 1878); });
    onClick("Command4", [this] { page::PickFilePath(m_dialog, get<QLineEdit>("Text39"), 1877, 1879); });
    onClick("Command1", [this] {
        page::ShowPickedFile(m_dialog, QStringLiteral("Choix du répertoire des modèles de barre"),
                             QStringLiteral("Textes (*.TXT)|*.txt|Tous (*.*)|*.*"));
    });
}

void CArmatureForm::SetLayerNumbering(bool roman)
{
    const char* const labels[] = {"Label20", "Label21", "Label22", "Label23"};
    const char* const romanTexts[] = {"Nappe I - couleur", "Nappe II", "Nappe III", "Nappe IV"};
    const char* const arabicTexts[] = {"Nappe 1 - couleur", "Nappe 2", "Nappe 3", "Nappe 4"};
    for (int i = 0; i < 4; ++i)
        get<QLabel>(labels[i])->setText(QString::fromUtf8(roman ? romanTexts[i] : arabicTexts[i]));
}

void CArmatureForm::fillControls()
{
    const auto numberIs = [this](const char* key, double value) {
        const auto number = stored(key).number();
        return number && *number == value;
    };
    const auto textOf = [this](const char* key) { return stored(key).text(); };
    const auto select = [this](const char* option) {
        auto* button = get<QRadioButton>(option);
        const bool wasChecked = button->isChecked();
        button->setChecked(true);
        // Selecting a button from the program raises its click, as a user's click would.
        if (!wasChecked)
            emit button->clicked(true);
    };
    const auto setOption = [this](const char* option, bool on) {
        auto* button = get<QRadioButton>(option);
        button->setAutoExclusive(false);
        button->setChecked(on);
        button->setAutoExclusive(true);
    };

    // a to p, in this order.
    select(numberIs("alpha_napbar", 1) ? "Option5" : "Option6");
    const QString place = textOf("x_empl_bchamp");
    if (place == QLatin1String("P"))
        select("Option12");
    else if (place == QLatin1String("M"))
        select("Option13");
    else if (place == QLatin1String("G"))
        select("Option14");
    select(textOf("laye").toUpper() == QLatin1String("INF") ? "Option21" : "Option22");
    const QString limit = textOf("deslim").left(2).toUpper();
    if (limit == QLatin1String("AC"))
        select("Option1");
    else if (limit == QLatin1String("IN"))
        select("Option2");
    page::showStyle(*this, kOrientation, numberIs("choi_mod_num", 0) ? 0 : 1);
    const auto check = [&](const char* key, const char* box) { get<QCheckBox>(box)->setChecked(!numberIs(key, 0)); };
    check("arond_arm", "Check7");
    check("sor_rem_lst", "Check5");
    check("x_InversImprimLst", "Check8");
    check("x_ent_rect", "Check9");
    setOption("Option3", numberIs("margepageslistefers", 15));
    setOption("Option4", numberIs("margepageslistefers", 20));
    const QString arc = textOf("x_aff_arc");
    const char* const arcOptions[] = {"Option9", "Option10", "Option11"};
    for (int i = 0; i < 3; ++i)
        if (arc == QString::number(i))
            for (int j = 0; j < 3; ++j)
                setOption(arcOptions[j], i == j);
    check("x_rech_nopos", "Check2");
    check("aff_rep_barre", "Check3");
    check("aff_nappe_barre", "Check4");
    check("x_trich_bar", "Check1");
    check("x_ded_enrob", "Check6");

    // Path_barre is only shown, in a frame that lies outside the window.
    get<QLabel>("Label14")->setText(textOf("Path_barre"));

    auto* styles = get<QComboBox>("Combo1");
    for (const char* style : kTextStyles)
        styles->addItem(QLatin1String(style));
    const QString style = textOf("x_style_chtxt_arm").toUpper();
    styles->setCurrentIndex(-1);
    styles->setEditText(QString());
    for (int i = 0; i < 8; ++i) {
        if (style == QString::fromLatin1(kTextStyles[i]).toUpper()) {
            styles->setCurrentIndex(i);
            break;
        }
    }

    page::showStoredStyle(*this, kArrowStyles, stored("x_typ_fl"));
    page::showStoredStyle(*this, kMarkStyles, stored("x_typ_ma"));
    page::showStoredStyle(*this, kHookStyles, stored("x_typ_ac"));
    page::showStoredStyle(*this, kJoinStyles, stored("x_typ_ra"));

    page::FillCommentList(textOf("lst_comm_a"), get<QComboBox>("LstModif1"));
    page::FillCommentList(textOf("lst_eca_a"), get<QComboBox>("LstModif2"));
}

} // namespace reinforcement

/*
 * Runs the general settings page from one table and lets the user switch the program's language
 * there. The table ties controls to their keys, checks, captions and the text saved with them, and
 * page::SettingsPage is given it together with the design. Two things need code of their own: the
 * range check that keeps a start and an end position in order, and the language switch. The switch
 * replaces the legend catalogue first and changes the stored language and the captions only if
 * that worked. The table is a single static object, and the language code relies on it: callbacks
 * keep references to its rows and compare their addresses.
 */
#include "pages/general/general.h"

#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "legends/legends.h"
#include "pages/general/general_design.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/prompter.h"

namespace general {
namespace {

using page::Check;
using page::BoxShows;
using page::Match;
using page::CodeWritten;
using page::Written;
using store::Value;

using namespace page::defaults;

// Tab titles after a language switch, by tab; tabs 2 and 3 get other legends than at load.
const std::vector<int> kSwitchTabLegends{737, 730, 738, 739, 740, 741};

// Makes the row for one end of the position range. other names the box at the opposite end, and
// start tells whether this box is the lower end. The two rows that use it point at each other,
// Text16 with true and Text17 with false; with the same flag in both, the pair could not be kept
// in order.
page::Setting position(const char* control, const char* key, const char* other, bool start, const char* closer)
{
    // Only pointers to the names are kept for later checks, so other must outlive the table, as
    // string literals do.
    return page::field(control, key, Written::Bare, Check::NumberNoPoint, closer)
        .checkedBy([other, start](const forms::Form& form, const QString& text) {
            // The other box is looked up when the check runs, so the comparison uses what it holds
            // at that moment, even text that has not been saved.
            return CheckPositionRange(text, form.get<QLineEdit>(QLatin1String(other))->text(), start);
        });
}

// clang-format off
page::PageSpec makeSpec()
{
    // The lists that go by tab must keep the same order: tabLegends, tabCaptions and
    // kSwitchTabLegends have six entries each, for tabs 0 to 5. A control moved to another tab
    // needs its caption moved to that tab's list. In the settings, a string that starts with a
    // parenthesis closes a Lisp expression, and what follows its semicolon is a Lisp comment. An
    // option group links buttons to codes row by row, not by index: for x_chttt code 1 belongs to
    // Option4(5) and code 2 to Option4(4).
    return {
        .window = shell::Window::General,
        .objectName = "CGeneralForm",
        .title = "Général",
        .clientWidth = 6510,
        .clientHeight = 4320,
        .titleLegend = 715,
        .returnButton = "Command7",
        .tabLegends = {737, 730, 2001, 2002, 740, 741},
        .tabCaptions = {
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
        },
        .group = store::Group::VarGene,
        .reloadsGroup = false, // read at start-up, before the catalogue
        // In the order OK writes them. The load step shows the option groups and check boxes in
        // this order too, the language last of the groups: a stored language other than French
        // switches the page to it while it loads.
        .settings = {
            page::field("Val0", "cadre_usery", Written::Bare, Check::Number, ") ;Largeur du cadre users").seenAs("largeur du cadre", "frame width"),
            page::field("Val1", "cadre_userx", Written::Bare, Check::Number, ") ;Longueur du cadre users"),
            page::field("Val2", "cadre_couleur", Written::Bare, Check::Color, ") ;Couleur du double cadre"),
            page::field("Val3", "cadre_decal", Written::Bare, Check::Number, ") ;Decalage en mm du double cadre"),
            page::field("Val4", "cadre_layer", Written::Quoted, Check::DefaultText, ") ;Nom du plan pour le cadre").withOwnDefault(t("CADRE")),
            page::choice("x_def_ounit", CodeWritten::Bare, Match::Number, {
                {"Option1(0)", "0", ") ;L'unité par défaut de l'espace objet est le mm"},
                {"Option1(1)", "1", ") ;L'unité par défaut de l'espace objet est le cm"},
                {"Option1(2)", "2", ") ;L'unité par défaut de l'espace objet est le m"}}),
            page::choice("x_def_punit", CodeWritten::Bare, Match::Number, {
                {"Option2(0)", "0", ") ;L'unité par défaut de l'espace papier est le mm"},
                {"Option2(1)", "1", ") ;L'unité par défaut de l'espace papier est le cm"},
                {"Option2(2)", "2", ") ;L'unité par défaut de l'espace papier est le m"}}),
            page::field("Val5", "x_incli", Written::Bare, Check::NumberNoSign, ") ;Degrés d'inclinaison des styles"),
            page::field("Val6", "x_compress", Written::Bare, Check::Number, ") ;Compression des styles de texte"),
            page::field("Val7", "x_ht_gc1", Written::Bare, Check::Number, ") ;Hauteur du style GC1"),
            page::field("Val8", "x_ht_gc2", Written::Bare, Check::Number, ") ;Hauteur du style GC2"),
            page::field("Val9", "x_ht_gc3", Written::Bare, Check::Number, ") ;Hauteur du style GC3"),
            page::field("Val10", "x_ht_gc4", Written::Bare, Check::Number, ") ;Hauteur du style GC4"),
            page::field("Val11", "x_ht_gc5", Written::Bare, Check::Number, ") ;Hauteur du style GC5"),
            page::field("Val12", "x_ht_gc7", Written::Bare, Check::Number, ") ;Hauteur du style GC7"),
            page::field("Val13", "x_ht_gc10", Written::Bare, Check::Number, ") ;Hauteur du style GC10"),
            page::field("Val14", "x_ht_gc15", Written::Bare, Check::Number, ") ;Hauteur du style GC15"),
            // Text4 and Text19 lie outside the window: they carry their values through.
            page::field("Text4", "x_ht_gcc", Written::Bare, Check::Number, ") ;Hauteur du style GCC"),
            page::field("Text19", "x_color_gcc", Written::Bare, Check::Color, ") ;Couleur du style GCC"),
            page::field("Val15", "x_nom_bureau", Written::Quoted, Check::DefaultText, ") ;Nom de votre bureau"),
            page::field("Val16", "x_adresse_bureau", Written::Quoted, Check::DefaultText, ") ;Adresse de votre bureau"),
            page::field("Val17", "x_code_bureau", Written::Quoted, Check::DefaultText, ") ;No postal de votre bureau").seenAs("code postal", "postal code"),
            page::field("Val18", "x_lieu_bureau", Written::Quoted, Check::DefaultText, ") ;Nom de la ville pour votre bureau").seenAs("ville", "town"),
            page::field("Val19", "x_tel_bureau", Written::Quoted, Check::DefaultText, ") ;No de tél de votre bureau"),
            page::field("Val20", "x_fax_bureau", Written::Quoted, Check::DefaultText, ") ;No de fax de votre bureau"),
            page::field("Text1", "x_style_txt1", Written::Quoted, Check::DefaultText, ") ;Polices pour le style gc1").withOwnDefault(t("ARIAL")),
            page::field("Text20", "x_style_txt2", Written::Quoted, Check::DefaultText, ") ;Polices pour le style gc2").withOwnDefault(t("ARIAL")),
            page::field("Text21", "x_style_txt3", Written::Quoted, Check::DefaultText, ") ;Polices pour le style gc3").withOwnDefault(t("ARIAL")),
            page::field("Text22", "x_style_txt4", Written::Quoted, Check::DefaultText, ") ;Polices pour le style gc4").withOwnDefault(t("ARIAL")),
            page::field("Text23", "x_style_txt5", Written::Quoted, Check::DefaultText, ") ;Polices pour le style gc5").withOwnDefault(t("ARIAL")),
            page::field("Text24", "x_style_txt7", Written::Quoted, Check::DefaultText, ") ;Polices pour le style gc7").withOwnDefault(t("ARIAL")),
            page::field("Text25", "x_style_txt10", Written::Quoted, Check::DefaultText, ") ;Polices pour le style gc10").withOwnDefault(t("ARIAL")),
            page::field("Text26", "x_style_txt15", Written::Quoted, Check::DefaultText, ") ;Polices pour le style gc15").withOwnDefault(t("ARIAL")),
            // Outside the window and never checked.
            page::text("Text27", "osmocfg1", Written::Bare, ") ;Valeur de sauvegarde pour cfg accorchobj 1").seenAs("variable pour config SavAccroOBJ1", "SavAccroOBJ1 setting"),
            page::text("Text28", "osmocfg2", Written::Bare, ") ;Valeur de sauvegarde pour cfg accorchobj 2").seenAs("variable pour config SavAccroOBJ2", "SavAccroOBJ2 setting"),
            page::field("Text2", "x_style_cot", Written::Quoted, Check::DefaultText, ") ;Polices pour le style cote").withOwnDefault(t("ARIAL")).seenAs("police des cotations", "dimension font"),
            position("Text16", "x_val_deb_new_barre", "Text17", true, ") ;No de base pour la recherche des positions libre d'armature"),
            position("Text17", "x_val_fin_new_barre", "Text16", false, ") ;No de fin pour la recherche des positions libre d'armature").withOwnDefault(t("0")),
            page::field("Text5", "x_color_zm10", Written::Bare, Check::ColorZoom, ") ;Couleur par défaut Zmult 1:10"),
            page::field("Text6", "x_color_zm20", Written::Bare, Check::ColorZoom, ") ;Couleur par défaut Zmult 1:20"),
            page::field("Text7", "x_color_zm50", Written::Bare, Check::ColorZoom, ") ;Couleur par défaut Zmult 1:50"),
            page::field("Text8", "x_color_zm100", Written::Bare, Check::ColorZoom, ") ;Couleur par défaut Zmult 1:100"),
            page::field("Text9", "x_color_zm200", Written::Bare, Check::ColorZoom, ") ;Couleur par défaut Zmult 1:200"),
            page::field("Text10", "x_color_zm500", Written::Bare, Check::ColorZoom, ") ;Couleur par défaut Zmult 1:500"),
            // The member indexes do not follow the codes: tested in the order of the codes.
            page::choice("x_chttt", CodeWritten::Bare, Match::Number, {
                {"Option4(3)", "0", ") ;Commande Autocad aprés choix du style - Aucune"},
                {"Option4(5)", "1", ") ;Commande Autocad aprés choix du style - Texte sur une ligne"},
                {"Option4(4)", "2", ") ;Commande Autocad aprés choix du style - Texte dynamique"},
                {"Option4(6)", "3", ") ;Commande Autocad aprés choix du style - Texte paragraphe"}}),
            page::field("Text29", "color_niv_tr_pl1", Written::Quoted, Check::Color, ") ;Couleur du rond pour niveau en plan").seenAs("rond (plan)", "circle (plan)"),
            page::field("Text30", "color_niv_tr_cp1", Written::Quoted, Check::Color, ") ;Couleur du triangle plein pour niveau en coupe").seenAs("triangle plein (coupe)", "filled triangle (section)"),
            page::field("Text31", "color_niv_tr_cp2", Written::Quoted, Check::Color, ") ;Couleur du triangle vide pour niveau en coupe").seenAs("triangle vide (coupe)", "empty triangle (section)"),
            page::field("Text33", "color_niv_tr_pl2", Written::Quoted, Check::Color, ") ;Couleur de la croix pour niveau en plan").seenAs("croix (plan)", "cross (plan)"),
            // The filled mark's colour is the box under its picture, the sixth; the empty mark's the fifth.
            page::field("Text35", "color_niv_tr_el1", Written::Quoted, Check::Color, ") ;Couleur de la marque pleine pour niveau en elev").seenAs("marque pleine (élévation)", "filled mark (elevation)"),
            page::field("Text34", "color_niv_tr_el2", Written::Quoted, Check::Color, ") ;Couleur de la marque vide pour niveau en elev").seenAs("marque vide (élévation)", "empty mark (elevation)"),
            page::field("Text32", "X_style_niv", Written::Quoted, Check::DefaultText, ") ;Style de text pour le style GCNiv"),
            page::field("Text36", "color_niv_txt", Written::Quoted, Check::Color, ")  ;Couleur du texte pour niveau"),
            page::field("Text37", "x_ht_niv", Written::Bare, Check::Number, ") ;Hauteur du text pour le style GCNiv"),
            page::field("Text39", "color_niv_att", Written::Quoted, Check::Color, ")  ;Couleur de l'attache"),
            page::field("Text38", "fact_niv_ins", Written::Bare, Check::Number, ")   ;Facteur insertion symbole niveau"),
            page::choice(store::LanguageKey, CodeWritten::Quoted, Match::Exact, {
                {"Option5(0)", "FRA", ");Langue français "},
                {"Option5(1)", "ENG", ") ;Langue anglais"},
                {"Option5(2)", "DEU", ") ;Langue allemand"},
                {"Option5(3)", "ITA", ") ;Langue italien"}}),
            page::checkBox("affilogoQUV", "Check1", BoxShows::State, ") ;Affichage du logo pelvor lors du chagement des modules - Actif", ") ;Affichage du logo pelvor lors du chagement des modules - Inactif"),
            page::checkBox("affiprofil", "Check2", BoxShows::State, ") ;Affichage du profil dessin - Actif", ") ;Affichage du profil dessin - Inactif"),
            page::checkBox("x_chtlay", "Check3", BoxShows::State, ") ;Layers à utiliser après l'appel de la commande - Layers courant", ") ;Layers à utiliser après l'appel de la commande - Layers GC.."),
            page::text("Text11", "path_win1", Written::Path, ") ;Emplacement de l'explorateur Windows").seenAs("explorateur Windows", "Windows Explorer"),
            page::text("Text12", "path_win2", Written::Path, ") ;Emplacement de la machine à calculer").seenAs("calculatrice", "calculator"),
            page::text("Text13", "path_win3", Written::Path, ") ;Emplacement de l'éditeur WordPad").seenAs("WordPad", "WordPad"),
            page::text("Text14", "path_win4", Written::Path, ") ;Emplacement du bloc-notes").seenAs("bloc-notes", "Notepad"),
            page::text("Text18", "path_win6", Written::Path, ") ;Emplacement d'acrobat reader").seenAs("Acrobat Reader", "Acrobat Reader"),
            page::text("Text15", "path_win5", Written::Path, ") ;Emplacement d'un programme personnel").seenAs("programme personnel", "own program"),
            // Outside the window, checked but neither loaded nor saved.
            page::unsavedField("Text3", Check::DefaultText, t("Liste de fers.dwt")).seenAs("emplacement du profil bureau", "office profile location"),
        },
        .save = page::SaveFile{"\\VAR_GENE.LSP", "Var_Gene"},
        .files = {
            {"Command1", "Text11", 792, 797},
            {"Command2", "Text12", 793, 797},
            {"Command3", "Text13", 794, 797},
            {"Command4", "Text14", 795, 797},
            {"Command5", "Text15", 796, 797},
            {"Command6", "Text18", 798, 797},
        },
        .unsaved = {{"x_chtxt", "no control of the page shows it: var.ini keeps its value"}},
    };
}
// clang-format on

} // namespace

// Builds the table on the first call and returns the same object from then on. It has to stay one
// object: CGeneralForm keeps references to its language members in click handlers, and
// SwitchLanguage tells members apart by address, so returning a copy would break both.
const page::PageSpec& generalSpec()
{
    static const page::PageSpec spec = makeSpec();
    return spec;
}

// Returns the text the checked box should hold; the other box is never changed. First a value
// above 99 is brought down, then the pair is put in order by moving this end next to the other.
// With an end of 40, a start of 50 becomes 39, and a start of 150 becomes 98 and then 39. With a
// start of 40, an end of 30 becomes 41. A value that already fits comes back as it was typed.
page::CheckResult CheckPositionRange(const QString& text, const QString& other, bool start)
{
    // Doubles, like the parsed values, because std::clamp needs its three arguments to be of one
    // type.
    constexpr double kFirst = 0;
    constexpr double kLast = 99;
    QString result = text;
    // A number too large even for a double cannot be read back: it counts as above the bound.
    const std::optional<double> value = platform::toDouble(result);
    // A start is cut to 98 and not 99, which leaves room for an end of 99 above it. The test for
    // no value comes first, as an empty optional must not be dereferenced.
    if (!value || *value > kLast)
        result = QLatin1String(start ? "98" : "99");

    // Parsed again, since the step above may have replaced the text with 98 or 99.
    const std::optional<double> mine = platform::toDouble(result);
    const std::optional<double> theirs = platform::toDouble(other);
    // If the other box holds no readable number there is nothing to compare with, so only the
    // upper bound has been applied.
    if (!mine || !theirs)
        return {result};
    // The start stays below the end, as far as the range allows: a start of 0 against an end
    // of 0 stays 0 rather than leave the range.
    if (start && *mine >= *theirs)
        result = platform::numberText(std::clamp(*theirs - 1, kFirst, kLast));
    else if (!start && *mine <= *theirs)
        result = platform::numberText(std::clamp(*theirs + 1, kFirst, kLast));
    // At the edges the two ends may be equal: a start of 5 against an end of 0 gives -1, clamped
    // to 0, and an end of 50 against a start of 99 gives 100, clamped to 99.
    return {result};
}

// The language buttons and their codes, as the language row of the table has them.
static const page::Setting& languageRow()
{
    // This must stay a reference. With a copy, the row returned below would belong to a local list
    // and dangle.
    const auto& settings = generalSpec().settings;
    // The result is dereferenced without a test for the end, so the table must keep a row with
    // store::LanguageKey. s.key is tested first because a row can be made without a key, as the
    // unsavedField call does.
    return *std::find_if(settings.begin(), settings.end(),
                         [](const page::Setting& s) { return s.key && QLatin1String(s.key) == QLatin1String(store::LanguageKey); });
}

// The design is needed only while the other constructor runs. The callbacks that constructor
// leaves behind capture nothing of it, so it may go away afterwards.
CGeneralForm::CGeneralForm() : CGeneralForm(generalDesign()) {}

// Connects the language buttons once they exist, and has one built early when the stored language
// calls for it. The design is passed to the base class and then searched here for the button's
// drawn state.
CGeneralForm::CGeneralForm(const forms::Design& design) : page::SettingsPage(generalSpec(), design)
{
    const QString storedLanguage = stored(store::LanguageKey).text();
    // The members live in the static table, so the handlers may hold references to them long after
    // this loop has ended.
    for (const page::Member& language : languageRow().members) {
        const QString button = QLatin1String(language.control);
        // Connecting is put off because the button may not have been built yet. The name is
        // captured by value, as the local string is gone by then. A click on the button already
        // checked emits clicked too, so the language in use can be reloaded; SwitchLanguage allows
        // for that.
        whenBuilt(button, [this, button, &language] {
            connect(get<QRadioButton>(button), &QRadioButton::clicked, this, [this, &language] { SwitchLanguage(language); });
        });
        // A stored language whose button is not the one drawn checked switches the page while
        // it loads, before the window is shown: the buttons are built for that load. Otherwise
        // their tab waits, as the others do.
        const auto row = std::find_if(design.begin(), design.end(), [&](const forms::Control& c) { return c.name == button; });
        // Called for its effect of building the button; the result is not needed. With "ENG"
        // stored, this happens for Option5(1) unless the design draws that button checked. The
        // test against design.end() must come before row is dereferenced.
        if (storedLanguage == QLatin1String(language.code) && row != design.end() && !row->checkedValue)
            control(button);
    }
}

// Switches the program to the chosen language or leaves everything as it was. A negative result
// from ReplaceLegends means failure: the buttons go back to the stored language, a message is
// shown if another language was asked for, and nothing else changes. On success the language is
// stored and the frame and tabs get new captions. chosen must be a member of the static table,
// because it is compared by address below.
void CGeneralForm::SwitchLanguage(const page::Member& chosen)
{
    const QString code = QLatin1String(chosen.code);
    // Read before setLanguage is reached, so it is the language to go back to, and the one the
    // message names.
    const QString current = stored(store::LanguageKey).text();
    const QString folder = legends::catalogueFolder();
    // The new catalogue replaces the one in use only once it has been read, so a language
    // whose catalogue cannot be read leaves the program in the language it speaks.
    if (legends::ReplaceLegends(folder, code) < 0) {
        // Looks for the button of the language still in use. If "DEU" fails while "FRA" is stored,
        // Option5(2) is switched off and Option5(0) on. When the chosen button is that of the
        // stored language, the address test skips it and the buttons stay as they are. A stored
        // code that matches none of the four also leaves them alone.
        for (const page::Member& language : languageRow().members) {
            if (current == QLatin1String(language.code) && &language != &chosen) {
                page::setOptionSilently(*this, chosen.control, false);
                page::setOptionSilently(*this, language.control, true);
            }
        }
        // Reloading the language in use asks nothing: its catalogue is still there, or its
        // loss was told at start-up.
        if (code != current)
            platform::prompter().information(
                platform::say("Langues", "Languages"),
                platform::say("Le catalogue de langue « %1 » ne peut pas être lu ou ne contient pas tous les "
                              "libellés des fenêtres. La langue reste « %2 ».",
                          "The language catalogue “%1” cannot be read or lacks some of the windows' legends. "
                          "The language stays “%2”.")
                    .arg(platform::messagePath(legends::catalogueFile(folder, code)), current));
        // Leaves before setLanguage, so the stored language and the captions still agree with the
        // old catalogue.
        return;
    }
    // From here on the new catalogue is in use. The captions have to be set after it was replaced,
    // or they would be taken from the old language again.
    store::setLanguage(code);
    captionFrame();
    // Every tab is selected once so that its controls take the new language; the page ends on
    // the tab of the language buttons.
    SetTabCaptions(kSwitchTabLegends, {0, 1, 2, 3, 5, 4}, 4);
}

} // namespace general

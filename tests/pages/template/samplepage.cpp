/*
 * Describes one two-tab settings page as data and hands it to page::SettingsPage, which does the
 * work. One list, sampleDesign(), places the controls; the other, kSpec, ties them to keys,
 * checks, legends, proposal lists and file pickers. The two meet through control names alone,
 * which are plain strings, so a renamed control has to be changed in the design, in kFocusOrder
 * and in each kSpec row that mentions it. The constructor joins both lists, and the only behaviour
 * written here is the pair of range checks and the recaption step.
 */
#include "samplepage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "forms/controls.h"
#include "platform/numbers.h"

namespace sample {
namespace {

using forms::Control;
using forms::Kind;
using page::Check;
using page::BoxShows;
using page::Match;
using page::CodeWritten;
using page::Written;
using store::Value;

// The Tab order, as designed: the first control holds the focus when the window opens.
const char* const kFocusOrder[] = {
    "SSTab1", "Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Command3", "Check1", "Option1",
    "Option2", "LstModif2", "Commande4", "Commande3", "Command2", "cmdAbout", "cmdOK", "CmdCancel",
    "Text7", "Command5", "Text8", "Text9", "Text10", "Text11", "Text12", "Text13",
};

// clang-format off
forms::Design sampleDesign()
{
    // The third argument is the parent: "SSTab1:0" is the first tab, "Cadre2" a frame, and an
    // empty text the window itself. Some places matter to the tests: both pictures of a pair such
    // as Image10(0) and Image10(1) lie on the same spot, and Text13 starts at 4700, below the
    // client height of 4500, so it exists and takes the focus but cannot be seen. Text11 is
    // disabled and Text12 hidden.
    forms::Design design{
        Control(Kind::Tabs, "SSTab1", "", "", 0, 0, 6000, 3900).tabs(2, 2, 375),
        Control(Kind::Label, "Label1", "SSTab1:0", "Hauteur", 120, 500, 1400, 255),
        Control(Kind::TextBox, "Text1", "SSTab1:0", "", 1600, 500, 900, 285),
        Control(Kind::TextBox, "Text2", "SSTab1:0", "", 1600, 850, 900, 285),
        Control(Kind::TextBox, "Text3", "SSTab1:0", "", 1600, 1200, 900, 285),
        Control(Kind::TextBox, "Text4", "SSTab1:0", "", 1600, 1550, 900, 285),
        Control(Kind::TextBox, "Text5", "SSTab1:0", "", 1600, 1900, 2500, 285),
        Control(Kind::TextBox, "Text6", "SSTab1:0", "", 1600, 2250, 2500, 285),
        Control(Kind::Button, "Command3", "SSTab1:0", "...", 4200, 2250, 375, 285),
        Control(Kind::CheckBox, "Check1", "SSTab1:0", "Actif", 120, 2700, 2000, 255),
        Control(Kind::Frame, "Cadre2", "SSTab1:0", "Limite", 2700, 2650, 2400, 900),
        Control(Kind::Option, "Option1", "Cadre2", "Active", 120, 240, 1800, 255),
        Control(Kind::Option, "Option2", "Cadre2", "Inactive", 120, 540, 1800, 255),
        Control(Kind::Frame, "Frame5", "SSTab1:1", "Type", 120, 500, 1800, 700),
        Control(Kind::Image, "Image10(0)", "Frame5", "", 120, 240, 375, 375).picture(":/reinforcement/image10_0.svg").border(),
        Control(Kind::Image, "Image10(1)", "Frame5", "", 120, 240, 375, 375).picture(":/reinforcement/image10_1.svg").border(),
        Control(Kind::Image, "Image11(0)", "Frame5", "", 600, 240, 375, 375).picture(":/reinforcement/image11_0.svg").border(),
        Control(Kind::Image, "Image11(1)", "Frame5", "", 600, 240, 375, 375).picture(":/reinforcement/image11_1.svg").border(),
        Control(Kind::Image, "Image12(0)", "Frame5", "", 1080, 240, 375, 375).picture(":/reinforcement/image12_0.svg").border(),
        Control(Kind::Image, "Image12(1)", "Frame5", "", 1080, 240, 375, 375).picture(":/reinforcement/image12_1.svg").border(),
        Control(Kind::Line, "Line5(0)", "SSTab1:1", "", 2400, 600, 3000, 1200).lineWidth(2),
        Control(Kind::Shape, "Shape1", "SSTab1:1", "", 2400, 600, 600, 600).circle().lineWidth(3),
        Control(Kind::Shape, "Shape4", "SSTab1:1", "", 2500, 700, 400, 400).circle().lineWidth(48),
        Control(Kind::Combo, "LstModif2", "SSTab1:1", "", 120, 1500, 1500, 315),
        Control(Kind::Button, "Commande4", "SSTab1:1", "Ajouter", 1700, 1500, 975, 315),
        Control(Kind::Button, "Commande3", "SSTab1:1", "Effacer", 2750, 1500, 975, 315),
        Control(Kind::Label, "Label7", "SSTab1:1", "Logo", 120, 1950, 1000, 255),
        Control(Kind::TextBox, "Text7", "SSTab1:1", "", 1200, 1900, 2500, 285),
        Control(Kind::Button, "Command5", "SSTab1:1", "Parcourir...", 3800, 1900, 1200, 285),
        Control(Kind::Label, "Label8", "SSTab1:1", "Essai", 120, 2300, 1000, 255),
        Control(Kind::TextBox, "Text8", "SSTab1:1", "", 1200, 2250, 900, 285),
        Control(Kind::Frame, "Frame6", "SSTab1:1", "Positions", 120, 2650, 3000, 700),
        Control(Kind::Label, "Label9", "Frame6", "De", 120, 300, 400, 255),
        Control(Kind::TextBox, "Text9", "Frame6", "", 600, 260, 700, 285),
        Control(Kind::Label, "Label10", "Frame6", "à", 1400, 300, 300, 255),
        Control(Kind::TextBox, "Text10", "Frame6", "", 1800, 260, 700, 285),
        Control(Kind::TextBox, "Text11", "SSTab1:1", "", 3300, 2900, 700, 285).disabled(),
        Control(Kind::TextBox, "Text12", "SSTab1:1", "", 4100, 2900, 700, 285).hidden(),
        Control(Kind::TextBox, "Text13", "", "", 120, 4700, 700, 285),
        Control(Kind::Button, "Command2", "", "Choisir", 120, 4000, 975, 375),
        Control(Kind::Button, "cmdAbout", "", "A propos", 1200, 4000, 975, 375),
        Control(Kind::Button, "cmdOK", "", "OK", 3800, 4000, 975, 375),
        Control(Kind::Button, "CmdCancel", "", "Annuler", 4900, 4000, 975, 375),
    };
    // Runs once the list is complete, since it takes the finished controls and gives them their
    // place by name.
    forms::setFocusOrder(design, kFocusOrder);
    return design;
}

// The position range: a start never above the end, an end never below the start.
page::CheckResult notAbove(const forms::Form& form, const QString& text, const char* other, bool start)
{
    // With start true the text is the lower end and must not exceed the other field; with start
    // false it is the upper end and must not fall below it. Equal ends pass. Typing 9 as start
    // against an end of 8 gives 8; typing 1 as end against a start of 3 gives 3.
    const auto mine = platform::toDouble(text);
    const auto theirs = platform::toDouble(form.get<QLineEdit>(QLatin1String(other))->text());
    // The offending end is pulled to the other field's text, copied as it stands there, so its
    // spelling and decimal sign stay the user's. The other field is left alone.
    if (mine && theirs && (start ? *mine > *theirs : *mine < *theirs))
        return {form.get<QLineEdit>(QLatin1String(other))->text()};
    // Also reached when either text reads as no number: there is then nothing to compare, and the
    // text goes back unchanged.
    return {text};
}

// Takes the General window's identity, so registering SamplePage for that window is enough to open
// it by the word VGene. In tabCaptions the outer entries go by tab: legend 849 captions Label1 on
// the first tab and 829 captions Frame5 on the second. Each x_typ_ac member names a picture pair,
// its code and the drawing it previews, so code 2 goes with Image11 and Shape1. Text7 has a key
// but no check, Text8 a check but no key. A changed key, code or comment here changes the golden
// files of the save test.
const page::PageSpec kSpec{
    .window = shell::Window::General,
    .objectName = "SamplePage",
    .title = "Essai",
    .clientWidth = 6000,
    .clientHeight = 4500,
    .titleLegend = 453,
    .returnButton = "Command2",
    .tabLegends = {715, 807},
    .tabCaptions = {{{"Label1", 849}, {"Check1", 847}}, {{"Frame5", 829}}},
    .group = store::Group::VarArm,
    .settings = {
        page::choice("deslim", CodeWritten::Quoted, Match::Initials, {{"Option1", "Actif", ") ;Type de limites - Actif"}, {"Option2", "Inactif", ") ;Type de limites - Inactif"}}),
        page::field("Text1", "epai_dalle", Written::Bare, Check::NumberNoSign, ") ; Epaisseur de la dalle"),
        page::field("Text2", "enrob_arm", Written::Bare, Check::Number, ") ;Enrobage des armatures").seenAs("enrobage", "cover"),
        page::field("Text3", "x_color_arm", Written::Bare, Check::Color, ") ;Couleur"),
        page::field("Text4", "x_ec_def", Written::Quoted, Check::NumberPointSix, ") ;Ecartement par défaut"),
        page::field("Text5", "x_lay_arm_inf", Written::Quoted, Check::DefaultText, ") ;Plan a utilisé pour la nappe inférieur"),
        page::field("Text6", "x_no_plot", Written::Path, Check::DefaultText, ") ;Nom du fichier gabarit"),
        page::checkBox("arond_arm", "Check1", BoxShows::NonZero, ") ;Arrondi - Actif", ") ;Arrondi - Inactif"),
        page::choice("x_typ_ac", CodeWritten::Bare, Match::Number, {
            {"Image10", "1", ") ;Style d'accrochage - croix", {"Line5(0)"}},
            {"Image11", "2", ") ;Style d'accrochage - rond vide", {"Shape1"}},
            {"Image12", "3", ") ;Style d'accrochage - rond plein", {"Shape4"}}}),
        page::list("lst_eca_a", "LstModif2", ";Liste des ecartements proposés"),
        page::text("Text7", "x_nom_logo", Written::Path, ") ;Nom du fichier logo"),
        page::unsavedField("Text8", Check::Number, Value::fromInteger(5)),
        page::field("Text9", "x_lg_fl", Written::Bare, Check::Number, ") ;Début")
            .checkedBy([](const forms::Form& f, const QString& t) { return notAbove(f, t, "Text10", true); }),
        page::field("Text10", "x_la_fl", Written::Bare, Check::Number, ") ;Fin")
            .checkedBy([](const forms::Form& f, const QString& t) { return notAbove(f, t, "Text9", false); }),
        page::field("Text11", "x_color_rapfl", Written::Bare, Check::Color, ") ;Couleur de rappel"),
        page::field("Text12", "x_ep_ma", Written::Bare, Check::Number, ") ;Epaisseur"),
        page::field("Text13", "x_color_ma", Written::Bare, Check::Color, ") ;Couleur hors de la fenêtre"),
    },
    .save = page::SaveFile{"\\VAR_ESSAI.LSP", "Var_Arm"},
    .lists = {{"LstModif2", "Commande4", "Commande3", true}},
    .files = {
        {"Command3", "Text6", 756, 1878},
        {.button = "Command5", .fixedTitle = "Choix du dossier", .fixedFilter = "Textes (*.TXT)|*.txt|Tous (*.*)|*.*"},
    },
};
// clang-format on

} // namespace

// Gives the same object the page is built from. It has static storage, so the reference stays good
// for the whole run, but it must not be read while other files' globals are still being built.
const page::PageSpec& sampleSpec()
{
    return kSpec;
}

// The design is built anew for each page, while kSpec is shared by all of them.
SamplePage::SamplePage() : page::SettingsPage(kSpec, sampleDesign()) {}

// The legends go by tab index, whereas order is the sequence in which the tabs are brought to the
// front. With {388, 448}, {1, 0} and 1, tab 0 is captioned 388, the tabs come forward as 1 then 0,
// and tab 1 is left in front.
void SamplePage::recaption(const std::vector<int>& legends, const std::vector<int>& order, int lastTab)
{
    captionFrame();
    SetTabCaptions(legends, order, lastTab);
}

} // namespace sample

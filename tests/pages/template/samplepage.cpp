#include "samplepage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "forms/controls.h"
#include "pages/template/lists.h"
#include "pages/template/pickers.h"

namespace sample {
namespace {

using forms::Control;
using forms::Kind;
using page::Check;
using page::ValueForm;
using store::Value;

// clang-format off
forms::Design sampleDesign()
{
    return {
        Control(Kind::Tabs, "SSTab1", "", "", 0, 0, 6000, 3900).tabs(2, 2, 375).tabIndex(0),
        Control(Kind::Label, "Label1", "SSTab1:0", "Hauteur", 120, 500, 1400, 255),
        Control(Kind::TextBox, "Text1", "SSTab1:0", "", 1600, 500, 900, 285).tabIndex(1),
        Control(Kind::TextBox, "Text2", "SSTab1:0", "", 1600, 850, 900, 285).tabIndex(2),
        Control(Kind::TextBox, "Text3", "SSTab1:0", "", 1600, 1200, 900, 285).tabIndex(3),
        Control(Kind::TextBox, "Text4", "SSTab1:0", "", 1600, 1550, 900, 285).tabIndex(4),
        Control(Kind::TextBox, "Text5", "SSTab1:0", "", 1600, 1900, 2500, 285).tabIndex(5),
        Control(Kind::TextBox, "Text6", "SSTab1:0", "", 1600, 2250, 2500, 285).tabIndex(6),
        Control(Kind::Button, "Command3", "SSTab1:0", "...", 4200, 2250, 375, 285).tabIndex(7),
        Control(Kind::CheckBox, "Check1", "SSTab1:0", "Actif", 120, 2700, 2000, 255).tabIndex(8),
        Control(Kind::Frame, "Cadre2", "SSTab1:0", "Limite", 2700, 2650, 2400, 900),
        Control(Kind::Option, "Option1", "Cadre2", "Active", 120, 240, 1800, 255).tabIndex(9),
        Control(Kind::Option, "Option2", "Cadre2", "Inactive", 120, 540, 1800, 255).tabIndex(10),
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
        Control(Kind::Combo, "LstModif2", "SSTab1:1", "", 120, 1500, 1500, 315).tabIndex(11),
        Control(Kind::Button, "Commande4", "SSTab1:1", "Ajouter", 1700, 1500, 975, 315).tabIndex(12),
        Control(Kind::Button, "Commande3", "SSTab1:1", "Effacer", 2750, 1500, 975, 315).tabIndex(13),
        Control(Kind::Button, "Command2", "", "Choisir", 120, 4000, 975, 375).tabIndex(14),
        Control(Kind::Button, "cmdAbout", "", "A propos", 1200, 4000, 975, 375).tabIndex(15),
        Control(Kind::Button, "cmdOK", "", "OK", 3800, 4000, 975, 375).tabIndex(16),
        Control(Kind::Button, "CmdCancel", "", "Annuler", 4900, 4000, 975, 375).tabIndex(17),
    };
}

const page::PageSpec kSpec{
    shell::Window::General, "Essai", 6000, 4500, 453,
    "Command2", "cmdAbout", "CmdCancel",
    {715, 807},
    {{{"Label1", 849}, {"Check1", 847}}, {{"Frame5", 829}}},
    false, store::Group::VarArm, false, store::Group::VarArm,
    {
        {"Text1", "epai_dalle", Check::NumberNoSign, Value::fromInteger(20)},
        {"Text2", "enrob_arm", Check::Number, Value::fromDecimal(2.5)},
        {"Text3", "x_color_arm", Check::Color, Value::fromInteger(2)},
        {"Text4", "x_ec_def", Check::NumberPointSix, Value::fromInteger(20)},
        {"Text5", "x_lay_arm_inf", Check::DefaultText, Value::fromText("ARMINF")},
        {"Text6", "x_no_plot", Check::DefaultText, Value::fromText("Liste de fers.dwt")},
    },
    {"\\VAR_ESSAI.LSP", "Var_Arm", {
        {ValueForm::QuotedMember, "deslim", "Option1", "Actif", ") ;Type de limites - Actif"},
        {ValueForm::QuotedMember, "deslim", "Option2", "Inactif", ") ;Type de limites - Inactif"},
        {ValueForm::Bare, "epai_dalle", "Text1", "", ") ; Epaisseur de la dalle"},
        {ValueForm::Bare, "enrob_arm", "Text2", "", ") ;Enrobage des armatures"},
        {ValueForm::Bare, "x_color_arm", "Text3", "", ") ;Couleur"},
        {ValueForm::Quoted, "x_ec_def", "Text4", "", ") ;Ecartement par défaut"},
        {ValueForm::Quoted, "x_lay_arm_inf", "Text5", "", ") ;Plan a utilisé pour la nappe inférieur"},
        {ValueForm::Path, "x_no_plot", "Text6", "", ") ;Nom du fichier gabarit"},
        {ValueForm::Member, "arond_arm", "Check1", "1", ") ;Arrondi - Actif"},
        {ValueForm::Member, "arond_arm", "Check1", "0", ") ;Arrondi - Inactif"},
        {ValueForm::Member, "x_typ_ac", "Image10", "1", ") ;Style d'accrochage - croix"},
        {ValueForm::Member, "x_typ_ac", "Image11", "2", ") ;Style d'accrochage - rond vide"},
        {ValueForm::Member, "x_typ_ac", "Image12", "3", ") ;Style d'accrochage - rond plein"},
        {ValueForm::List, "lst_eca_a", "LstModif2", "", ";Liste des ecartements proposés"},
    }},
};

const page::StyleGroup kHookStyles{
    {1, "Image10", {"Line5(0)"}},
    {2, "Image11", {"Shape1"}},
    {3, "Image12", {"Shape4"}},
};
// clang-format on

} // namespace

const page::PageSpec& sampleSpec()
{
    return kSpec;
}

SamplePage::SamplePage() : page::SettingsPage(kSpec, sampleDesign())
{
    page::connectPicker(*this, kHookStyles);
    auto* list = get<QComboBox>("LstModif2");
    auto* remove = get<QPushButton>("Commande3");
    connect(get<QPushButton>("Commande4"), &QPushButton::clicked, this, [list, remove] { page::AddSpacingEntry(list, remove); });
    connect(get<QPushButton>("Commande3"), &QPushButton::clicked, this, [list, remove] { page::RemoveListEntry(list, remove); });
    connect(get<QPushButton>("Command3"), &QPushButton::clicked, this,
            [this] { page::PickFilePath(m_dialog, get<QLineEdit>("Text6"), 756, 1878); });
}

void SamplePage::fillControls()
{
    const QString limit = stored("deslim").text().left(2).toUpper();
    if (limit == QLatin1String("AC"))
        get<QRadioButton>("Option1")->setChecked(true);
    else if (limit == QLatin1String("IN"))
        get<QRadioButton>("Option2")->setChecked(true);
    get<QCheckBox>("Check1")->setChecked(stored("arond_arm").number() != 0.0);
    page::showStoredStyle(*this, kHookStyles, stored("x_typ_ac"));
    page::FillCommentList(stored("lst_eca_a").text(), get<QComboBox>("LstModif2"));
}

} // namespace sample

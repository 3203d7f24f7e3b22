#include "pages/tosk/tosk.h"

#include "pages/template/pickers.h"
#include "pages/tosk/tosk_design.h"

namespace tosk {
namespace {

using page::Check;
using page::Show;
using page::ValueForm;
using store::Value;

using namespace page::defaults;

// The preview elements each arrow style shows.
QStringList arrow(int style)
{
    return page::arrowShows(
        style, {"Line1(0)", "Line1(1)", "Line1(2)", "Line1(3)", "Line1(4)", "Line1(5)"}, {"Line6(0)"},
        {"Line6(10)", "Line7(12)", "Line7(13)", "Line7(14)", "Line7(15)", "Line7(16)", "Line7(23)", "Text6", "Text8"});
}

// clang-format off
const page::PageSpec kSpec{
    .window = shell::Window::Tosk,
    .objectName = "CToskForm",
    .title = "Tosk",
    .clientWidth = kClientWidth,
    .clientHeight = kClientHeight,
    .titleLegend = 804,
    .tabLegends = {1283, 1284, 387, 448},
    .tabCaptions = {
        {{"Label3", 1288}},
        {{"Label5", 1287}, {"Label2", 857}, {"Label1", 1286}, {"Label6", 1285}},
        {{"Frame3", 831}, {"Frame7(0)", 321}, {"Label11(0)", 722}, {"Label4(0)", 861}},
        {{"Frame4", 829}, {"Frame7(2)", 321}, {"Label11(2)", 722}, {"Label4(2)", 861}},
    },
    .reloadsInstallIni = true,
    .group = store::Group::VarTosk,
    // In the order OK writes them; the fields are also loaded in this order. The fields of the
    // sketches have no label: messages name them by what they measure.
    .settings = {
        page::field("Text1", "ep_poly_tosk", ValueForm::Bare, Check::Number, Value::fromDecimal(1.5), ") ;Epaisseur de la ligne de définition des éléments"),
        page::field("Text2", "tosk_color_barre", ValueForm::Bare, Check::Color, n(3), ") ;Couleur de la barre d'armature"),
        page::field("Text3", "tosk_tl_sup", ValueForm::Quoted, Check::DefaultText, Value::fromText("Cache"), ") ;Type de ligne nappe sup"),
        page::field("Text4", "tosk_color_champ", ValueForm::Bare, Check::Color, n(7), ") ;Couleur du champ"),
        page::field("Text5", "tosk_color_recou", ValueForm::Bare, Check::Color, n(1), ") ;Couleur des zones de recouvrements"),
        page::field("Text6", "xm_ep_bfl", ValueForm::Bare, Check::Number, n(0), ") ;Epaisseur de la marque de la fléche").lsp("x_ep_bfl").seenAs("épaisseur de la marque", "mark thickness"),
        page::field("Text7", "xm_la_fl", ValueForm::Bare, Check::Number, n(4), ") ;Largeur de la fléche").lsp("x_la_fl").seenAs("largeur de la flèche", "arrow width"),
        page::field("Text8", "xm_la_bfl", ValueForm::Bare, Check::Number, n(6), ") ;Largeur de la marque d'arrêt").lsp("x_la_bfl").seenAs("largeur de la marque", "mark width"),
        page::field("Text9", "xm_lg_fl", ValueForm::Bare, Check::Number, n(6), ") ;Longueur de la fléche").lsp("x_lg_fl").seenAs("longueur de la flèche", "arrow length"),
        page::field("Text10", "xm_color_fl", ValueForm::Bare, Check::Color, n(3), ") ;Couleur de la fléche").lsp("x_color_fl"),
        page::field("Text11", "xm_la_ac", ValueForm::Bare, Check::Number, n(6), ") ;Largeur de l'attache").lsp("x_la_ac").seenAs("largeur de l'attache", "hook width"),
        page::field("Text12", "xm_color_ac", ValueForm::Bare, Check::Color, n(6), ") ;Couleur de l'attache").lsp("x_color_ac"),
        page::choice("xm_typ_fl", ValueForm::Member, Show::Number, {
            {"Image1", "1", ") ;Style de la fléche des champ - < ouverte avec marque", arrow(1)},
            {"Image2", "2", ") ;Style de la fléche des champ - < fermée avec marque", arrow(2)},
            {"Image3", "3", ") ;Style de la fléche des champ - < pleine avec marque", arrow(3)},
            {"Image4", "4", ") ;Style de la fléche des champ - < ouverte sans marque", arrow(4)},
            {"Image5", "5", ") ;Style de la fléche des champ - < fermée sans marque", arrow(5)},
            {"Image6", "6", ") ;Style de la fléche des champ - < pleine sans marque", arrow(6)}}).lsp("x_typ_fl"),
        page::choice("xm_typ_ac", ValueForm::Member, Show::Number, {
            {"Image7", "1", ") ;Style d'accrochage - croix", {"Line5(2)", "Line5(3)"}},
            {"Image8", "2", ") ;Style d'accrochage - rond vide", {"Shape1"}},
            {"Image9", "3", ") ;Style d'accrochage - rond plein", {"Shape2"}}}).lsp("x_typ_ac"),
    },
    .save = page::SaveFile{"\\VAR_TOSK.LSP", "Var_Tosk"},
    // The linetype field gives back "Cache" when emptied, though a missing key loads as "CACHE".
    .ownDefaults = {"tosk_tl_sup"},
};
// clang-format on

} // namespace

const page::PageSpec& toskSpec()
{
    return kSpec;
}

CToskForm::CToskForm() : page::SettingsPage(kSpec, toskDesign())
{
    allowResizing();
}

} // namespace tosk

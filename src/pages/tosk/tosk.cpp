/*
 * Describes the Tosk settings page as data: one table gives its captions, its rows and its save
 * file, and the form class hands that table and the design to SettingsPage, which does the
 * loading, checking and saving. The control names here must match those in toskDesign(), since
 * they are looked up by name at run time.
 */
#include "pages/tosk/tosk.h"

#include "pages/template/pickers.h"
#include "pages/tosk/tosk_design.h"

namespace tosk {
namespace {

using page::Check;
using page::CodeWritten;
using page::Written;
using store::Value;

using namespace page::defaults;

// clang-format off
page::PageSpec makeSpec()
{
    // Parts not listed keep PageSpec's defaults, so the frame buttons have their usual names and
    // the section is read afresh on load. Captions go by tab number: tab 2 is titled with legend
    // 387 and captions Frame3 with 831. In a row, lsp() changes only the LSP name: Text6 is kept
    // under the key xm_ep_bfl but written to the LSP file as x_ep_bfl, while Text1 uses
    // ep_poly_tosk for both. Text3's own default serves an emptied field only; an empty stored
    // text is still shown empty.
    return {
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
            page::field("Text1", "ep_poly_tosk", Written::Bare, Check::Number, ") ;Epaisseur de la ligne de définition des éléments"),
            page::field("Text2", "tosk_color_barre", Written::Bare, Check::Color, ") ;Couleur de la barre d'armature"),
            // The linetype field gives back "Cache" when emptied, though a missing key loads as "CACHE".
            page::field("Text3", "tosk_tl_sup", Written::Quoted, Check::DefaultText, ") ;Type de ligne nappe sup").withOwnDefault(Value::fromText("Cache")),
            page::field("Text4", "tosk_color_champ", Written::Bare, Check::Color, ") ;Couleur du champ"),
            page::field("Text5", "tosk_color_recou", Written::Bare, Check::Color, ") ;Couleur des zones de recouvrements"),
            page::field("Text6", "xm_ep_bfl", Written::Bare, Check::Number, ") ;Epaisseur de la marque de la fléche").lsp("x_ep_bfl").seenAs("épaisseur de la marque", "mark thickness"),
            page::field("Text7", "xm_la_fl", Written::Bare, Check::Number, ") ;Largeur de la fléche").lsp("x_la_fl").seenAs("largeur de la flèche", "arrow width"),
            page::field("Text8", "xm_la_bfl", Written::Bare, Check::Number, ") ;Largeur de la marque d'arrêt").lsp("x_la_bfl").seenAs("largeur de la marque", "mark width"),
            page::field("Text9", "xm_lg_fl", Written::Bare, Check::Number, ") ;Longueur de la fléche").lsp("x_lg_fl").seenAs("longueur de la flèche", "arrow length"),
            page::field("Text10", "xm_color_fl", Written::Bare, Check::Color, ") ;Couleur de la fléche").lsp("x_color_fl"),
            page::field("Text11", "xm_la_ac", Written::Bare, Check::Number, ") ;Largeur de l'attache").lsp("x_la_ac").seenAs("largeur de l'attache", "hook width"),
            page::field("Text12", "xm_color_ac", Written::Bare, Check::Color, ") ;Couleur de l'attache").lsp("x_color_ac"),
            page::arrowStyle("xm_typ_fl", {"Image1", "Image2", "Image3", "Image4", "Image5", "Image6"},
                             {.fill = {"Line1(0)", "Line1(1)", "Line1(2)", "Line1(3)", "Line1(4)", "Line1(5)"},
                              .closing = {"Line6(0)"},
                              .mark = {"Line6(10)", "Line7(12)", "Line7(13)", "Line7(14)", "Line7(15)", "Line7(16)", "Line7(23)", "Text6", "Text8"}}).lsp("x_typ_fl"),
            page::hookStyle("xm_typ_ac", {"Image7", "Image8", "Image9"}, {{"Line5(2)", "Line5(3)"}, {"Shape1"}, {"Shape2"}}).lsp("x_typ_ac"),
        },
        .save = page::SaveFile{"\\VAR_TOSK.LSP", "Var_Tosk"},
    };
}
// clang-format on

} // namespace

const page::PageSpec& toskSpec()
{
    // Built on the first call and kept until the program ends. The page holds a reference to this
    // object and to its rows, so returning a fresh table by value would leave them dangling.
    static const page::PageSpec spec = makeSpec();
    return spec;
}

// The spec is shared by every form made, while toskDesign() builds a new design for each one.
CToskForm::CToskForm() : page::SettingsPage(toskSpec(), toskDesign())
{
    allowResizing();
}

} // namespace tosk

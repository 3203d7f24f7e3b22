/*
 * Describes the steel-section settings page as data: a table ties each text box or check box to
 * its key, its check and the comment that closes its LSP line. The table is built once and handed,
 * together with the control layout from metalDesign(), to the shared SettingsPage base. Controls
 * are named by plain strings in both places, so a rename must be made in both; the compiler won't
 * catch a mismatch.
 */
#include "pages/metal/metal.h"


#include "pages/metal/metal_design.h"

namespace metal {
namespace {

using page::Check;
using page::BoxShows;
using page::CodeWritten;
using page::Written;

using namespace page::defaults;

// clang-format off
page::PageSpec makeSpec()
{
    // Designated initialisers must follow the order in which PageSpec declares its members. The
    // text boxes run in steps of four per kind of line: the axes take Text2 for the layer, Text6
    // for the colour and Text10 for the line type. Names are written quoted, colours bare.
    return {
        .window = shell::Window::Metal,
        .objectName = "CMetalForm",
        .title = "Métal", // kept: the load step gives the window no legend
        .clientWidth = 5880,
        .clientHeight = 3135,
        .tabLegends = {715},
        .tabCaptions = {
            {{"Label1(1)", 1924}, {"Label1(0)", 717}, {"Label1(2)", 1421}, {"Label1(3)", 1420}, {"Frame1(1)", 1419},
             {"Frame1(2)", 785}, {"Frame1(0)", 1047}, {"Check1", 1418}},
        },
        .reloadsInstallIni = true,
        .group = store::Group::VarMetal,
        // In the order OK writes them.
        .settings = {
            // One single layer needs no layer names for the axes, seen and hidden lines: their
            // boxes hide, keeping their texts, which OK still saves.
            page::checkBox("xm_typ_layer", "Check1", BoxShows::NonZero, ") ;Type de dessin du métal - une couche unique", ") ;Type de dessin du métal - une couche par élément",
                           {.unchecked = {"Text2", "Text3", "Text4"}}),
            page::field("Text1", "xm_lay_metal", Written::Quoted, Check::DefaultText, ") ;Nom de la couche du profilé"),
            page::field("Text2", "xm_lay_axes", Written::Quoted, Check::DefaultText, ") ;Nom de la couche de l'axe"),
            page::field("Text3", "xm_lay_vu", Written::Quoted, Check::DefaultText, ") ;Nom de la couche des traits vus"),
            page::field("Text4", "xm_lay_cach", Written::Quoted, Check::DefaultText, ") ;Nom de la couche des traits cachés"),
            page::field("Text5", "xm_co_metal", Written::Bare, Check::NumberNoPoint, ") ;Couleur de la couche du profilé"),
            page::field("Text6", "xm_co_axes", Written::Bare, Check::NumberNoPoint, ") ;Couleur de la couche de l'axe"),
            page::field("Text7", "xm_co_vu", Written::Bare, Check::NumberNoPoint, ") ;Couleur de la couche des traits vus"),
            page::field("Text8", "xm_co_cach", Written::Bare, Check::NumberNoPoint, ") ;Couleur de la couche des traits cachés"),
            page::field("Text9", "xm_tl_metal", Written::Quoted, Check::DefaultText, ") ;Type de ligne de la couche du profilé"),
            page::field("Text10", "xm_tl_axes", Written::Quoted, Check::DefaultText, ") ;Type de ligne de la couche de l'axe"),
            page::field("Text11", "xm_tl_vu", Written::Quoted, Check::DefaultText, ") ;Type de ligne de la couche des traits vus"),
            page::field("Text12", "xm_tl_cach", Written::Quoted, Check::DefaultText, ") ;Type de ligne de la couche des traits cachés"),
        },
        .save = page::SaveFile{"\\VAR_MET.LSP", "Var_Metal"},
    };
}
// clang-format on

} // namespace

// Returns the same object on each call, so a caller can hold the reference instead of copying the
// table.
const page::PageSpec& metalSpec()
{
    // Built on the first call rather than at program start, so it doesn't depend on the order in
    // which other files' globals are initialised.
    static const page::PageSpec spec = makeSpec();
    return spec;
}

// Each window gets a newly built design but shares the one spec.
CMetalForm::CMetalForm() : page::SettingsPage(metalSpec(), metalDesign())
{
}

} // namespace metal

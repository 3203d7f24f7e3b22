#include "pages/mesh/treillis.h"

#include "pages/mesh/treillis_design.h"

namespace mesh {
namespace {

using page::Check;
using page::BoxShows;
using page::Match;
using page::CodeWritten;
using page::Written;

using namespace page::defaults;

// clang-format off
// The mesh makes, in the order OK tests them. They lie outside the window: only a stored
// code selects one.
const std::vector<page::Member> kMakes{
    {"Option1", "1", ") ;Utilise le type Artec plus"},
    {"Option8", "5", ") ;Utilise le type Artec 500"},
    {"Option9", "6", ") ;Utilise le type Topar-M"},
    {"Option2", "0", ") ;Utilise le type Artec standard"},
    {"Option10", "7", ") ;Utilise le type ATM"},
    {"Option5", "2", ") ;Utilise le type Forwa"},
    {"Option6", "3", ") ;Utilise le type Bimatte"},
    {"Option7", "4", ") ;Utilise le type Static"},
};
// clang-format on

bool makeChosen(const forms::Form& form)
{
    for (const page::Member& make : kMakes)
        if (page::isChosen(form, QLatin1String(make.control)))
            return true;
    return false;
}

// The make and the version share ch_artec, and var.ini keeps one code. A make's code opens
// the page again with that make and "Treillis standard", as the design selects it; so it is
// kept when that is the version chosen. Otherwise the version's code is kept: a make's code
// would bring back the standard version in place of the one the user chose.
bool versionKeptInIni(const forms::Form& form)
{
    return !makeChosen(form) || !page::isChosen(form, QStringLiteral("Option11"));
}

// clang-format off
page::PageSpec makeSpec()
{
    return {
        .window = shell::Window::Treillis,
        .objectName = "CTreillisForm",
        .title = "Treillis",
        .clientWidth = 4560,
        .clientHeight = 3120,
        .titleLegend = 688,
        .tabLegends = {809, 968, 388, 315},
        .tabCaptions = {
            {{"Cadre2", 457}, {"Label1(0)", 854}, {"Label1(1)", 853}, {"Etiquette5", 862}},
            {{"Etiquette1", 977}, {"Etiquette3", 978}},
            // The makes are captioned although they lie outside the window.
            {{"Option8", 975}, {"Option1", 970}, {"Option2", 971}, {"Option10", 1971}, {"Option7", 974}, {"Option9", 969},
             {"Option6", 851}, {"Option5", 972}, {"Option11", 2149}, {"Option12", 2150}},
            {{"Frame1", 420}, {"Option4", 822}, {"Option3", 823}, {"Check1", 976}},
        },
        .reloadsInstallIni = true,
        .group = store::Group::VarTreil,
        // In the order OK writes them.
        .settings = {
            page::choice("choi_mod_tnum", CodeWritten::Bare, Match::Number, {{"Image1", "0", ") ;Orientation du numéro de la pastille - Normale"}, {"Image2", "1", ") ;Orientation du numéro de la pastille - Horizontale"}}).orElse("Image2"),
            page::field("Text1", "rec_min_trans", Written::Bare, Check::Number, ") ;Recouvrement minimum entre plaques transversalement"),
            page::field("Text2", "rec_min_long", Written::Bare, Check::Number, ") ;Recouvrement minimum entre plaques longitudinalement").seenAs("recouvrement longitudinal", "longitudinal overlap"),
            page::field("Text3", "fact_ins_tpast", Written::Bare, Check::Number, ") ;Facteur d'insertion du bloc de la pastille"),
            // A code of neither group selects nothing: no make, and the version as designed.
            page::choice("ch_artec", CodeWritten::Bare, Match::Exact, kMakes),
            page::choice("ch_artec", CodeWritten::Bare, Match::Exact, {{"Option11", "8", ") ;Utilise le type Artec 500"}, {"Option12", "9", ") ;Utilise les anciennes versions"}}).iniOnlyWhen(versionKeptInIni),
            page::choice("layere", CodeWritten::Quoted, Match::NoCase, {{"Option3", "Inf", ") ;Nappe de treillis choisie pour le pose des plaques"}, {"Option4", "Sup", ") ;Nappe de treillis choisie pour le pose des plaques"}}).orElse("Option4"),
            page::checkBox("cotat_tr", "Check1", BoxShows::NonZero, ") ;Cotation entre plaque - Active", ") ;Cotation entre plaque - Inactive"),
        },
        .save = page::SaveFile{"\\VAR_TREI.LSP", "Var_Treil"},
    };
}
// clang-format on

} // namespace

const page::PageSpec& treillisSpec()
{
    static const page::PageSpec spec = makeSpec();
    return spec;
}

CTreillisForm::CTreillisForm() : page::SettingsPage(treillisSpec(), treillisDesign())
{
}

} // namespace mesh

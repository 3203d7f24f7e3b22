#include "pages/prefa_ripa/prefa_ripa.h"


#include "pages/prefa_ripa/prefa_ripa_design.h"
#include "pages/template/pickers.h"

namespace prefa_ripa {
namespace {

using page::Check;
using page::Match;
using page::CodeWritten;
using page::Written;

using namespace page::defaults;

// The plan name an empty field shows and receives.
const char* const kPlanName = "Prefa_";

// The keys of the settings both pages hold: the same controls, comments and order, each
// page with its own names.
struct SharedKeys {
    const char* insertion;     // Text8
    const char* arrowStyle;    // Image3 to Image8
    const char* arrowLength;   // Text4
    const char* arrowWidth;    // Text2
    const char* markWidth;     // Text3
    const char* markThickness; // Text1
    const char* arrowColour;   // Text5
    const char* joinStyle;     // Image9 to Image11
    const char* joinColour;    // Text7
    const char* joinWidth;     // Text6
    const char* comments;      // LstModif1
};

const SharedKeys kPrefaKeys{"fact_ins_past_f", "xf_typ_fl", "xf_lg_fl", "xf_la_fl", "xf_la_bfl", "xf_ep_bfl",
                            "xf_color_fl", "xf_typ_ra", "xf_color_ra", "xf_la_ra", "lst_comm_f"};
const SharedKeys kRipaKeys{"fact_ins_past_r", "xr_typ_fl", "xr_lg_fl", "xr_la_fl", "xr_la_bfl", "xr_ep_bfl",
                           "xr_color_fl", "xr_typ_ra", "xr_color_ra", "xr_la_ra", "lst_comm_r"};

// clang-format off
// The bubble's insertion factor and the arrow, in the order OK writes them.
page::Settings insertionAndArrow(const SharedKeys& keys)
{
    return {
        page::field("Text8", keys.insertion, Written::Bare, Check::Number, ") ;Facteur d'insertion du bloc de la pastille"),
        page::arrowStyle(keys.arrowStyle, {"Image3", "Image4", "Image5", "Image6", "Image7", "Image8"},
                         {.fill = {"Line1(0)", "Line1(1)", "Line1(2)", "Line1(3)", "Line1(4)", "Line1(5)"},
                          .closing = {"Line6(0)"},
                          .mark = {"Line6(1)", "Line7(2)", "Line7(7)", "Line7(8)", "Line7(9)", "Line7(19)", "Line7(20)", "Text1", "Text3"}}),
        page::field("Text4", keys.arrowLength, Written::Bare, Check::Number, ") ;Longueur de la fléche").seenAs("longueur de la flèche", "arrow length"),
        page::field("Text2", keys.arrowWidth, Written::Bare, Check::Number, ") ;Largeur de la fléche").seenAs("largeur de la flèche", "arrow width"),
        page::field("Text3", keys.markWidth, Written::Bare, Check::Number, ") ;Largeur de la marque fléche").seenAs("largeur de la marque", "mark width"),
        page::field("Text1", keys.markThickness, Written::Bare, Check::Number, ") ;Epaisseur de la marque fléche").seenAs("épaisseur de la marque", "mark thickness"),
        page::field("Text5", keys.arrowColour, Written::Bare, Check::NumberNoPoint, ") ;Couleur de la fléche"),
    };
}

// The join at the bubble outlet and the comment list, in the order OK writes them. The
// empty circle is Shape2 and the solid one Shape1.
page::Settings joinAndComments(const SharedKeys& keys)
{
    return {
        page::joinStyle(keys.joinStyle, {"Image9", "Image10", "Image11"}, {{"Line5(2)", "Line5(3)"}, {"Shape2"}, {"Shape1"}}),
        page::field("Text7", keys.joinColour, Written::Bare, Check::NumberNoPoint, ") ;Couleur du raccord de la sortie des pastilles"),
        page::field("Text6", keys.joinWidth, Written::Bare, Check::Number, ") ;Largeur du raccord de la sortie des pastilles").seenAs("largeur du raccord", "join width"),
        page::list(keys.comments, "LstModif1", ";Liste des commantaires proposés").seenAs("liste des commentaires proposés", "list of proposed comments"),
    };
}
// clang-format on

template <class Row>
std::vector<Row> joined(std::initializer_list<std::vector<Row>> parts)
{
    std::vector<Row> all;
    for (const std::vector<Row>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The tab captions both pages share.
const std::vector<page::Caption> kArrowTab{{"Frame7(0)", 321}, {"Label11(2)", 722}, {"Frame1", 831}, {"Label4(0)", 861}};
const std::vector<page::Caption> kJoinTab{{"Frame7(1)", 321}, {"Label11(0)", 722}, {"Frame2", 828}, {"Label4(3)", 861}};
const std::vector<page::Caption> kCommentTab{{"Frame3", 367}, {"Commande2", 671}, {"Commande1", 838}, {"Etiquette5", 862}};

// What both pages are beyond their own tables: the four tabs, a fresh read of pelvor.ini,
// the comment list's buttons.
page::PageSpec sisterPage(page::PageSpec spec)
{
    spec.tabLegends = {715, 387, 808, 809};
    spec.reloadsInstallIni = true;
    spec.lists = {{"LstModif1", "Commande2", "Commande1"}};
    return spec;
}

// clang-format off
page::PageSpec makePrefaSpec()
{
    return sisterPage({
        .window = shell::Window::Prefa,
        .objectName = "CPrefaForm",
        .title = "Armature préfabriquée",
        .clientWidth = 4920,
        .clientHeight = 3255,
        .tabCaptions = {
            {{"Frame4", 1954}, {"Option2", 1972}, {"Option3", 1973}, {"Option4", 1974}, {"Label2", 1953}, {"Label3", 656}},
            kArrowTab,
            kJoinTab,
            joined({kCommentTab, {{"Cadre3", 295}, {"Label9", 854}, {"Label10", 853}}}),
        },
        .group = store::Group::VarPrefa,
        .settings = joined({
            {
                page::choice("ch_prefa", CodeWritten::Quoted, Match::Exact, {
                    {"Option2", "EGCOTEC", ") ;Utilise la marque EGCOTEC"},
                    {"Option3", "EBEA", ") ;Utilise la marque EBEA"},
                    {"Option4", "COMAX", ") ;Utilise la marque COMAX"}}),
                page::choice("choi_mod_num_f", CodeWritten::Bare, Match::Number, {
                    {"Image16", "0", ") ;Orientation du numéro de la pastille - Normale"},
                    {"Image17", "1", ") ;Orientation du numéro de la pastille - Verticale"}}).orElse("Image17"),
            },
            insertionAndArrow(kPrefaKeys),
            // An emptied block colour becomes 1 where a missing key loads as 2; an emptied plan
            // name becomes the name a missing key shows.
            {
                page::field("Text9", "xf_color_bl", Written::Bare, Check::Number, ") ;Couleur du bloc").withOwnDefault(n(1)),
                page::field("Text10", "xf_lay_prefa", Written::Quoted, Check::DefaultText, ") ;Plan a utilisé pour la pose des préfabriqués").withOwnDefault(t(kPlanName), page::WhenStoredEmpty::ShowDefault),
            },
            joinAndComments(kPrefaKeys),
        }),
        .save = page::SaveFile{"\\Var_prefa.lsp", "Var_Prefa"},
        .unsaved = {{"bloc_ty_pf", "the Fi-Ripa block type of the prefabricated elements: no control shows it"}},
    });
}

page::PageSpec makeRipaSpec()
{
    return sisterPage({
        .window = shell::Window::Ripa,
        .objectName = "CRipaForm",
        .title = "Fi-Ripa",
        .clientWidth = 4905,
        .clientHeight = 3240,
        .titleLegend = 714,
        .tabCaptions = {
            {{"Label1", 1430}, {"Label4(1)", 861}},
            kArrowTab,
            kJoinTab,
            kCommentTab,
        },
        .group = store::Group::VarRipa,
        .settings = joined({
            {
                page::choice("bloc_ty_ri", CodeWritten::Quoted, Match::Exact, {
                    {"Image1", "RIPAD", ") ;Style de Fi-ripa - bloc dalle"},
                    {"Image2", "RIPAA", ") ;Style de Fi-ripa - bloc attente"}}).orElse("Image2"),
            },
            insertionAndArrow(kRipaKeys),
            // The block colour is shown, not editable, and written back.
            {page::text("Text9", "xr_color_bl", Written::Bare, ") ;Couleur du bloc")},
            joinAndComments(kRipaKeys),
        }),
        .save = page::SaveFile{"\\VAR_RIPA.LSP", "Var_Ripa"},
    });
}
// clang-format on

} // namespace

const page::PageSpec& prefaSpec()
{
    static const page::PageSpec spec = makePrefaSpec();
    return spec;
}

const page::PageSpec& ripaSpec()
{
    static const page::PageSpec spec = makeRipaSpec();
    return spec;
}

CPrefaForm::CPrefaForm() : page::SettingsPage(prefaSpec(), prefaDesign())
{
}

CRipaForm::CRipaForm() : page::SettingsPage(ripaSpec(), ripaDesign())
{
}

} // namespace prefa_ripa

/*
 * Ties each page's window to the functions that describe, lay out and create it, in one constant
 * table that the rest of the program reads through a span. Start-up walks the rows twice: once to
 * register each factory and any icon, and once to match the command-line word. That match is exact
 * and the first hit wins, so words must stay distinct: "VArm" selects the first row, "varm" none.
 * A row with a null word is still registered but is skipped by the word search.
 */
#include "app/pagetable.h"

#include "pages/auxiliary/auxiliary.h"
#include "pages/auxiliary/auxiliary_design.h"
#include "pages/general/general.h"
#include "pages/general/general_design.h"
#include "pages/mesh/treillis.h"
#include "pages/mesh/treillis_design.h"
#include "pages/metal/metal.h"
#include "pages/metal/metal_design.h"
#include "pages/prefa_ripa/prefa_ripa.h"
#include "pages/prefa_ripa/prefa_ripa_design.h"
#include "pages/reinforcement/armature.h"
#include "pages/reinforcement/armature_design.h"
#include "pages/tosk/tosk.h"
#include "pages/tosk/tosk_design.h"

namespace app {
namespace {

// Gives each page class a plain function with the signature the table's make field needs, since a
// constructor's address cannot be taken. Naming an instance in a row builds nothing; the page is
// created only when the pointer is called.
template <class Page> forms::Form* make()
{
    // Page must derive from forms::Form and be constructible without arguments, or the row fails
    // to compile. Each call hands the caller a separate object through a raw pointer.
    return new Page;
}

using shell::Window;

// clang-format off
const PageEntry kPages[] = {
    {Window::Armature,  "reinforcement",           "VArm",   reinforcement::armatureSpec, reinforcement::armatureDesign, make<reinforcement::CArmatureForm>, ":/icons/armature.svg"},
    {Window::General,   "general",                 "VGene",  general::generalSpec,        general::generalDesign,        make<general::CGeneralForm>,        ":/icons/general.svg"},
    {Window::Metal,     "metal",                   "VMetal", metal::metalSpec,            metal::metalDesign,            make<metal::CMetalForm>,            ":/icons/metal.svg"},
    {Window::Ripa,      "Fi-Ripa",                 "VRipa",  prefa_ripa::ripaSpec,        prefa_ripa::ripaDesign,        make<prefa_ripa::CRipaForm>},
    {Window::Prefa,     "prefabricated",           "VPrefa", prefa_ripa::prefaSpec,       prefa_ripa::prefaDesign,       make<prefa_ripa::CPrefaForm>},
    {Window::Treillis,  "mesh",                    "VTreil", mesh::treillisSpec,          mesh::treillisDesign,          make<mesh::CTreillisForm>,          ":/icons/treillis.svg"},
    {Window::Tosk,      "tosk",                    "VTosk",  tosk::toskSpec,              tosk::toskDesign,              make<tosk::CToskForm>,              ":/icons/tosk.svg"},
    {Window::ArmAuto,   "automatic reinforcement", nullptr,  auxiliary::armAutoSpec,      auxiliary::armAutoDesign,      make<auxiliary::CArmAutoForm>},
    {Window::ListeFers, "bar-list templates",      nullptr,  auxiliary::listeFersSpec,    auxiliary::listeFersDesign,    make<auxiliary::CListeFersForm>},
    {Window::Coffrage,  "formwork",                nullptr,  auxiliary::coffrageSpec,     auxiliary::coffrageDesign,     make<auxiliary::CCoffrageForm>,     ":/icons/coffrage.svg"},
};
// clang-format on

} // namespace

// The span refers to the static table without copying it, so it and references to its rows stay
// valid while the program runs.
std::span<const PageEntry> pages()
{
    // The length comes from the array's type, so an added row is counted without a change here.
    return kPages;
}

} // namespace app

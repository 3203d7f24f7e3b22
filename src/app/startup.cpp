#include "app/startup.h"

#include <array>

#include "app/about.h"
#include "app/menu.h"
#include "shell/windows.h"
#include "legends/legends.h"
#include "pages/auxiliary/auxiliary.h"
#include "pages/general/general.h"
#include "pages/mesh/treillis.h"
#include "pages/metal/metal.h"
#include "pages/prefa_ripa/prefa_ripa.h"
#include "pages/reinforcement/armature.h"
#include "pages/tosk/tosk.h"
#include "store/installinfo.h"
#include "store/loaders.h"
#include "store/settingsstore.h"

namespace app {

using namespace shell;
namespace {

struct Keyword {
    const char* word;
    Window window;
};

// Compared in this order; the first match wins.
constexpr std::array<Keyword, 8> kKeywords{{
    {"VArm", Window::Armature},
    {"VGene", Window::General},
    {"VMetal", Window::Metal},
    {"VRipa", Window::Ripa},
    {"VPrefa", Window::Prefa},
    {"VTreil", Window::Treillis},
    {"VTosk", Window::Tosk},
    {"VAbout", Window::About},
}};

struct WindowIcon {
    Window window;
    const char* picture;
};

// The windows designed with an icon of their own.
constexpr std::array<WindowIcon, 6> kIcons{{
    {Window::Armature, ":/icons/armature.svg"},
    {Window::General, ":/icons/general.svg"},
    {Window::Metal, ":/icons/metal.svg"},
    {Window::Treillis, ":/icons/treillis.svg"},
    {Window::Tosk, ":/icons/tosk.svg"},
    {Window::Coffrage, ":/icons/coffrage.svg"},
}};

Window windowFor(const QStringList& arguments)
{
    // The command line is one word or nothing: a second argument is extra text, which
    // matches no keyword.
    if (arguments.size() != 1)
        return Window::Menu;
    for (const Keyword& keyword : kKeywords)
        if (arguments.constFirst() == QLatin1String(keyword.word))
            return isAvailable(keyword.window) ? keyword.window : Window::Menu;
    return Window::Menu;
}

} // namespace

void registerWindows()
{
    registerWindow(Window::Menu, [] { return new CChoixForm; });
    registerWindow(Window::About, [] { return new CAboutForm; });
    registerWindow(Window::Armature, [] { return new reinforcement::CArmatureForm; });
    registerWindow(Window::General, [] { return new general::CGeneralForm; });
    registerWindow(Window::Metal, [] { return new metal::CMetalForm; });
    registerWindow(Window::Treillis, [] { return new mesh::CTreillisForm; });
    registerWindow(Window::Ripa, [] { return new prefa_ripa::CRipaForm; });
    registerWindow(Window::Prefa, [] { return new prefa_ripa::CPrefaForm; });
    registerWindow(Window::Tosk, [] { return new tosk::CToskForm; });
    registerWindow(Window::ArmAuto, [] { return new auxiliary::CArmAutoForm; });
    registerWindow(Window::ListeFers, [] { return new auxiliary::CListeFersForm; });
    registerWindow(Window::Coffrage, [] { return new auxiliary::CCoffrageForm; });
    for (const WindowIcon& icon : kIcons)
        registerIcon(icon.window, QLatin1String(icon.picture));
}

void Main(const QStringList& arguments)
{
    store::LoadInstallIni();
    store::LoadVarGene();
    legends::LoadLegends(store::settings().text(store::Group::InstallInfo, store::key::InstallDir)
                         + QStringLiteral("\\Lang\\"));
    showWindow(windowFor(arguments));
}

} // namespace app

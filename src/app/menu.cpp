/*
 * Builds a menu window whose buttons open pages, and drives it from tables keyed by control name.
 * The design creates the controls, the constructor goes through the button tables to connect the
 * clicks, and load() later puts the legends' texts over the designed captions. A name in a table
 * has to match the design's exactly, as it is the only link between them.
 */
#include "app/menu.h"

#include <QPushButton>

#include "shell/windows.h"
#include "legends/legends.h"

namespace app {

using namespace shell;
namespace {

using forms::Control;
using forms::Kind;

// The Tab order, as designed: the first control holds the focus when the window opens.
const char* const kFocusOrder[] = {
    "CmdChoixGeneral", "CmdChoixArm", "CmdChoixTreil", "CmdChoixPrefa", "CmdChoixMetal",
    "CmdChoixTosk", "CmdChoixAbout", "CmdChoixQuitter", "Frame1", "CmdChoixAxe",
    "CmdChoixCoupeParam", "CmdChoixMarque", "CmdChoixNiveaux", "CmdChoixOmbre", "CmdChoixCof",
    "Command1", "CmdChoixArmAuto", "CmdChoixRipa",
};

// The window is 4425 by 3210 units, and several controls lie beyond it: Frame1 starts at x = 5160,
// and CmdChoixTosk at y = 4320. They exist and can be looked up by name, but are out of view.
// Buttons that name Frame1 as their parent are placed relative to the frame: CmdChoixAxe ends at
// 120 + 975 = 1095, inside its width of 1215.
forms::Design menuDesign()
{
    // clang-format off
    forms::Design design{
        Control(Kind::Image, "Image1", "", "", 120, 120, 4155, 915).picture(":/banner.svg").border(),
        Control(Kind::Button, "CmdChoixGeneral", "", "Général", 120, 1200, 975, 375),
        Control(Kind::Button, "CmdChoixArm", "", "Armature", 1200, 1200, 975, 375),
        Control(Kind::Button, "CmdChoixTreil", "", "Treillis", 1200, 2280, 2055, 375),
        Control(Kind::Button, "CmdChoixPrefa", "", "Armature préfabriquées", 1200, 1680, 2055, 495),
        Control(Kind::Button, "CmdChoixMetal", "", "Métal", 2280, 1200, 975, 375),
        Control(Kind::Button, "CmdChoixTosk", "", "Tosk", 3000, 4320, 975, 375),
        Control(Kind::Button, "CmdChoixAbout", "", "A propos", 2280, 2760, 975, 375),
        Control(Kind::Button, "CmdChoixQuitter", "", "Quitter", 3360, 2760, 975, 375).cancel(),
        Control(Kind::Frame, "Frame1", "", "Coffrage", 5160, 240, 1215, 2895),
        Control(Kind::Button, "CmdChoixAxe", "Frame1", "Axe", 120, 1200, 975, 375),
        Control(Kind::Button, "CmdChoixCoupeParam", "Frame1", "Coupes paramètes", 120, 2280, 975, 495),
        Control(Kind::Button, "CmdChoixMarque", "Frame1", "Marquage de coupes", 120, 1680, 975, 495),
        Control(Kind::Button, "CmdChoixNiveaux", "Frame1", "Niveaux", 120, 240, 975, 375),
        Control(Kind::Button, "CmdChoixOmbre", "Frame1", "Ombrage", 120, 720, 975, 375),
        Control(Kind::Button, "CmdChoixCof", "", "Coffrage", 5400, 3840, 975, 375).disabled(),
        Control(Kind::Button, "Command1", "", "Liste de fers", 4320, 3360, 2055, 375),
        Control(Kind::Button, "CmdChoixArmAuto", "", "Armature automatique", 3015, 3840, 2295, 345),
        Control(Kind::Button, "CmdChoixRipa", "", "Fi-Ripa", 120, 2280, 975, 375),
    };
    // clang-format on
    forms::setFocusOrder(design, kFocusOrder);
    return design;
}

// Pairs a button with the number of the legend that becomes its text. A button without a row, such
// as Command1 or CmdChoixArmAuto, keeps the caption written in the design.
struct Caption {
    const char* control;
    int legend;
};

// In the order the menu asks for them.
const Caption kCaptions[] = {
    {"CmdChoixGeneral", 715}, {"CmdChoixArm", 453},   {"CmdChoixPrefa", 1934},
    {"CmdChoixTreil", 688},   {"CmdChoixRipa", 714},  {"CmdChoixMetal", 711},
    {"CmdChoixTosk", 804},    {"CmdChoixAbout", 713}, {"CmdChoixQuitter", 712},
};

struct PageButton {
    const char* control;
    Window page;
};

// One click handler is made per row, so a new page button needs a design entry and a row here.
// CmdChoixAbout and CmdChoixQuitter are connected separately because they do not go through
// OpenPage(). CmdChoixCof has a row but is disabled in the design, and a disabled button emits no
// click from the user.
const PageButton kPageButtons[] = {
    {"CmdChoixGeneral", Window::General}, {"CmdChoixArm", Window::Armature},
    {"CmdChoixTreil", Window::Treillis},  {"CmdChoixPrefa", Window::Prefa},
    {"CmdChoixMetal", Window::Metal},     {"CmdChoixTosk", Window::Tosk},
    {"CmdChoixCof", Window::Coffrage},    {"Command1", Window::ListeFers},
    {"CmdChoixArmAuto", Window::ArmAuto}, {"CmdChoixRipa", Window::Ripa},
};

// The formwork topics have no window in this program: their buttons only close the menu.
const char* const kFormworkButtons[] = {"CmdChoixAxe", "CmdChoixCoupeParam", "CmdChoixMarque",
                                        "CmdChoixNiveaux", "CmdChoixOmbre"};

} // namespace

CChoixForm::CChoixForm() : forms::Form(QStringLiteral("Pelvor"), 4425, 3210, menuDesign())
{
    setObjectName(QStringLiteral("CChoixForm"));
    for (const PageButton& button : kPageButtons) {
        // Copied so that each handler holds its own page value, independent of the loop variable.
        // Passing this as the context ends the connection when the form is destroyed.
        const Window page = button.page;
        connect(get<QPushButton>(button.control), &QPushButton::clicked, this, [page] { OpenPage(page); });
    }
    for (const char* name : kFormworkButtons) {
        auto* button = get<QPushButton>(name);
        // Out of sight, and nothing of this program behind them: no key may reach them, or
        // Enter would close the menu and end the program.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [] { unloadWindow(Window::Menu); });
    }
    connect(get<QPushButton>("CmdChoixAbout"), &QPushButton::clicked, this, [] { ShowAboutBox(); });
    connect(get<QPushButton>("CmdChoixQuitter"), &QPushButton::clicked, this, [] { QuitProgram(); });
}

// Sets the texts apart from construction, so each call takes them afresh from the legends, while
// the click connections are made just once, in the constructor.
void CChoixForm::load()
{
    // Replaces the "Pelvor" title given to the constructor. Legend 453 is also the caption of
    // CmdChoixArm, so a change to that entry shows in both places.
    setWindowTitle(legends::GetLegends(453));
    for (const Caption& caption : kCaptions)
        setCaption(control(caption.control), legends::GetLegends(caption.legend));
}

} // namespace app

/*
 * Builds a window from a design table and fills in its texts in a second step. The constructor
 * creates the controls, sizes the title and connects the two buttons. load() then replaces the
 * design's captions with legends and appends three values of the shared settings store, first
 * writing a fallback for each one that is empty. Both the button's enabled state and its click
 * handler ask systemInfoProgram(), so they follow the same test.
 */
#include "app/about.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include "shell/windows.h"
#include "legends/legends.h"
#include "platform/paths.h"
#include "store/settingsstore.h"

namespace app {

using namespace shell;
namespace {

using forms::Control;
using forms::Kind;

const QString kSystemInfoPath =
    QStringLiteral("C:\\Program Files\\Fichiers Communs\\Microsoft Shared\\MSinfo\\Msinfo32.exe");

// The Tab order, as designed: the first control holds the focus when the window opens.
const char* const kFocusOrder[] = {
    "cmdOK", "Command1",
};

// Control names such as "txt_about(0)" are plain strings, parentheses included, and the class
// looks its controls up by them: renaming one here means renaming it in the constructor and in
// load().
forms::Design aboutDesign()
{
    // clang-format off
    forms::Design design{
        Control(Kind::Button, "cmdOK", "", "OK", 3720, 3600, 1095, 375).cancel(),
        Control(Kind::Button, "Command1", "", "Info système", 2760, 1800, 1455, 375),
        Control(Kind::Label, "txt_about(0)", "", "dremlin", 720, 0, 3015, 420).font("Liberation Sans", 24, true, true),
        Control(Kind::Label, "txt_about(4)", "", "Ce produit a été développé par", 728, 2275, 0, 0).autoSize(),
        Control(Kind::Label, "txt_about(6)", "", "Numéro de série :", 720, 2880, 0, 0).autoSize(),
        Control(Kind::Label, "txt_about(8)", "", "Pelvor  version", 120, 3480, 0, 0).autoSize(),
        Control(Kind::Label, "txt_about(9)", "", "Autocad version", 120, 3720, 0, 0).autoSize(),
        Control(Kind::Image, "Image1", "", "", 720, 480, 3525, 675).picture(":/banner.svg").border(),
        Control(Kind::Line, "Ligne1", "", "", 120, 3360, 3360, 3360).lineWidth(2),
    };
    // clang-format on
    static const char* const pictures[] = {
        ":/about/tool0.svg", ":/about/tool1.svg", ":/about/tool2.svg", ":/about/tool3.svg", ":/about/tool4.svg",
        ":/about/tool5.svg", ":/about/tool6.svg", ":/about/tool7.svg", ":/about/tool8.svg",
    };
    static const char* const names[] = {"Image2(0)", "Image2(1)", "Image2(2)", "Image2(3)", "Image2(4)",
                                        "Image2(5)", "Image2(6)", "Image2(7)", "Image2(8)"};
    // Two columns of pictures, five on the left and four on the right, 600 units apart downwards.
    // For i = 6, left is 4320 and top is 120 + 600 * 1 = 720. The bound 9 must match the length of
    // both arrays, since names and pictures are paired by index.
    for (int i = 0; i < 9; ++i) {
        const int left = i < 5 ? 120 : 4320;
        const int top = 120 + 600 * (i < 5 ? i : i - 5);
        design.push_back(Control(Kind::Image, names[i], "", "", left, top, 465, 495).picture(pictures[i]).border());
    }
    forms::setFocusOrder(design, kFocusOrder);
    return design;
}

// The title, black on white and sized to its text, is drawn unhinted: hinting serves small
// text, and preparing it for one more face and size would cost the start-up a few
// milliseconds. Sized here, once the font is complete.
void styleTitle(QLabel* title)
{
    QFont font = title->font();
    font.setHintingPreference(QFont::PreferNoHinting);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    title->setPalette(palette);
    // A child label leaves its background unpainted by default, so the white set in the palette
    // would not show without this.
    title->setAutoFillBackground(true);
    title->setWordWrap(false);
    // Comes last because the size depends on the font and the wrapping set above; it replaces the
    // size given in the design.
    title->adjustSize();
}

// The fallback is written to the store, not just shown, so later readers of the key get it too. A
// text that is already there is left alone.
void fillWhenEmpty(const QString& key, const QString& fallback)
{
    store::SettingsStore& settings = store::settings();
    if (settings.text(store::Group::InstallInfo, key).isEmpty())
        settings.set(store::Group::InstallInfo, key, store::Value::fromText(fallback));
}

} // namespace

std::optional<QString> systemInfoProgram()
{
    const auto native = platform::nativePath(kSystemInfoPath);
    // isFile() turns down a folder of that name as well as a missing path.
    if (native && QFileInfo(*native).isFile())
        return native;
    return std::nullopt;
}

CAboutForm::CAboutForm() : forms::Form(QStringLiteral("About"), 4920, 4080, aboutDesign())
{
    setObjectName(QStringLiteral("CAboutForm"));
    styleTitle(get<QLabel>("txt_about(0)"));
    connect(get<QPushButton>("cmdOK"), &QPushButton::clicked, this, [] { unloadWindow(Window::About); });
    connect(get<QPushButton>("Command1"), &QPushButton::clicked, this, [] {
        // Looked up again at the click, since the button's state dates from load(): if the file
        // has gone in between, nothing is started. A detached process outlives this program.
        if (const auto program = systemInfoProgram())
            QProcess::startDetached(*program, {});
    });
}

void CAboutForm::load()
{
    using legends::GetLegends;
    const auto label = [this](const char* name) { return get<QLabel>(name); };
    get<QPushButton>("Command1")->setText(GetLegends(698));
    label("txt_about(4)")->setText(GetLegends(700));
    label("txt_about(6)")->setText(GetLegends(701));
    label("txt_about(8)")->setText(GetLegends(702));
    label("txt_about(9)")->setText(GetLegends(703));

    // These must run before the labels are composed below, which read the same keys back from the
    // store. With no version stored, txt_about(8) shows legend 702, a space and "2012".
    fillWhenEmpty(store::key::PelvorVersion, QStringLiteral("2012"));
    fillWhenEmpty(store::key::AcadVersion, QStringLiteral("18.x"));
    fillWhenEmpty(store::key::AcadSerial, QStringLiteral("...-........"));

    const store::SettingsStore& settings = store::settings();
    const auto info = [&](const QString& key) { return settings.text(store::Group::InstallInfo, key); };
    label("txt_about(6)")->setText(GetLegends(701) + info(store::key::AcadSerial));
    label("txt_about(8)")->setText(GetLegends(702) + QLatin1Char(' ') + info(store::key::PelvorVersion));
    label("txt_about(9)")->setText(GetLegends(703) + QLatin1Char(' ') + info(store::key::AcadVersion));
    // These labels have a zero size in the design, so they are fitted to their text once it is
    // final.
    for (const char* name : {"txt_about(4)", "txt_about(6)", "txt_about(8)", "txt_about(9)"})
        label(name)->adjustSize();

    get<QPushButton>("Command1")->setEnabled(systemInfoProgram().has_value());
}

} // namespace app

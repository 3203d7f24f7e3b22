/*
 * Builds three pages that show a design and save nothing. Each page pairs a spec, made on first
 * use and kept for the rest of the run, with a design from its own builder, and hands both through
 * AuxiliaryPage to page::SettingsPage. The derived constructors then look up controls by name and
 * connect what the spec does not cover: the scheme buttons of one page and the quitting OK button
 * of another. A name in a spec, in kSchemes or in a get call therefore has to match the design.
 */
#include "pages/auxiliary/auxiliary.h"

#include <QLineEdit>
#include <QPushButton>

#include "pages/auxiliary/auxiliary_design.h"

namespace auxiliary {
namespace {

page::PageSpec makeArmAutoSpec()
{
    return {
        .window = shell::Window::ArmAuto,
        .objectName = "CArmAutoForm",
        .title = "    'Sauve dans le fichier Lisp",
        .clientWidth = 8295,
        .clientHeight = 4335,
        .returnButton = nullptr,
        .aboutButton = nullptr,
        .cancelButton = "Command6", // "Sortir"
        .okButton = nullptr,
        .tabControl = nullptr,
        .loads = false,
        .startPosition = forms::Form::StartPosition::WindowsDefault,
    };
}

// clang-format off
page::PageSpec makeListeFersSpec()
{
    return {
        .window = shell::Window::ListeFers,
        .objectName = "CListeFersForm",
        .title = "Liste de fers",
        .clientWidth = 10125,
        .clientHeight = 5535,
        .aboutButton = "Command2",
        .cancelButton = "Command4",
        .okButton = nullptr,
        .loads = false,
        .startPosition = forms::Form::StartPosition::WindowsDefault,
        .files = {
            {.button = "Command5", .fixedTitle = "Coix du fichiers gabarit pages de la liste - Récapitulation",
             .fixedFilter = "Textes (*.DWG)|*.dwg|Tous (*.*)|*.*"},
        },
    };
}
// clang-format on

page::PageSpec makeCoffrageSpec()
{
    return {
        .window = shell::Window::Coffrage,
        .objectName = "CCoffrageForm",
        .title = "Coffrage",
        .clientWidth = 7815,
        .clientHeight = 4545,
        .okButton = nullptr, // ends the program as "Annuler" does: see the page
        .loads = false,
    };
}

// button and sketch are control names in the design; code is the text a click puts into Text1.
struct Scheme {
    const char* button;
    const char* sketch;
    const char* code;
};

// The codes cannot be worked out from the row: the fifth is "01_07", where the pattern of the
// first four would give "05_01".
const Scheme kSchemes[] = {
    {"Command1", "Picture1", "01_01"}, {"Command2", "Picture2", "02_01"}, {"Command3", "Picture3", "03_01"},
    {"Command4", "Picture4", "04_01"}, {"Command5", "Picture5", "01_07"},
};

} // namespace

// The function-local static is built on the first call, and later calls return the same object, so
// the reference stays valid while pages come and go. The two functions below work the same way.
const page::PageSpec& armAutoSpec()
{
    static const page::PageSpec spec = makeArmAutoSpec();
    return spec;
}

const page::PageSpec& listeFersSpec()
{
    static const page::PageSpec spec = makeListeFersSpec();
    return spec;
}

const page::PageSpec& coffrageSpec()
{
    static const page::PageSpec spec = makeCoffrageSpec();
    return spec;
}

AuxiliaryPage::AuxiliaryPage(const page::PageSpec& spec, const forms::Design& design)
    : page::SettingsPage(spec, design)
{
    allowResizing();
}

CArmAutoForm::CArmAutoForm()
    : AuxiliaryPage(armAutoSpec(), armAutoDesign())
{
    auto* code = get<QLineEdit>("Text1");
    for (const Scheme& scheme : kSchemes) {
        // The sketch covers the middle of its button: it is the button's face, so a click on
        // it presses the button, and the caption left from the design is not drawn around it.
        QWidget* sketch = control(QLatin1String(scheme.sketch));
        sketch->setAttribute(Qt::WA_TransparentForMouseEvents);
        sketch->setAutoFillBackground(true);
        auto* button = get<QPushButton>(scheme.button);
        // This is a copy, so the new colour has no effect until setPalette hands it back to the
        // button.
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, Qt::transparent);
        button->setPalette(palette);
        const QString text = QLatin1String(scheme.code);
        // The code box is the context object: if it is destroyed, Qt drops the connection, so the
        // lambda cannot run with a dangling pointer. The text is captured by value because the
        // loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, code, [code, text] { code->setText(text); });
    }
}

CListeFersForm::CListeFersForm()
    : AuxiliaryPage(listeFersSpec(), listeFersDesign())
{
}

// The spec names no OK button, so the page connects cmdOK itself.
CCoffrageForm::CCoffrageForm()
    : AuxiliaryPage(coffrageSpec(), coffrageDesign())
{
    // Nothing to save: OK ends the program as "Annuler" does.
    connect(get<QPushButton>("cmdOK"), &QPushButton::clicked, this, [] { shell::QuitProgram(); });
}

} // namespace auxiliary

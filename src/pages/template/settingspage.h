#pragma once

#include <optional>
#include <vector>

#include "forms/form.h"
#include "pages/template/fieldnames.h"
#include "pages/template/filepickers.h"
#include "pages/template/settings.h"
#include "shell/windows.h"
#include "store/settingsstore.h"

namespace forms {
class TabControl;
}

namespace page {

// A control captioned with a legend.
struct Caption {
    const char* control;
    int legend;
};

// A proposal list and its two buttons.
struct ListButtons {
    const char* list;
    const char* add;
    const char* remove;
    bool numbersOnly = false; // entries must be numbers
};

// A button that picks a file for a field (PickFilePath, title and filter from legends), or,
// without a field, only shows what the dialog picks (ShowPickedFile, fixed texts).
struct FileButton {
    const char* button;
    const char* field = nullptr;
    int titleLegend = 0;
    int filterLegend = 0;
    const char* fixedTitle = nullptr;
    const char* fixedFilter = nullptr;
};

// Where OK writes: the LSP file after the per-user folder ("\VAR_ARM.LSP") and the var.ini
// section as written.
struct SaveFile {
    const char* lspFile;
    const char* section;
};

// A key of the page's store group that no row saves, and why.
struct UnsavedKey {
    const char* key;
    const char* reason;
};

// What a page is apart from its design. Every part but the window is optional, so pages
// that save nothing stand on the same frame. The frame buttons and the tab control carry
// the names nearly every design gives them; a page without one says nullptr.
// Each page makes its own when first asked for (a static in its accessor): a start-up
// builds the table of the one window it shows, not those of every page.
struct PageSpec {
    shell::Window window;
    const char* objectName;            // the window's object name, its class name
    const char* title;                 // design title
    int clientWidth = 0;               // twips
    int clientHeight = 0;
    int titleLegend = 0;               // 0: the window keeps its design title
    const char* returnButton = "Command1"; // "Choisir": back to the menu
    const char* aboutButton = "cmdAbout";
    const char* cancelButton = "CmdCancel"; // "Annuler": ends the program
    const char* okButton = "cmdOK";         // saves when the page has a save file
    const char* tabControl = "SSTab1";
    std::vector<int> tabLegends = {};   // one per tab, from tab 0
    std::vector<std::vector<Caption>> tabCaptions = {}; // the controls each tab captions when selected
    bool loads = true;                  // false: no load step, design captions stay
    bool reloadsInstallIni = false;
    store::Group group = store::Group::VarGene; // the group the page shows and saves
    bool reloadsGroup = true;           // the load step reads the group's section afresh
    forms::Form::StartPosition startPosition = forms::Form::StartPosition::CenterScreen;
    Settings settings = {};
    std::optional<SaveFile> save = {};
    std::vector<ListButtons> lists = {};
    std::vector<FileButton> files = {};
    std::vector<UnsavedKey> unsaved = {};
};

// The frame every page stands on: the page buttons, the load step's order, the tab
// captions, the field checks, the lists and file buttons and the save on OK. A page adds
// its design and what its tables cannot say.
class SettingsPage : public forms::Form {
    Q_OBJECT
public:
    SettingsPage(const PageSpec& spec, const forms::Design& design);

    void load() final;
    forms::TabControl* tabControl() const;
    const PageSpec& spec() const { return m_spec; }
    // How the page's captions read in the program's language, for the messages that name them.
    const CaptionLegends& captionLegends() const { return m_captionLegends; }

    // OK: both files written and the program ended, or the user told why not.
    void saveAndQuit();

protected:
    const store::Value& stored(const char* key) const;

    // The frame buttons' and the window's captions.
    void captionFrame();
    // Each tab in the given order is selected and titled with its legend (every tab from 0
    // by default); then lastTab is selected.
    void SetTabCaptions(const std::vector<int>& legends, const std::vector<int>& order = {}, int lastTab = 0);
    void CaptionTabControls();

    CommonDialog m_dialog;

private:
    void wireFrame();
    void captionControls(const std::vector<Caption>& captions);
    const PageSpec& m_spec;
    const CaptionLegends m_captionLegends;
};

} // namespace page

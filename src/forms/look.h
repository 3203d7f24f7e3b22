#pragma once

#include <thread>

class QApplication;

namespace forms {

// One logical pixel is fifteen twips: the windows are laid out in twips for 96 dots per inch,
// and Qt draws them at the desktop's scale (its scale factor, Xft.dpi, QT_SCALE_FACTOR) with
// their designed proportions. Must run before the application object exists.
void prepareEnvironment();

// Reads the system's font configuration on a thread of its own, from before the application
// object exists: it is a third of a start-up's work, and the toolkit needs it only when the
// first window measures its text, time the toolkit otherwise spends setting up and waiting
// for the display. wait() before anything measures or draws text; the destructor waits too.
class FontConfigReader {
public:
    FontConfigReader();
    ~FontConfigReader();
    FontConfigReader(const FontConfigReader&) = delete;
    FontConfigReader& operator=(const FontConfigReader&) = delete;
    void wait();

private:
    std::thread m_thread;
};

// The application-wide font and style the designed geometry was made for; the toolkit's own
// texts follow the program's language from now on.
void applyLook(QApplication& app);

// The toolkit's own texts (Yes/No, file dialogs, context menus) are loaded when first needed:
// before a message box or a file dialog opens, and once a window is on the screen. No window
// shows them in its first picture, and loading them costs start-up time and memory.
void useToolkitTexts();

} // namespace forms

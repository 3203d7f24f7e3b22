#pragma once

class QApplication;

namespace forms {

// One logical pixel is fifteen twips: the windows are laid out in twips for 96 dots per inch,
// and Qt draws them at the desktop's scale (its scale factor, Xft.dpi, QT_SCALE_FACTOR) with
// their designed proportions. Must run before the application object exists.
void prepareEnvironment();

// The application-wide font and style the designed geometry was made for; the toolkit's own
// texts follow the program's language from now on.
void applyLook(QApplication& app);

// The toolkit's own texts (Yes/No, file dialogs, context menus) are loaded when first needed:
// before a message box or a file dialog opens, and once a window is on the screen. No window
// shows them in its first picture, and loading them costs start-up time and memory.
void useToolkitTexts();

} // namespace forms

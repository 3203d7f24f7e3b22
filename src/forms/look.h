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

} // namespace forms

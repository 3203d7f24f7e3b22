#pragma once

class QApplication;

namespace forms {

// One pixel is fifteen twips: the windows are laid out in twips for 96 dots per inch, so
// Qt must not scale. Must run before the application object exists.
void prepareEnvironment();

// The application-wide font and style the designed geometry was made for; the toolkit's own
// texts follow the program's language from now on.
void applyLook(QApplication& app);

} // namespace forms

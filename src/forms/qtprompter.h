#pragma once

#include "platform/prompter.h"

namespace forms {

// The message boxes and the file-open dialog on Qt. "System-modal" becomes application-modal.
class QtPrompter : public platform::Prompter {
public:
    void information(const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;
};

class QtFilePicker : public platform::FilePicker {
public:
    Answer openFile(const QString& title, const QString& filter, const QString& folder, const QString& name) override;
};

// "Textes (*.TXT)|*.txt|Tous (*.*)|*.*" -> "Textes (*.TXT) (*.txt *.TXT);;Tous (*.*) (*)". The
// file dialog shows only each description, as given: the patterns in both cases are for
// matching, not for the eye.
QString qtFilter(const QString& filter);

} // namespace forms

#pragma once

#include <optional>

#include "forms/form.h"

namespace app {

// The About box.
class CAboutForm : public forms::Form {
    Q_OBJECT
public:
    CAboutForm();
    void load() override;
};

// The system-information program's fixed path text, as a native path when it names a file
// that exists here.
std::optional<QString> systemInfoProgram();

} // namespace app

#pragma once

#include "forms/form.h"

namespace app {

// The main menu.
class CChoixForm : public forms::Form {
    Q_OBJECT
public:
    CChoixForm();
    void load() override;
};

} // namespace app

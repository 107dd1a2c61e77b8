#pragma once
// Programming window of the Сорма panel in its console and keyboard variants; the
// variant is the panel type selected in the main window when the window is made.

#include "editors/eightloop/uEightLoopWindow.h"

namespace zorkan {

class TfrmProgramSormaForm : public TEightLoopWindow {
    Q_OBJECT
public:
    explicit TfrmProgramSormaForm(IProgramHost& host, QWidget* parent = nullptr);
};

} // namespace zorkan

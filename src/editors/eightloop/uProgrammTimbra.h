#pragma once
// Programming window of the Тимбра panel: the eight-loop window in its first variant.

#include "editors/eightloop/uEightLoopWindow.h"

namespace zorkan {

class TfrmProgramTimbraForm : public TEightLoopWindow {
    Q_OBJECT
public:
    explicit TfrmProgramTimbraForm(IProgramHost& host, QWidget* parent = nullptr)
        : TEightLoopWindow(host, eightloop::TVariant::Timbra, parent) {}
};

} // namespace zorkan

#pragma once
// Programming window of the Тимбра (версия 2) panel: eight loops and zones numbered
// from 1, and a few more options.

#include "editors/eightloop/uEightLoopWindow.h"

namespace zorkan {

class TfrmProgramTimbra2Form : public TEightLoopWindow {
    Q_OBJECT
public:
    explicit TfrmProgramTimbra2Form(IProgramHost& host, QWidget* parent = nullptr)
        : TEightLoopWindow(host, eightloop::TVariant::Timbra2, parent) {}
};

} // namespace zorkan

#pragma once
// The one programming window of the eight-loop family. Its variant (Тимбра, Тимбра
// (версия 2), Сорма пульт / клавиатура) gives counts, numbering, texts and which
// controls exist; the pages are objects in a table, walked in page-index order.

#include "core/uEightLoopLayout.h"
#include "editors/common/uProgramFrame.h"

namespace zorkan {

class TEightLoopWindow : public TProgramFrame {
    Q_OBJECT
public:
    TEightLoopWindow(IProgramHost& host, eightloop::TVariant variant, QWidget* parent = nullptr);

    eightloop::TVariant Variant() const { return variant_; }

protected:
    // The caption the variant has once the window is active.
    void FormActivate() override;

private:
    eightloop::TVariant variant_;
};

} // namespace zorkan

#pragma once
// The one programming window of the eight-loop family. Its variant (Тимбра, Тимбра
// (версия 2), Сорма пульт / клавиатура) gives counts, numbering, texts and which
// controls exist; the pages are objects in a table, walked in page-index order.

#include "core/uEightLoopLayout.h"
#include "editors/common/uProgramFrame.h"
#include "editors/eightloop/uEightLoopPage.h"

#include <memory>
#include <vector>

namespace zorkan {

class TEightLoopWindow : public TProgramFrame {
    Q_OBJECT
public:
    TEightLoopWindow(IProgramHost& host, eightloop::TVariant variant, QWidget* parent = nullptr);
    ~TEightLoopWindow() override;

    eightloop::TVariant Variant() const { return context_.variant; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TEightLoopPage* Page(int index) const;

protected:
    void ShowAllPages() override;
    bool LeavePage(int index) override;
    void CleanUpPage(int index) override;

private:
    TEightLoopContext context_;
    std::vector<std::unique_ptr<TEightLoopPage>> pages_;
};

} // namespace zorkan

/*
 * Copies default bytes into the record by the variant's panel type and supplies a page that has a
 * caption and otherwise does nothing.
 */
#include "editors/eightloop/uEightLoopPage.h"

#include "editors/common/uCleanUp.h"

#include <algorithm>
#include <vector>

namespace zorkan {

TEightLoopPage::TEightLoopPage(TEightLoopContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {}

void TEightLoopPage::CopyDefaults(std::size_t first, std::size_t last) const {
    // The last byte is inclusive: the time page passes its start plus its size less one.
    CopyFromNewRecord(Info().panelTypeCode, Record(), first, last);
}

namespace {

class TPlaceholderPage : public TEightLoopPage {
public:
    TPlaceholderPage(TEightLoopContext& context, QString caption)
        : TEightLoopPage(context), caption_(std::move(caption)) {}
    QString Caption() const override { return caption_; }
    void ShowPage() override {}
    // The page holds no entries that could be wrong or unsaved, so leaving is always allowed.
    bool LeavePage() override { return true; }
    void CleanUpPage() override {}

private:
    QString caption_;
};

} // namespace

std::unique_ptr<TEightLoopPage> CreatePlaceholderPage(TEightLoopContext& context,
                                                      const QString& caption) {
    return std::make_unique<TPlaceholderPage>(context, caption);
}

} // namespace zorkan

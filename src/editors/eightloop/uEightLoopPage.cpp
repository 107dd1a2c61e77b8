#include "editors/eightloop/uEightLoopPage.h"

#include "core/uDefaultRecords.h"
#include "platform/uSettings.h"

#include <algorithm>
#include <vector>

namespace zorkan {

TEightLoopPage::TEightLoopPage(TEightLoopContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {}

void TEightLoopPage::CopyDefaults(std::size_t first, std::size_t last) const {
    std::vector<std::uint8_t> fresh(static_cast<std::size_t>(kEightLoopRecordSize), 0);
    ClearEightLoopRecord(fresh, Info().panelTypeCode,
                         PackAccessCode(DefaultAccessCode().toStdString()));
    const TRecordSpan r = Record();
    std::copy(fresh.begin() + static_cast<std::ptrdiff_t>(first),
              fresh.begin() + static_cast<std::ptrdiff_t>(last) + 1,
              r.begin() + static_cast<std::ptrdiff_t>(first));
}

namespace {

class TPlaceholderPage : public TEightLoopPage {
public:
    TPlaceholderPage(TEightLoopContext& context, QString caption)
        : TEightLoopPage(context), caption_(std::move(caption)) {}
    QString Caption() const override { return caption_; }
    void ShowPage() override {}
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

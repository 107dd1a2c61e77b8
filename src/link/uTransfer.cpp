/*
 * Moves a panel's configuration between a record and the adapter link, one block at a time in the
 * order TransferSteps gives, ending at the first block that fails. Both directions start in
 * BeginTransfer, which clears the previous outcome and refuses an unknown code or a record of the
 * wrong size before the link is used. Each loop then hands the link a paint callback from
 * TProgressScope and tells the scope about finished blocks, so their steps appear during the
 * following exchange. The scope works on the engine's own progressShown_, so a window opened early
 * by ShowProgress is taken over instead of begun twice.
 */
#include "link/uTransfer.h"

#include "core/uBlockMap.h"
#include "core/uBlockText.h"
#include "link/uAdapter.h"
#include "link/uLineTiming.h"
#include "platform/system/uPort.h"

#include <QElapsedTimer>

#include <string_view>

namespace zorkan {

namespace {

// The progress window of one transfer. The steps of the blocks done are taken and
// painted while the next command is on the line, never between a reply and the next
// command; the window closes however the transfer ends.
class TProgressScope {
public:
    // shown: the window is already shown (ahead of the transfer); false once it closed.
    TProgressScope(ITransferProgress& progress, TPort& port, int maximum, bool& shown)
        : progress_(progress), port_(port), maximum_(maximum), shown_(shown) {
        // A window shown ahead skips the Begin branch of TakeSteps, so its paint clock has to
        // start here: WhileOnLine asks hasExpired of it.
        if (shown_)
            sincePaint_.start();
    }
    ~TProgressScope() {
        // The last finished block has no following exchange to take its step. If the painter never
        // ran, this also begins the window, so End has a Begin before it.
        TakeSteps();
        progress_.End();
        // Clears the engine's flag through the reference, so a later HideProgress does not end the
        // window a second time.
        shown_ = false;
    }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

    void BlockDone() { ++stepsOwed_; }
    // The callback holds a bare this and must not outlive the scope; both loops declare it after
    // the scope, so it is destroyed first.
    TWhileOnLine Painter() {
        return [this] { WhileOnLine(); };
    }

private:
    // Shows the window (painted) the first time, then one step for every block done since.
    void TakeSteps() {
        if (!shown_) {
            shown_ = true;
            progress_.Begin(maximum_);
            sincePaint_.start();
        }
        for (; stepsOwed_ > 0; --stepsOwed_) {
            progress_.Advance();
            unpainted_ = true;
        }
    }
    void WhileOnLine() {
        const bool replyIn = port_.WaitReadable(kHandOverUs);
        TakeSteps();
        // A quiet line leaves time to paint at once. With a reply already waiting, painting is put
        // off until kFastLinePaintMs has passed, so two quick blocks may cost two Advance calls
        // but one Repaint.
        if (!unpainted_ || (replyIn && !sincePaint_.hasExpired(kFastLinePaintMs)))
            return;
        progress_.Repaint();
        unpainted_ = false;
        sincePaint_.start();
    }

    ITransferProgress& progress_;
    TPort& port_;
    const int maximum_;
    bool& shown_;
    int stepsOwed_ = 0;
    bool unpainted_ = false;
    QElapsedTimer sincePaint_;
};

} // namespace

TTransferEngine::TTransferEngine(TAdapterLink& link, ITransferProgress& progress)
    : link_(link), progress_(progress) {}

TTransferEngine::~TTransferEngine() {
    HideProgress();
}

void TTransferEngine::ShowProgress(int panelTypeCode) {
    const TBlockMap* map = FindBlockMap(panelTypeCode);
    if (progressShown_ || !map)
        return;
    progress_.Begin(static_cast<int>(TransferSteps(*map).size()));
    progressShown_ = true;
}

void TTransferEngine::HideProgress() {
    if (!progressShown_)
        return;
    progress_.End();
    progressShown_ = false;
}

// Why the block that just failed did.
TTransferFailure TTransferEngine::BlockFailure() const {
    TPort& port = link_.Port();
    // Asked first because a closed port can report a failed call as well, and would then pass for
    // PortError.
    if (!port.IsOpen())
        return TTransferFailure::PortClosed;
    return port.LastCallFailed() ? TTransferFailure::PortError : TTransferFailure::Line;
}

void TTransferEngine::NoteFailedStep(const std::vector<TBlockStep>& steps, const TBlockStep& step) {
    // The step must be an element of steps itself, not a copy, since its place comes from its
    // address: the third element gives 2 + 1 = 3.
    failedStep_ = static_cast<int>(&step - steps.data()) + 1;
    stepCount_ = static_cast<int>(steps.size());
}

const TBlockMap* TTransferEngine::BeginTransfer(int panelTypeCode, std::size_t recordSize) {
    failure_ = TTransferFailure::None;
    failureText_.clear();
    failedStep_ = stepCount_ = 0;
    const TBlockMap* map = FindBlockMap(panelTypeCode);
    if (!map || recordSize != static_cast<std::size_t>(map->recordSize)) {
        failure_ = TTransferFailure::NoTransfer;
        // No TProgressScope exists yet on this path, so a window shown ahead has to be closed
        // here.
        HideProgress();
        return nullptr;
    }
    return map;
}

bool TTransferEngine::ReadImage(int panelTypeCode, TRecordSpan record) {
    const TBlockMap* map = BeginTransfer(panelTypeCode, record.size());
    if (!map)
        return false;
    const std::vector<TBlockStep> steps = TransferSteps(*map);
    // The Ласта image reaches the record only once every block has arrived.
    std::vector<std::uint8_t> image;
    if (map->commitWhenComplete)
        image.assign(kPanelMemorySize, 0);

    bool ok = true;
    TProgressScope scope(progress_, link_.Port(), static_cast<int>(steps.size()), progressShown_);
    const TWhileOnLine paint = scope.Painter();
    for (const TBlockStep& step : steps) {
        const bool read = link_.ReadBlock(step.block, paint);
        if (!read || link_.Port().LastCallFailed()) {
            failure_ = BlockFailure();
            failureText_ = QString::fromUtf8(ReadFailureText(*map, step));
            NoteFailedStep(steps, step);
            ok = false;
            break;
        }
        // The view borrows the link's reply buffer, so the text is decoded before the next
        // ReadBlock can replace it.
        const TBlockBytes data = DecodeBlockText(std::string_view(
            link_.ReplyBuffer().constData(), static_cast<std::size_t>(link_.ReplyBuffer().size())));
        if (map->commitWhenComplete) {
            // The offset comes from the block number, not the loop position: block 3 starts at 3 *
            // kBlockSize whenever it arrives.
            std::copy(data.begin(), data.end(), image.begin() + step.block * kBlockSize);
        } else if (!DecodeBlock(*map, step.block, data, record)) {
            failure_ = TTransferFailure::NoEeprom;
            failureText_ = QString::fromUtf8(kEepromMissingText);
            NoteFailedStep(steps, step);
            ok = false;
            break;
        }
        scope.BlockDone();
    }
    if (ok && map->commitWhenComplete)
        PanelImageToRecord(panelTypeCode, image, record);
    return ok;
}

bool TTransferEngine::WriteImage(int panelTypeCode, TConstRecordSpan record) {
    const TBlockMap* map = BeginTransfer(panelTypeCode, record.size());
    if (!map)
        return false;
    const std::vector<TBlockStep> steps = TransferSteps(*map);

    bool ok = true;
    TProgressScope scope(progress_, link_.Port(), static_cast<int>(steps.size()), progressShown_);
    const TWhileOnLine paint = scope.Painter();
    for (const TBlockStep& step : steps) {
        const QByteArray text =
            QByteArray::fromStdString(EncodeBlockText(EncodeBlock(*map, step.block, record)));
        const bool written = link_.WriteBlock(step.block, text, paint);
        // Nothing is rolled back: a failure at step 5 comes after steps 1 to 4 have already been
        // written to the panel.
        if (!written || link_.Port().LastCallFailed()) {
            failure_ = BlockFailure();
            failureText_ = QString::fromUtf8(WriteFailureText(*map, step));
            NoteFailedStep(steps, step);
            ok = false;
            break;
        }
        scope.BlockDone();
    }
    return ok;
}

} // namespace zorkan

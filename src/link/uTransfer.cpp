#include "link/uTransfer.h"

#include "core/uBlockMap.h"
#include "core/uBlockText.h"
#include "link/uAdapter.h"
#include "platform/uComPort.h"

#include <QThread>

#include <string_view>

namespace zorkan {

namespace {

// A written command is still in the kernel, which hands it on in work of its own (a
// pseudo-terminal's or a USB driver's, maybe on this processor): a paint waits this
// long, a small part of the shortest reply's 36 ms, rather than compete with that work.
constexpr unsigned long kHandOverUs = 500;

// The progress window of one transfer. Painting is put off until the next command is
// on the line, so that it never holds the line idle between a reply and the next
// command; the window closes however the transfer ends.
class TProgressScope {
public:
    TProgressScope(ITransferProgress& progress, int maximum)
        : progress_(progress), maximum_(maximum) {}
    ~TProgressScope() {
        Paint();
        progress_.End();
    }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

    void BlockDone() { ++stepsOwed_; }
    // Shows the window the first time, then one step for every block done since.
    void Paint() {
        if (!shown_) {
            shown_ = true;
            progress_.Begin(maximum_);
        }
        for (; stepsOwed_ > 0; --stepsOwed_)
            progress_.Advance();
    }
    TWhileOnLine Painter() {
        return [this] {
            QThread::usleep(kHandOverUs);
            Paint();
        };
    }

private:
    ITransferProgress& progress_;
    const int maximum_;
    bool shown_ = false;
    int stepsOwed_ = 0;
};

} // namespace

TTransferEngine::TTransferEngine(TAdapterLink& link, ITransferProgress& progress)
    : link_(link), progress_(progress) {}

// Why the block that just failed did.
TTransferFailure TTransferEngine::BlockFailure() const {
    TComPort& port = link_.Port();
    if (!port.IsOpen())
        return TTransferFailure::PortClosed;
    return port.LastCallFailed() ? TTransferFailure::PortError : TTransferFailure::Line;
}

bool TTransferEngine::ReadImage(int panelTypeCode, TRecordSpan record) {
    failure_ = TTransferFailure::None;
    failureText_.clear();
    const TBlockMap* map = FindBlockMap(panelTypeCode);
    if (!map || record.size() != static_cast<std::size_t>(map->recordSize)) {
        failure_ = TTransferFailure::NoTransfer;
        return false;
    }
    const std::vector<TBlockStep> steps = TransferSteps(*map);
    // The Ласта image reaches the record only once every block has arrived.
    std::vector<std::uint8_t> image;
    if (map->commitWhenComplete)
        image.assign(kPanelMemorySize, 0);

    bool ok = true;
    TProgressScope scope(progress_, static_cast<int>(steps.size()));
    const TWhileOnLine paint = scope.Painter();
    for (const TBlockStep& step : steps) {
        const bool read = link_.ReadBlock(step.block, paint);
        scope.Paint(); // when the command never got onto the line
        if (!read || link_.Port().LastCallFailed()) {
            failure_ = BlockFailure();
            failureText_ = QString::fromUtf8(ReadFailureText(*map, step));
            ok = false;
            break;
        }
        const TBlockBytes data = DecodeBlockText(std::string_view(
            link_.ReplyBuffer().constData(), static_cast<std::size_t>(link_.ReplyBuffer().size())));
        if (map->commitWhenComplete) {
            std::copy(data.begin(), data.end(), image.begin() + step.block * kBlockSize);
        } else if (!DecodeBlock(*map, step.block, data, record)) {
            failure_ = TTransferFailure::NoEeprom;
            failureText_ = QString::fromUtf8(kEepromMissingText);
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
    failure_ = TTransferFailure::None;
    failureText_.clear();
    const TBlockMap* map = FindBlockMap(panelTypeCode);
    if (!map || record.size() != static_cast<std::size_t>(map->recordSize)) {
        failure_ = TTransferFailure::NoTransfer;
        return false;
    }
    const std::vector<TBlockStep> steps = TransferSteps(*map);

    bool ok = true;
    TProgressScope scope(progress_, static_cast<int>(steps.size()));
    const TWhileOnLine paint = scope.Painter();
    for (const TBlockStep& step : steps) {
        const QByteArray text =
            QByteArray::fromStdString(EncodeBlockText(EncodeBlock(*map, step.block, record)));
        const bool written = link_.WriteBlock(step.block, text, paint);
        scope.Paint(); // when the command never got onto the line
        if (!written || link_.Port().LastCallFailed()) {
            failure_ = BlockFailure();
            failureText_ = QString::fromUtf8(WriteFailureText(*map, step));
            ok = false;
            break;
        }
        scope.BlockDone();
    }
    return ok;
}

bool TTransferEngine::ReadLastaImage(TRecordSpan record) {
    return ReadImage(ptLasta, record);
}
bool TTransferEngine::WriteLastaImage(TConstRecordSpan record) {
    return WriteImage(ptLasta, record);
}
bool TTransferEngine::ReadOrvelImage(TRecordSpan record) {
    return ReadImage(ptOrvel, record);
}
bool TTransferEngine::WriteOrvelImage(TConstRecordSpan record) {
    return WriteImage(ptOrvel, record);
}
bool TTransferEngine::ReadMelornImage(TRecordSpan record) {
    return ReadImage(ptMelorn, record);
}
bool TTransferEngine::WriteMelornImage(TConstRecordSpan record) {
    return WriteImage(ptMelorn, record);
}
bool TTransferEngine::ReadEightLoopImage(TRecordSpan record) {
    return ReadImage(ptTimbra, record);
}
bool TTransferEngine::WriteEightLoopImage(TConstRecordSpan record) {
    return WriteImage(ptTimbra, record);
}

} // namespace zorkan

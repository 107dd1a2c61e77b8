#include "link/uTransfer.h"

#include "core/uBlockMap.h"
#include "core/uBlockText.h"
#include "link/uAdapter.h"
#include "platform/uComPort.h"

#include <string_view>

namespace zorkan {

namespace {

// Closes the progress window however the transfer ends.
class TProgressScope {
public:
    TProgressScope(ITransferProgress& progress, int maximum) : progress_(progress) {
        progress_.Begin(maximum);
    }
    ~TProgressScope() { progress_.End(); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

private:
    ITransferProgress& progress_;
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
    for (const TBlockStep& step : steps) {
        if (!link_.ReadBlock(step.block) || link_.Port().LastCallFailed()) {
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
        progress_.Advance();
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
    for (const TBlockStep& step : steps) {
        const QByteArray text =
            QByteArray::fromStdString(EncodeBlockText(EncodeBlock(*map, step.block, record)));
        if (!link_.WriteBlock(step.block, text) || link_.Port().LastCallFailed()) {
            failure_ = BlockFailure();
            failureText_ = QString::fromUtf8(WriteFailureText(*map, step));
            ok = false;
            break;
        }
        progress_.Advance();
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

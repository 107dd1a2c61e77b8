/*
 * Runs a panel session over one port and one adapter link, turning probe results and transfer
 * outcomes into line states and user messages for the callbacks. Opening leads straight into the
 * probe; a transfer first selects the panel type, then lets a local engine move the blocks while
 * the busy callback is held. Before a failure message goes out, the line state is worked out from
 * the engine's last failure and from whether the port is still open. A read-back can run inside a
 * write, through the write's afterWrite hook, with an engine of its own.
 */
#include "link/uPanelSession.h"

#include "core/uPanelTypes.h"
#include "link/uLineTiming.h"

#include <new>

namespace zorkan {

TLineState LineStateAfterCheck(TCheckResult result, bool portOpen) {
    switch (result) {
    case TCheckResult::Ok:
        return TLineState::Answering;
    case TCheckResult::NoAdapter:
        return TLineState::NoAdapter;
    case TCheckResult::NoPanel:
    case TCheckResult::Failed:
        // The adapter took the presence probe; the type selection got no good answer.
        return TLineState::NoPanel;
    // PortError lands here: the port may still be open after a system-level error, and then the
    // adapter is reported missing rather than the port closed.
    default:
        return portOpen ? TLineState::NoAdapter : TLineState::PortClosed;
    }
}

// A closed port outranks the failure code, so even None gives PortClosed. With the port open, Line
// gives NoPanel, while NoEeprom still counts as an answer.
std::optional<TLineState> LineStateAfterTransfer(TTransferFailure failure, bool portOpen) {
    if (!portOpen)
        return TLineState::PortClosed;
    switch (failure) {
    case TTransferFailure::None:
    case TTransferFailure::NoEeprom: // the panel answered that it has none
        return TLineState::Answering;
    case TTransferFailure::Line:
        return TLineState::NoPanel;
    case TTransferFailure::PortError:
        return TLineState::NoAdapter;
    case TTransferFailure::PortClosed:
        return TLineState::PortClosed;
    // The remaining failures say nothing about the line; callers then leave the state last told in
    // place.
    default:
        return std::nullopt;
    }
}

// NoEeprom is left out because the panel did answer, so reconnecting would not help.
bool IsLineFailure(TTransferFailure failure) {
    return failure == TTransferFailure::PortClosed || failure == TTransferFailure::Line ||
           failure == TTransferFailure::PortError;
}

namespace {

// Tells the front end that a transfer holds the line, for the length of a scope.
class TBusyHold {
public:
    // Keeps a reference, not a copy, so the function passed in must outlive the scope; the session
    // passes its own callbacks_.busy. An unset callback is skipped at both ends.
    explicit TBusyHold(const std::function<void(bool)>& busy) : busy_(busy) {
        if (busy_)
            busy_(true);
    }
    ~TBusyHold() {
        if (busy_)
            busy_(false);
    }
    TBusyHold(const TBusyHold&) = delete;
    TBusyHold& operator=(const TBusyHold&) = delete;

private:
    const std::function<void(bool)>& busy_;
};

TSessionMessage Failure(TSessionEvent event, TSessionTask task, const char* text) {
    TSessionMessage message;
    message.event = event;
    message.task = task;
    message.text = QString::fromUtf8(text);
    message.caption = QString::fromUtf8(kFailureCaption);
    return message;
}

} // namespace

// link_ keeps a reference to port_, so port_ must stay declared before it in the class.
TPanelSession::TPanelSession(TSessionCallbacks callbacks)
    : callbacks_(std::move(callbacks)), port_(kPortTimeouts), link_(port_) {}

void TPanelSession::Tell(TLineState state) {
    if (callbacks_.lineState)
        callbacks_.lineState(state);
}

void TPanelSession::Tell(const TSessionMessage& message) {
    if (callbacks_.message)
        callbacks_.message(message);
}

TCheckResult TPanelSession::Open(const QString& portName, const TWhileOnLine& whileProbing) {
    port_.Close();
    port_.SetPortName(portName);
    if (port_.Open()) {
        const TCheckResult result = Probe(whileProbing);
        // On PortError the probe has already told a state, which may be NoAdapter if the port was
        // still open; the code below closes the port and tells PortClosed last.
        if (result != TCheckResult::PortError)
            return result;
    }
    port_.Close();
    Tell(TLineState::PortClosed);
    return TCheckResult::PortError;
}

TCheckResult TPanelSession::Probe(const TWhileOnLine& whileProbing) {
    // CheckAdapter closes the port itself for NoAdapter and NoPanel, so IsOpen must be asked after
    // it. Failed leaves the port open and has no warning text, so only the state is told.
    const TCheckResult result = link_.CheckAdapter(whileProbing);
    Tell(LineStateAfterCheck(result, port_.IsOpen()));
    const QString warning = CheckAdapterWarning(result);
    if (!warning.isEmpty()) {
        TSessionMessage message;
        message.event = TSessionEvent::ProbeWarning;
        message.text = warning;
        message.caption = QString::fromUtf8(kWarningCaption);
        message.warning = true;
        Tell(message);
    }
    return result;
}

bool TPanelSession::Select(std::optional<int> panelTypeCode) {
    return link_.SelectDeviceType(panelTypeCode);
}

bool TPanelSession::SelectFor(TTransferEngine& engine, std::optional<int> panelTypeCode) {
    // Showing the progress lets window events through: a close among them must wait as
    // during the transfer.
    return link_.SelectDeviceType(panelTypeCode, [this, &engine, panelTypeCode] {
        // SelectDeviceType returns false before reaching this callback when there is no code, so
        // the dereference below has a value. The hold ends with the callback; the transfer takes a
        // new one.
        const TBusyHold busy(callbacks_.busy);
        engine.ShowProgress(*panelTypeCode);
    });
}

// Call it before the engine runs another transfer, since the page text, step numbers and failure
// come from its last one.
TSessionMessage TPanelSession::BlockFailure(const TTransferEngine& engine,
                                            TSessionTask task) const {
    TSessionMessage message =
        Failure(TSessionEvent::BlockFailed, task,
                task == TSessionTask::Write ? kWriteFailedMessage : kReadFailedMessage);
    message.pageText = engine.LastFailureText();
    message.failedStep = engine.LastFailedStep();
    message.stepCount = engine.LastStepCount();
    message.lineFailure = IsLineFailure(engine.LastFailure());
    return message;
}

bool TPanelSession::Read(std::optional<int> panelTypeCode, std::vector<std::uint8_t>& record) {
    // Unlike the other callbacks, progress is called without a check, so the front end must set
    // it.
    TTransferEngine engine(link_, callbacks_.progress(TSessionTask::Read));
    if (!SelectFor(engine, panelTypeCode)) {
        Tell(port_.IsOpen() ? TLineState::NoAdapter : TLineState::PortClosed);
        TSessionMessage message =
            Failure(TSessionEvent::SelectFailed, TSessionTask::Read, kReadSelectFailedText);
        // With an entry selected only the line can refuse the type selection.
        message.lineFailure = panelTypeCode.has_value();
        Tell(message);
        return false;
    }
    try {
        record.assign(static_cast<std::size_t>(RecordSizeOf(*panelTypeCode)), 0);
    } catch (const std::bad_alloc&) {
        // The selection has already shown the progress and no transfer will follow, so it is
        // hidden here before the message.
        engine.HideProgress();
        Tell(Failure(TSessionEvent::NoMemory, TSessionTask::Read, kNoMemoryText));
        return false;
    }
    bool read = false;
    {
        // The inner scope drops the busy hold before any state or message is told, so the front
        // end is not still marked busy while it shows them.
        const TBusyHold busy(callbacks_.busy);
        read = engine.ReadImage(*panelTypeCode, record);
    }
    if (const auto state = LineStateAfterTransfer(engine.LastFailure(), port_.IsOpen()))
        Tell(*state);
    if (IsReportedFailure(engine.LastFailure()))
        Tell(BlockFailure(engine, TSessionTask::Read));
    return read;
}

bool TPanelSession::Write(std::optional<int> panelTypeCode, TConstRecordSpan record,
                          const std::function<bool()>& afterWrite) {
    TTransferEngine engine(link_, callbacks_.progress(TSessionTask::Write));
    if (!SelectFor(engine, panelTypeCode)) {
        Tell(port_.IsOpen() ? TLineState::NoAdapter : TLineState::PortClosed);
        TSessionMessage message =
            Failure(TSessionEvent::SelectFailed, TSessionTask::Write, kWriteFailedMessage);
        message.lineFailure = panelTypeCode.has_value();
        Tell(message);
        return false;
    }
    bool written = false;
    {
        const TBusyHold busy(callbacks_.busy);
        written = engine.WriteImage(*panelTypeCode, record);
    }
    // The write's own state comes before the read-back, so that the line's state shown last
    // is the read-back's.
    if (const auto state = LineStateAfterTransfer(engine.LastFailure(), port_.IsOpen()))
        Tell(*state);
    // Skipped after a failed write. The engine still holds the write's own result, so a false from
    // afterWrite changes only the return value and adds no block failure message.
    if (written && afterWrite)
        written = afterWrite();
    if (IsReportedFailure(engine.LastFailure()))
        Tell(BlockFailure(engine, TSessionTask::Write));
    return written;
}

bool TPanelSession::ReadBack(int panelTypeCode, std::vector<std::uint8_t>& panel) {
    TTransferEngine engine(link_, callbacks_.progress(TSessionTask::WriteCheck));
    bool read = false;
    // The selection leaves a purged, quiet line: nothing the write left on it is taken for
    // a block.
    if (SelectFor(engine, panelTypeCode)) {
        const TBusyHold busy(callbacks_.busy);
        read = engine.ReadImage(panelTypeCode, panel);
    }
    // Needed on every path, including a selection that failed before any transfer ran. A
    // successful read-back then returns without telling a state, leaving the one told by the
    // write.
    engine.HideProgress();
    if (read)
        return true;
    if (const auto state = LineStateAfterTransfer(engine.LastFailure(), port_.IsOpen()))
        Tell(*state);
    TSessionMessage message;
    message.event = TSessionEvent::CheckFailed;
    message.task = TSessionTask::WriteCheck;
    message.text = QString::fromUtf8(kWriteFailedMessage);
    message.pageText = engine.LastFailureText();
    message.failedStep = engine.LastFailedStep();
    message.stepCount = engine.LastStepCount();
    // A selection that could not go out is the line's doing too.
    message.lineFailure =
        engine.LastFailure() == TTransferFailure::None || IsLineFailure(engine.LastFailure());
    Tell(message);
    return false;
}

} // namespace zorkan

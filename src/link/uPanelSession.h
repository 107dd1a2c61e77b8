#pragma once
// One session with the panel, as the main window and the command-line tool both run it:
// the port opened and the adapter probed, the panel type selected, the record read or
// written with progress, and every failure in the system's own words. It shows nothing:
// progress, the line's state and the messages go to the callbacks of its front end.

#include "link/uAdapter.h"
#include "link/uTransfer.h"
#include "platform/system/uPort.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zorkan {

// The system's own texts of a session besides the transfer's (uTransfer.h).
inline constexpr char kPortFailedText[] = "Внимание! Ошибка инициализации COM порта.";
inline constexpr char kReadSelectFailedText[] = "Ошибка в процессе считывания конфигурации.";
// The write's type selection fails with the write transfer's text (kWriteFailedMessage);
// the failures of a session have the transfer's caption (kFailureCaption).
inline constexpr char kNoMemoryText[] = "Недостаточно памяти.";
inline constexpr char kWarningCaption[] = "Предупреждение";

// The line as the last probe or transfer found it.
enum class TLineState { Answering, NoAdapter, NoPanel, PortClosed };

TLineState LineStateAfterCheck(TCheckResult result, bool portOpen);
// Nothing when the transfer said nothing about the line (nothing was sent).
std::optional<TLineState> LineStateAfterTransfer(TTransferFailure failure, bool portOpen);
// Whether a failed transfer is the line's doing, so that reconnecting may cure it.
bool IsLineFailure(TTransferFailure failure);

// What a transfer of the session is for.
enum class TSessionTask {
    Read,       // the panel's configuration into a record
    Write,      // a record into the panel
    WriteCheck, // the panel read back after a write, to compare with what was sent
};

enum class TSessionEvent {
    ProbeWarning, // the adapter or the panel did not answer the start-up probe
    SelectFailed, // the type selection before a transfer could not go out
    NoMemory,     // no record could be allocated for the read
    BlockFailed,  // a block of the transfer failed; the transfer stopped there
    CheckFailed,  // the read-back after a whole write failed
};

struct TSessionMessage {
    TSessionEvent event = TSessionEvent::SelectFailed;
    TSessionTask task = TSessionTask::Read;
    QString text;         // what the user is shown
    QString caption;      // of the message box; empty for a failed read-back
    bool warning = false; // the warning icon, else the error icon
    // The failing block's page ("Ошибка в процессе получения пр. страницы 3"), empty when
    // no block failed.
    QString pageText;
    // Where the transfer stopped: the failing block's place (from 1) and the block count.
    int failedStep = 0;
    int stepCount = 0;
    // The line's doing (port closed or gone, a reply missing or wrong): reconnecting may
    // cure it.
    bool lineFailure = false;
};

struct TSessionCallbacks {
    // The progress of the transfer about to run; it must outlive the transfer.
    std::function<ITransferProgress&(TSessionTask)> progress;
    // What an answer (or its lack) says of the line; told before any message about it.
    std::function<void(TLineState)> lineState;
    // A warning or failure for the user, once the progress has closed.
    std::function<void(const TSessionMessage&)> message;
    // True while a transfer holds the line: its progress lets window events through, and
    // nothing may take the line or the record from under it.
    std::function<void(bool)> busy;
};

class TPanelSession {
public:
    explicit TPanelSession(TSessionCallbacks callbacks);
    TPanelSession(const TPanelSession&) = delete;
    TPanelSession& operator=(const TPanelSession&) = delete;

    TPort& Port() { return port_; }
    const TPort& Port() const { return port_; }
    TAdapterLink& Link() { return link_; }

    // Closes the port, opens the one of that name and probes the adapter (Probe).
    // PortError: the port could not be opened or failed at the system level; it is
    // closed then (Port().OpenRefusedAsBusy() tells whether another program has it).
    TCheckResult Open(const QString& portName, const TWhileOnLine& whileProbing = {});
    // The start-up probe; a missing adapter or panel closes the port and is a warning.
    TCheckResult Probe(const TWhileOnLine& whileProbing = {});
    // Tells the adapter the panel type (a click on the type list); no message.
    bool Select(std::optional<int> panelTypeCode);

    // Type selection, a zero-filled record of the type's size and the read transfer.
    // False when no whole record was read (the failure has been told).
    bool Read(std::optional<int> panelTypeCode, std::vector<std::uint8_t>& record);
    // Type selection and the write transfer; the record is only read. afterWrite runs
    // after a whole write, before the write's outcome is told; its false fails the write
    // (it has told why). False when the record did not reach the panel whole.
    bool Write(std::optional<int> panelTypeCode, TConstRecordSpan record,
               const std::function<bool()>& afterWrite = {});
    // The read-back after a write: type selection (which leaves a purged, quiet line) and
    // a read into panel, which the caller sizes as the record. Its failure is told as the
    // write's.
    bool ReadBack(int panelTypeCode, std::vector<std::uint8_t>& panel);

private:
    void Tell(TLineState state);
    void Tell(const TSessionMessage& message);
    // The type selection of a transfer, with its progress shown in the selection's pause.
    bool SelectFor(TTransferEngine& engine, std::optional<int> panelTypeCode);
    TSessionMessage BlockFailure(const TTransferEngine& engine, TSessionTask task) const;

    TSessionCallbacks callbacks_;
    TLinePort port_;
    TAdapterLink link_;
};

} // namespace zorkan

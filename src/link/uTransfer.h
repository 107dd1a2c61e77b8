#pragma once
// The one transfer engine: walks a panel type's block map (core/uBlockMap) over the
// adapter link, with progress per block and the first failing block ending the transfer.
// It shows nothing: the caller shows the one fixed message below.

#include "core/uPanelTypes.h"

#include <QString>
#include <vector>

namespace zorkan {

class TAdapterLink;
struct TBlockMap;
struct TBlockStep;

// What the user is shown after a failed transfer, whatever block failed: the caption
// "Ошибка" and the error icon for a read and a write alike.
inline constexpr char kReadFailedMessage[] = "Внимание! Ошибка в процессе считывания конфигурации.";
inline constexpr char kFailureCaption[] = "Ошибка";
inline constexpr char kWriteFailedMessage[] = "Ошибка в процессе записи конфигурации.";

enum class TTransferFailure {
    None,       // the last transfer went through
    NoTransfer, // no block map for the code, or a record of another size: nothing sent
    PortClosed, // the port is not open: nothing sent
    Line,       // a block's exchange failed: short, garbled, missing or refused reply
    PortError,  // the port failed at the system level (device gone)
    NoEeprom,   // eight-loop read: the panel has no EEPROM plugged in
};

// True when the user is to be shown the fixed failure message.
inline bool IsReportedFailure(TTransferFailure failure) {
    return failure != TTransferFailure::None && failure != TTransferFailure::NoTransfer;
}

// The progress window as the engine sees it.
class ITransferProgress {
public:
    virtual ~ITransferProgress() = default;
    virtual void Begin(int maximum) = 0; // shown without being modal, repainted, position 0
    virtual void Advance() = 0;          // one block done, shown by the next Repaint
    virtual void Repaint() {}            // what Advance changed, painted now
    virtual void End() = 0;              // closed in every case
};

class TTransferEngine {
public:
    TTransferEngine(TAdapterLink& link, ITransferProgress& progress);
    ~TTransferEngine(); // hides a progress window shown ahead of a transfer that never ran
    TTransferEngine(const TTransferEngine&) = delete;
    TTransferEngine& operator=(const TTransferEngine&) = delete;

    // Shows the progress window of this panel type's transfer ahead of it (in the type
    // selection's pause), so that showing it does not hold up the first block.
    void ShowProgress(int panelTypeCode);
    void HideProgress();

    // The transfer of the panel type's block map (the eight-loop types share theirs); false
    // for a code without a transfer.
    bool ReadImage(int panelTypeCode, TRecordSpan record);
    bool WriteImage(int panelTypeCode, TConstRecordSpan record);

    // Kind and page text of the last failure ("Ошибка в процессе получения пр. страницы
    // 1 и 6"); None and empty after a success. The user only sees the fixed message.
    TTransferFailure LastFailure() const { return failure_; }
    const QString& LastFailureText() const { return failureText_; }
    // Where the last failed transfer stopped: the failing block's place in the transfer
    // (from 1) and the transfer's block count; 0 and 0 after a success.
    int LastFailedStep() const { return failedStep_; }
    int LastStepCount() const { return stepCount_; }

private:
    TTransferFailure BlockFailure() const;
    void NoteFailedStep(const std::vector<TBlockStep>& steps, const TBlockStep& step);
    // Clears the last transfer's outcome; the block map of the type when the record fits
    // it, else nullptr (the transfer is refused before anything is sent).
    const TBlockMap* BeginTransfer(int panelTypeCode, std::size_t recordSize);

    TAdapterLink& link_;
    ITransferProgress& progress_;
    bool progressShown_ = false;
    TTransferFailure failure_ = TTransferFailure::None;
    QString failureText_;
    int failedStep_ = 0;
    int stepCount_ = 0;
};

} // namespace zorkan

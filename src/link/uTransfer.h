#pragma once
// The one transfer engine: walks a panel type's block map (core/uBlockMap) over the
// adapter link, with progress per block, the first failing block ending the transfer,
// and the one fixed message for the user.

#include "core/uPanelTypes.h"

#include <QString>

namespace zorkan {

class TAdapterLink;

// The progress window as the engine sees it.
class ITransferProgress {
public:
    virtual ~ITransferProgress() = default;
    virtual void Begin(int maximum) = 0; // shown without being modal, repainted, position 0
    virtual void Advance() = 0;          // one block done; repaint
    virtual void End() = 0;              // closed in every case
};

class TTransferEngine {
public:
    TTransferEngine(TAdapterLink& link, ITransferProgress& progress);

    bool ReadLastaImage(TRecordSpan record);
    bool WriteLastaImage(TConstRecordSpan record);
    bool ReadOrvelImage(TRecordSpan record);
    bool WriteOrvelImage(TConstRecordSpan record);
    bool ReadMelornImage(TRecordSpan record);
    bool WriteMelornImage(TConstRecordSpan record);
    bool ReadEightLoopImage(TRecordSpan record);
    bool WriteEightLoopImage(TConstRecordSpan record);

    // By PanelTypeCode; false for a code without a transfer.
    bool ReadImage(int panelTypeCode, TRecordSpan record);
    bool WriteImage(int panelTypeCode, TConstRecordSpan record);

    // Page text of the last failure ("Ошибка в процессе получения пр. страницы 1 и 6"),
    // empty after a success. The user only sees the fixed message.
    const QString& LastFailureText() const { return failureText_; }

private:
    TAdapterLink& link_;
    ITransferProgress& progress_;
    QString failureText_;
};

} // namespace zorkan

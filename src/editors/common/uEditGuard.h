#pragma once
// What stands between a programming window and lost work: the question on close when
// the configuration differs from the one last opened, read, saved or written, and the
// question before a write with what it changes in the panel. Both compare the record in
// words (the rows of its description), never bytes, so that what a page normalises on
// its own raises no question.

#include "core/uPanelTypes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace zorkan {

// The rows in which after differs from before, one line each ("path: before → after"),
// read from copies of the records; empty when they describe alike.
using TChangeLister =
    std::function<QStringList(int panelTypeCode, TConstRecordSpan before, TConstRecordSpan after)>;

// At most 12 lines, then "… и ещё N".
QString ChangeListText(const QStringList& lines);

class TEditGuard {
public:
    void SetChangeLister(TChangeLister lister) { lister_ = std::move(lister); }
    bool HasChangeLister() const { return static_cast<bool>(lister_); }

    // The record as the window got it: what the panel holds after a read, or the file.
    void Start(int panelTypeCode, TConstRecordSpan record);
    // The record is in a file (saved, loaded) or in the panel (written).
    void Kept(TConstRecordSpan record);
    void Written(TConstRecordSpan record);

    // The changes since the last keep, and since the window got it (or the last write).
    QStringList UnkeptChanges(TConstRecordSpan record) const;
    QStringList ChangesForPanel(TConstRecordSpan record) const;

    enum class TCloseAnswer { Close, Save, Stay };
    // Close at once when nothing changed; else the question.
    TCloseAnswer AskClose(TConstRecordSpan record, QWidget* parent) const;
    // True when the write may go ahead: the user said "Записать", or asked not to be asked.
    bool ConfirmWrite(TConstRecordSpan record, QWidget* parent) const;

private:
    QStringList Changes(const std::vector<std::uint8_t>& before, TConstRecordSpan after) const;

    TChangeLister lister_;
    int panelTypeCode_ = -1;
    std::vector<std::uint8_t> kept_;
    std::vector<std::uint8_t> inPanel_;
};

} // namespace zorkan

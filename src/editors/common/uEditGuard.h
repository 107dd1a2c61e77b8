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
#include <optional>
#include <vector>

class QWidget;

namespace zorkan {

// The rows in which after differs from before, one line each ("path: before → after"),
// read from copies of the records; empty when they describe alike.
using TChangeLister =
    std::function<QStringList(int panelTypeCode, TConstRecordSpan before, TConstRecordSpan after)>;

// At most 12 lines, then "… и ещё N"; a blank line between them when one is long.
QString ChangeListText(const QStringList& lines);

// Reads the panel into a record of its own, with progress and its failure message;
// nothing when the read failed.
using TPanelReader = std::function<std::optional<std::vector<std::uint8_t>>()>;

class TEditGuard {
public:
    void SetChangeLister(TChangeLister lister) { lister_ = std::move(lister); }

    // The record as the window got it. panelUnknown empty: the panel holds it (a read in
    // this session); else why what the panel holds is not known ("конфигурация открыта из
    // файла \"a.dat\"").
    void Start(int panelTypeCode, TConstRecordSpan record, const QString& panelUnknown = {});
    // The record is in a file (saved, loaded) or in the panel (written).
    void Kept(TConstRecordSpan record);
    void Written(TConstRecordSpan record);
    // The panel may now hold anything: a write broke off, the line was taken up again.
    void PanelUnknown(const QString& why);

    // The changes since the last keep, and since the window got it (or the last write).
    QStringList UnkeptChanges(TConstRecordSpan record) const;
    QStringList ChangesForPanel(TConstRecordSpan record) const;

    enum class TCloseAnswer { Close, Save, Stay };
    // Close at once when nothing changed; else the question.
    TCloseAnswer AskClose(TConstRecordSpan record, QWidget* parent) const;
    // True when the write may go ahead: the user said "Записать", or asked not to be asked.
    // While the panel's content is unknown the question says so and offers to read the
    // panel (readPanel) and list what the write changes in it.
    bool ConfirmWrite(TConstRecordSpan record, QWidget* parent, const TPanelReader& readPanel = {});

private:
    QStringList Changes(const std::vector<std::uint8_t>& before, TConstRecordSpan after) const;

    TChangeLister lister_;
    int panelTypeCode_ = -1;
    std::vector<std::uint8_t> kept_;
    std::vector<std::uint8_t> inPanel_;
    QString panelUnknown_;
};

} // namespace zorkan

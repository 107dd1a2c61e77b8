#include "app/uVersionCompare.h"

#include "editors/common/uDescription.h"
#include "editors/common/uScreenFit.h"
#include "editors/describe/uDescribeRecord.h"
#include "ui_uVersionCompare.h"

#include <QHeaderView>

namespace zorkan {

namespace {

// The span points into the version's own bytes, so it must not outlive that version.
TConstRecordSpan RecordOf(const TSiteVersion& version) {
    return {reinterpret_cast<const std::uint8_t*>(version.record.constData()),
            static_cast<std::size_t>(version.record.size())};
}

} // namespace

TfrmVersionCompare::TfrmVersionCompare(const TSite& site, const TSiteVersion& older,
                                       const TSiteVersion& newer, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmVersionCompare>()) {
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Объект \"%1\": версии %2 и %3")
                       .arg(site.name)
                       .arg(older.number)
                       .arg(newer.number));
    connect(ui->btnClose, &QPushButton::clicked, this, &TfrmVersionCompare::reject);
    QTreeWidget* list = ui->lvChanges;
    list->setHeaderLabels({QStringLiteral("Параметр"),
                           QStringLiteral("Версия %1").arg(older.number),
                           QStringLiteral("Версия %1").arg(newer.number)});
    const std::vector<TRowChange> changes =
        DiffDescriptions(DescribeRecord(older.panelType, RecordOf(older)),
                         DescribeRecord(newer.panelType, RecordOf(newer)));
    for (const TRowChange& change : changes) {
        auto* item = new QTreeWidgetItem(list, {change.path, change.before, change.after});
        // A long path is elided in its column: the whole row is a hover away.
        for (int column = 0; column < 3; ++column)
            item->setToolTip(column, ChangeLine(change));
    }
    ui->lblSummary->setText(changes.empty() ? QStringLiteral("Версии не различаются.")
                                            : QStringLiteral("Различий: %1").arg(changes.size()));
    // The values take what their text needs, the path the rest of the window's width.
    list->setTextElideMode(Qt::ElideMiddle);
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    if (!changes.empty())
        list->setCurrentItem(list->topLevelItem(0));
    list->setFocus();
    resize(820, 480);
    KeepOnScreen(this);
}

TfrmVersionCompare::~TfrmVersionCompare() = default;

// A row reads as path, older value and newer value, for example "Зона 1: 5 → 10".
QStringList TfrmVersionCompare::Rows() const {
    QStringList rows;
    for (int i = 0; i < ui->lvChanges->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui->lvChanges->topLevelItem(i);
        rows << item->text(0) + QStringLiteral(": ") + item->text(1) + QStringLiteral(" → ") +
                    item->text(2);
    }
    return rows;
}

} // namespace zorkan

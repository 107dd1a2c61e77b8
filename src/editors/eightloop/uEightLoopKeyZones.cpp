#include "editors/common/uCheckList.h"
#include "editors/eightloop/uEightLoopPage.h"
#include "ui_uEightLoopKeyZones.h"

#include <algorithm>

namespace zorkan {

namespace {

using namespace eightloop;

// Тимбра (версия 2): a ninth line for keys that belong to no zone.
constexpr int kNoZoneLine = 8;

class TKeyZonePage : public TEightLoopListPage {
public:
    explicit TKeyZonePage(TPageContext& context) : TEightLoopListPage(context) {
        ui_.setupUi(this);
        const TVariantInfo& info = Info();
        for (int key = 0; key < kOwnerKeyCount; ++key)
            ui_.lbxKeyList->addItem(
                QStringLiteral("Ключ \"Хозяин\" № %1").arg(key + info.firstOwnerKeyNumber));
        QStringList lines;
        for (int zone = 0; zone < info.zones; ++zone)
            lines << QStringLiteral("Зона охраны № %1").arg(zone + info.firstZoneNumber);
        zones_ = ui_.clbxZoneListInKeys;
        zones_->SetRadioMode(true);
        if (info.keyNoZoneLine) {
            lines << QStringLiteral("Без соответствия зоне охраны");
            zones_->setObjectName(QStringLiteral("rgZones"));
            connect(ui_.btnKeysNoZone, &QPushButton::clicked, this,
                    [this] { btnKeysNoZoneClick(); });
        } else {
            delete ui_.btnKeysNoZone;
            ui_.btnKeysNoZone = nullptr;
        }
        zones_->SetLines(lines);
        zones_->SetChecked(0, true);
        SetList(
            ui_.lbxKeyList, [this](int key) { StoreKeyZonePage(key); },
            [this](int key) { ShowKeyZonePage(key); }, kKeyZoneMap,
            kKeyZoneMap + kOwnerKeyCount - 1);
        DeclareRow(zones_, QStringLiteral("Зоны охраны прибора"),
                   QStringLiteral("Таблица соотверствий \"ключ - зона\""), &List());
    }

    QString Caption() const override { return QStringLiteral("Соответствие \"ключ - зона\""); }

private:
    std::uint8_t& ZoneByte(int key) const {
        return Record()[kKeyZoneMap + static_cast<std::size_t>(key)];
    }

    // The line of a stored zone value, -1 when the list has none for it.
    int LineOf(int value) const {
        if (Info().keyNoZoneLine)
            return std::min(value, kNoZoneLine);
        return value < zones_->count() ? value : -1;
    }

    void ShowKeyZonePage(int key) {
        const int line = LineOf(ZoneByte(key));
        if (line >= 0)
            zones_->SetChecked(line, true);
        else
            zones_->UncheckAll();
    }

    void StoreKeyZonePage(int key) {
        // A value without a line stays as it was until the user marks a zone.
        const int line = zones_->MarkedLine();
        if (line >= 0)
            ZoneByte(key) = static_cast<std::uint8_t>(line);
    }

    void btnKeysNoZoneClick() {
        const TRecordSpan record = Record();
        std::fill_n(record.begin() + kKeyZoneMap, kOwnerKeyCount, std::uint8_t{kNoZoneLine});
        zones_->SetChecked(kNoZoneLine, true);
        List().ShowFirst();
    }

    Ui::EightLoopKeyZonesPage ui_;
    TCheckListBox* zones_ = nullptr;
};

} // namespace

std::unique_ptr<TProgramPage> CreateKeyZonePage(TPageContext& context) {
    return std::make_unique<TKeyZonePage>(context);
}

} // namespace zorkan

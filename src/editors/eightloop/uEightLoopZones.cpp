// "Зоны": one guard zone at a time; its disarm buttons and the loops it holds.

#include "editors/eightloop/uEightLoopOutputs.h"
#include "editors/eightloop/uEightLoopPage.h"
#include "ui_uEightLoopZones.h"

namespace zorkan {

namespace {

namespace el = eightloop;

// The loop mask fills the zone record from kZoneLoopMask to its end, so the length follows from
// the two offsets.
constexpr std::size_t kMaskBytes = el::kZoneSize - el::kZoneLoopMask;

// Shows and stores one zone record at a time: the disarm buttons through bound fields, the loops
// through a mask. The list row is the record index; the number in the texts is that row plus the
// variant's first zone number.
class TEightLoopZonePage : public TEightLoopListPage {
public:
    explicit TEightLoopZonePage(TPageContext& context) : TEightLoopListPage(context) {
        ui_.setupUi(this);
        const bool twoButtons = Info().disarmButtons == 2;
        // The second button exists only with two disarm buttons; the first is then renamed with a
        // number to tell them apart.
        DropControl(ui_.chkResetButton2, twoButtons);
        if (twoButtons)
            ui_.chkResetButton1->setText(QStringLiteral("Кнопка снятия №1"));
        for (int z = 0; z < Info().zones; ++z)
            ui_.lbxZoneList->addItem(ZoneName(z));
        ui_.clbxLoopListInZone->SetLines(LoopLines(Info().loops));
        // Up to 32 lines: in columns, so that a zone's loops show at one glance.
        ui_.clbxLoopListInZone->setFlow(QListView::TopToBottom);
        ui_.clbxLoopListInZone->setWrapping(true);
        ui_.clbxLoopListInZone->setResizeMode(QListView::Adjust);
        // Comes before DeclareRow and BindFields, which need List(). The clean-up range is set by
        // kMaxZones and not by the zones listed; its last byte is the one before the offset just
        // past the final record.
        SetList(
            ui_.lbxZoneList, [this](int zone) { StoreZonePage(zone); },
            [this](int zone) { ShowZonePage(zone); }, el::ZoneOffset(0),
            el::ZoneOffset(el::kMaxZones) - 1);
        DeclareRow(ui_.clbxLoopListInZone, QStringLiteral("Шлейфы прибора"), {}, &List());
        fields_ = &BindFields(this, el::ZoneFields(Variant()), &List());
    }

    QString Caption() const override { return QStringLiteral("Зоны"); }

private:
    // With a first number of 1, row 0 reads № 1; with 0 it reads № 0.
    QString ZoneName(int zone) const {
        return QStringLiteral("Зона охраны № %1").arg(zone + Info().firstZoneNumber);
    }

    void ShowZonePage(int zone) {
        const TRecordSpan r = Record().subspan(el::ZoneOffset(zone), el::kZoneSize);
        ui_.gbxZoneParameters->setTitle(
            QStringLiteral(" Параметры зоны охраны № %1 ").arg(zone + Info().firstZoneNumber));
        ui_.clbxLoopListInZone->setCurrentRow(0);
        fields_->Show(Record(), zone);
        ShowLoopMask(ui_.clbxLoopListInZone, r.subspan(el::kZoneLoopMask, kMaskBytes));
    }

    void StoreZonePage(int zone) {
        const TRecordSpan r = Record().subspan(el::ZoneOffset(zone), el::kZoneSize);
        // The flags byte holds the disarm buttons only.
        r[el::kZoneFlags] = 0;
        // Must follow the clearing of the flags byte, or the buttons just stored would be lost.
        fields_->Store(Record(), zone);
        StoreLoopMask(ui_.clbxLoopListInZone, r.subspan(el::kZoneLoopMask, kMaskBytes));
    }

    Ui::TEightLoopZonePage ui_;
    TBoundFields* fields_ = nullptr;
};

} // namespace

std::unique_ptr<TProgramPage> CreateZonePage(TPageContext& context) {
    return std::make_unique<TEightLoopZonePage>(context);
}

} // namespace zorkan

// The page machinery the windows share: two-digit decimal boxes, item lists with one
// item's fields beside them, the coupling guard and clean-up from a fresh default record.

#include "controls/umEdit.h"
#include "editors/common/uCleanUp.h"
#include "editors/common/uCouplingGuard.h"
#include "editors/common/uDecimalField.h"
#include "editors/common/uListSelector.h"
#include "uUserActions.h"

#include <QListWidget>
#include <QTest>

#include <memory>
#include <vector>

using namespace zorkan;

namespace {

using TBytes = std::vector<std::uint8_t>;

} // namespace

class TPageMachineryTest : public QObject {
    Q_OBJECT
private slots:
    void decimalField_data() {
        QTest::addColumn<int>("maxValue"); // 0: a plain digit box
        QTest::addColumn<bool>("padded");
        QTest::addColumn<TBytes>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed"); // "-": the box is left as shown
        QTest::addColumn<TBytes>("stored");
        QTest::addColumn<QString>("after");

        QTest::newRow("typed digits") << 0 << false << TBytes{0x12, 0x34} << "1234"
                                      << "7" << TBytes{0x00, 0x07} << "7";
        QTest::newRow("shown with its zeros") << 0 << true << TBytes{0x12, 0x34} << "1234"
                                              << "7" << TBytes{0x00, 0x07} << "0007";
        QTest::newRow("letters kept") << 0 << true << TBytes{0xAB, 0x1F} << "AB1F"
                                      << "-" << TBytes{0xAB, 0x1F} << "AB1F";
        QTest::newRow("refused byte kept") << 10 << false << TBytes{0x0A} << ""
                                           << "-" << TBytes{0x0A} << "";
        QTest::newRow("refused byte retyped") << 10 << false << TBytes{0x0A} << ""
                                              << "5" << TBytes{0x05} << "5";
        QTest::newRow("erased number") << 30 << false << TBytes{0x12} << "12"
                                       << "" << TBytes{0x00} << "0";
    }
    void decimalField() {
        QFETCH(int, maxValue);
        QFETCH(bool, padded);
        QFETCH(TBytes, bytes);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(TBytes, stored);
        QFETCH(QString, after);
        std::unique_ptr<QLineEdit> box;
        if (maxValue > 0) {
            auto* number = new TumNumberEdit;
            number->SetMaxValue(maxValue);
            box.reset(number);
        } else {
            auto* edit = new TumValidEdit;
            edit->SetValidChars(QStringLiteral("0123456789"));
            box.reset(edit);
        }
        box->show();
        TBytes record(3, 0x99);
        std::copy(bytes.begin(), bytes.end(), record.begin() + 1);
        TDecimalField field(box.get(), 1, bytes.size(),
                            padded ? TDecimalField::TStore::ShowsPadded
                                   : TDecimalField::TStore::AsTyped);
        field.Show(record);
        QCOMPARE(box->text(), shown);
        if (typed != "-")
            test::TypeInto(box.get(), typed);
        field.Store(record);
        TBytes expected(3, 0x99);
        std::copy(stored.begin(), stored.end(), expected.begin() + 1);
        QCOMPARE(record, expected);
        QCOMPARE(box->text(), after);
    }

    // A click stores the item on screen into its own slot, then shows the selected one;
    // leaving stores the shown item and remembers the selection.
    void listPage() {
        QListWidget list;
        list.addItems({"1", "2", "3"});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        TCouplingGuard guard;
        QStringList log;
        TListSelector page(
            &list, [&](int item) { log << QString("store %1").arg(item); },
            [&](int item) {
                log << QString("show %1%2").arg(item).arg(guard.Held() ? " quiet" : "");
            },
            &guard);

        page.ShowFirst();
        QCOMPARE(log, QStringList{"show 0 quiet"});
        QCOMPARE(list.currentRow(), 0);
        log.clear();
        test::SelectRow(&list, 2);
        QCOMPARE(log, (QStringList{"store 0", "show 2 quiet"}));
        QCOMPARE(page.Shown(), 2);

        // A selection moved while the guard is held is no click.
        log.clear();
        {
            const TCouplingGuard::THold hold(guard);
            list.setCurrentRow(1);
        }
        QVERIFY(log.isEmpty());
        page.Leave();
        QCOMPARE(log, QStringList{"store 2"});
        QCOMPARE(page.Shown(), 1);
    }

    void couplingGuard() {
        TCouplingGuard guard;
        int outer = 0;
        int inner = 0;
        const auto innerCoupling = guard.UserChange([&] { ++inner; });
        const auto outerCoupling = guard.UserChange([&] {
            ++outer;
            innerCoupling(); // what a coupling changes runs no further coupling
        });
        outerCoupling();
        QCOMPARE(outer, 1);
        QCOMPARE(inner, 0);
        {
            const TCouplingGuard::THold filling(guard);
            outerCoupling();
        }
        QCOMPARE(outer, 1);
        innerCoupling();
        QCOMPARE(inner, 1);
    }

    // The page's rows come from a fresh new record of the type (default access code
    // 1234), only the bits a row names, and then its cleared bits are 0; other bytes stay.
    void cleanUpFromNewRecord() {
        TBytes record(kOrvelRecordSize, 0xAA);
        const TCleanUpBytes table[] = {
            {0, 1}, {6, 6, 0, 0x0A}, {11, 12}, {16, 16, 0xF0, 0x02}, {17, 17, 0x0F}};
        CleanUpFromNewRecord(ptOrvel, record, table);
        TBytes expected(kOrvelRecordSize, 0xAA);
        expected[0] = 0x12;
        expected[1] = 0x34;
        expected[6] = 0xA0;
        expected[11] = 0x01;
        expected[12] = 0xFF;
        expected[16] = 0x68; // line code 100 = 0x64 in the high bits, then bit 1 cleared
        expected[17] = 0xA0;
        QCOMPARE(record, expected);
    }
};

QTEST_MAIN(TPageMachineryTest)
#include "tst_pagemachinery.moc"

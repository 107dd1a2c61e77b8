// One contract over every programming window: leaving every page without edits gives the
// record back (as each window's own tests predict), "Очис&тить" on a page brings only bits
// of a new record, and on every key page the key-list commands act on that page's list.
// The Tab chains of every page are in tst_keyboard.

#include "core/uDefaultRecords.h"
#include "core/uFieldTable.h"
#include "core/uKeyCodes.h"
#include "core/uPanelTypes.h"
#include "editors/common/uBoundFields.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uProgramFrame.h"
#include "editors/common/uProgramPage.h"
#include "editors/uProgramWindows.h"
#include "platform/widgets/uPageControl.h"

#include "uTestHost.h"
#include "uTestUtil.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

using namespace zorkan;

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes NewRecordOf(int code) {
    return NewRecord(code, PackAccessCode("1234"));
}

struct TWindow {
    explicit TWindow(int code, TBytes record) : host(code) {
        test::FailOnQtWarnings();
        host.record = std::move(record);
        window = CreateProgramWindow(code, host, nullptr);
        window->show();
    }
    TPageControl* Pages() const { return window->PageControl(); }
    // Through the page control's question, as a click on the tab (the eight-loop tabs
    // scroll, so a click could miss).
    void GoToPage(int index) const {
        QVERIFY(Pages()->SetActivePage(index));
        QCOMPARE(Pages()->currentIndex(), index);
    }
    // Leaves the active page for another and comes back, so that it is stored.
    void StoreActivePage() const {
        const int page = Pages()->currentIndex();
        GoToPage(page == 0 ? 1 : 0);
        GoToPage(page);
    }
    void Trigger(const char* action) const {
        QAction* found = window->findChild<QAction*>(QString::fromLatin1(action));
        QVERIFY(found);
        found->trigger();
    }

    test::TTestHost host;
    std::unique_ptr<TProgramFrame> window;
};

void AddRows() {
    QTest::addColumn<int>("code");
    for (const auto& type : PanelTypesInNameOrder())
        QTest::newRow(type.caption) << int(type.code);
}

} // namespace

class TWindowContractTest : public QObject {
    Q_OBJECT
private slots:
    // Each panel type has one registered window, made for that type; no window is
    // registered for a code without a panel type.
    void everyPanelTypeHasItsWindow() {
        for (const auto& type : kPanelTypes) {
            const auto windows = ProgramWindows();
            const auto count =
                std::count_if(windows.begin(), windows.end(),
                              [&](const auto& entry) { return entry.panelTypeCode == type.code; });
            QVERIFY2(count == 1, type.caption);
            test::TTestHost host(type.code);
            host.record = NewRecordOf(type.code);
            const std::unique_ptr<TProgramFrame> window =
                CreateProgramWindow(type.code, host, nullptr);
            QVERIFY2(window, type.caption);
            QCOMPARE(window->PanelTypeCode(), int(type.code));
        }
        for (const TProgramWindowEntry& entry : ProgramWindows())
            QVERIFY2(FindPanelType(entry.panelTypeCode),
                     qPrintable(QStringLiteral("code %1").arg(entry.panelTypeCode)));
        test::TTestHost host(1);
        QVERIFY(!CreateProgramWindow(1, host, nullptr));
    }

    void leavingEveryPageKeepsTheRecord_data() { AddRows(); }
    void leavingEveryPageKeepsTheRecord() {
        QFETCH(int, code);
        const TBytes record = NewRecordOf(code);
        TWindow w(code, record);
        for (int page = 1; page < w.Pages()->count(); ++page)
            w.GoToPage(page);
        w.GoToPage(0);
        w.StoreActivePage();
        TBytes expected = record;
        // The Ласта device page stores a sounding time of 0 as 30 s; the Мелорн relay
        // page's store clears the bit the new record sets in byte 6.
        if (code == ptLasta)
            expected[5] = 30;
        if (code == ptMelorn)
            expected[6] &= 0xFB;
        QCOMPARE(w.host.record, expected);
    }

    // From a record of all ones, each page's clean-up changes some bits, and every bit it
    // changes takes the new record's value, or 0 where its clean-up table clears the bit;
    // the other pages' bytes stay.
    void cleanUpBringsOnlyNewRecordBits_data() { AddRows(); }
    void cleanUpBringsOnlyNewRecordBits() {
        QFETCH(int, code);
        const TBytes fresh = NewRecordOf(code);
        const int pages = TWindow(code, TBytes(fresh.size(), 0xFF)).Pages()->count();
        for (int page = 0; page < pages; ++page) {
            TWindow w(code, TBytes(fresh.size(), 0xFF));
            w.GoToPage(page);
            // Stored first, so that only the clean-up differs; a key page's store would
            // empty its rows of ones (no key code) already.
            if (!w.window->IsKeyPage(page))
                w.StoreActivePage();
            const TBytes before = w.host.record;
            QTest::mouseClick(w.window->findChild<QWidget*>("btnCleanUp"), Qt::LeftButton);
            const TBytes& after = w.host.record;
            TBytes cleared(after.size(), 0);
            for (const TCleanUpBytes& row : w.window->Page(page)->CleanUpTable())
                for (std::size_t i = row.first; i <= row.last && i < cleared.size(); ++i)
                    cleared[i] |= row.cleared;
            bool changed = false;
            for (std::size_t i = 0; i < after.size(); ++i) {
                const int moved = after[i] ^ before[i];
                changed = changed || moved != 0;
                const int expected = (fresh[i] ^ before[i]) | cleared[i];
                if ((moved & ~expected) != 0 || (after[i] & cleared[i]) != 0)
                    QFAIL(qPrintable(QStringLiteral("page %1, byte %2: %3 -> %4, new record %5")
                                         .arg(page)
                                         .arg(i)
                                         .arg(before[i])
                                         .arg(after[i])
                                         .arg(fresh[i])));
            }
            QVERIFY2(changed, qPrintable(QStringLiteral("page %1 cleaned nothing").arg(page)));
        }
    }

    // Every key page's list is the active key list and the popup menu's where offered;
    // saving, clearing and loading it through the menu gives the code back to the record.
    void keyListCommandsOnEveryKeyPage_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("menuPages"); // the response-team and technician pages, or none
        for (const auto& type : PanelTypesInNameOrder())
            QTest::newRow(type.caption)
                << int(type.code) << (type.code == ptTimbra || type.code == ptTimbra2 ? 0 : 2);
    }
    void keyListCommandsOnEveryKeyPage() {
        QFETCH(int, code);
        QFETCH(int, menuPages);
        QTemporaryDir dir;
        TWindow w(code, NewRecordOf(code));
        test::TDialogScript dialogs;
        test::TMessageCapture messages;
        const QString key = QStringLiteral("0CAB8967452301");
        int keyPages = 0;
        int withMenu = 0;
        for (int page = 0; page < w.Pages()->count(); ++page) {
            TKeyList* list = w.window->KeyListOfPage(page);
            if (!list)
                continue;
            ++keyPages;
            w.GoToPage(page);
            QCOMPARE(w.window->ActiveKeyList(), list);
            // The key-check timer runs on key pages only.
            QVERIFY(w.host.timerEnabled);
            if (list->contextMenuPolicy() != Qt::CustomContextMenu)
                continue;
            ++withMenu;
            list->SetCodeText(0, key);
            const QString path = dir.filePath(QStringLiteral("page%1.kld").arg(page));
            dialogs.answers << path;
            w.Trigger("SaveKeyListInFile");
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray slot(kKeySlotSize, '\0');
            KeyTextToSlot(key, TRecordSpan(reinterpret_cast<std::uint8_t*>(slot.data()),
                                           static_cast<std::size_t>(slot.size())));
            QCOMPARE(file.readAll().left(kKeySlotSize), slot);
            w.Trigger(w.window->ClearKeyListAction()->objectName().toLatin1().constData());
            QCOMPARE(list->CodeText(0), QString());
            dialogs.answers << path;
            w.Trigger("LoadKeyListFromFile");
            QCOMPARE(list->CodeText(0), key);
            w.StoreActivePage();
            const int offset = list->Config().recordOffset;
            const TRecordSpan area =
                TRecordSpan(w.host.record)
                    .subspan(static_cast<std::size_t>(offset), list->Config().codec->slotSize);
            QCOMPARE(list->Config().codec->slotSize == kKeySlotSize ? SlotToKeyText(area)
                                                                    : LastaAreaToKeyText(area),
                     key);
        }
        QCOMPARE(keyPages, 3);
        QCOMPARE(withMenu, menuPages);
        QCOMPARE(messages.Texts().filter(QStringLiteral("Ошибка")), QStringList());
    }

    // Every row of every bound field table has its control on its page in some window
    // (a variant may drop it), names that page as its tab does and lies inside the record
    // in every item; rows that share bits of a byte agree on their default.
    void everyFieldRowIsBound() {
        struct TSeen {
            TFieldSet set;
            int recordSize = 0;
            QSet<QString> bound;
        };
        QHash<const TField*, TSeen> tables;
        for (const auto& type : kPanelTypes) {
            const int code = type.code;
            TWindow w(code, NewRecordOf(code));
            // Per record byte: the bits some row gives a default, and those defaults.
            std::map<std::size_t, std::pair<unsigned, unsigned>> defaults;
            for (int page = 0; page < w.Pages()->count(); ++page) {
                const QString caption = w.Pages()->tabText(page).remove(QLatin1Char('&'));
                for (const auto& fields : w.window->Page(page)->BoundFields()) {
                    const TFieldSet& set = fields->Set();
                    TSeen& seen = tables[set.fields.data()];
                    seen.set = set;
                    seen.recordSize = RecordSizeOf(code);
                    for (const TBoundFields::TBinding& binding : fields->Bindings()) {
                        seen.bound.insert(QString::fromLatin1(binding.field->control));
                        QCOMPARE(QString::fromUtf8(binding.field->page), caption);
                    }
                    for (const TField& row : set.fields)
                        for (int item = 0; item < set.items; ++item) {
                            auto& [bits, value] = defaults[set.ByteOf(row, item)];
                            const unsigned shared = bits & row.mask;
                            QVERIFY2((value & shared) == (row.defaultValue & shared), row.control);
                            bits |= row.mask;
                            value |= row.defaultValue & row.mask;
                        }
                }
            }
        }
        QVERIFY(!tables.isEmpty());
        for (const TSeen& seen : std::as_const(tables))
            for (const TField& row : seen.set.fields) {
                QVERIFY2(seen.bound.contains(QString::fromLatin1(row.control)),
                         qPrintable(QStringLiteral("%1 is on no page").arg(row.control)));
                QVERIFY2(row.mask != 0, row.control);
                QVERIFY2(seen.set.ByteOf(row, seen.set.items - 1) <
                             static_cast<std::size_t>(seen.recordSize),
                         row.control);
            }
    }
};

QTEST_MAIN(TWindowContractTest)
#include "tst_windowcontract.moc"

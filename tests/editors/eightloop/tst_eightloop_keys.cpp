// Key-zone map, key sorter and the three key pages of the eight-loop window in its
// four variants, driven through the real window's widgets; every check ends in
// record bytes or shown texts.

#include "core/uEightLoopLayout.h"
#include "editors/common/uCheckList.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uProgramFrame.h"
#include "editors/eightloop/uProgrammSorma.h"
#include "editors/eightloop/uProgrammTimbra.h"
#include "editors/eightloop/uProgrammTimbra2.h"
#include "platform/widgets/uPageControl.h"
#include "uEightLoopDriver.h"
#include "uTestHost.h"
#include "uTestUtil.h"
#include "uUserActions.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace zorkan;
using namespace zorkan::eightloop;

namespace {

using TBytes = std::vector<std::uint8_t>;
constexpr std::size_t kSlot = eightloop::kKeySlotSize;

enum {
    pgDevice = 0,
    pgKeyZones = 6,
    pgSorter = 7,
    pgMasterKeys = 8,
    pgGZKeys = 9,
    pgElectricKeys = 10
};

const QString kDallasMessage =
    QStringLiteral("Внимание! Введенный номер ключа не соответствует типу ключей Dallas.");
const QString kLengthMessage =
    QStringLiteral("Внимание! Вводимый номер ключа должен быть длиной 14 символов.\n"
                   "Пожалуйста повторите ввод номера ключа.");

// The window of one variant over a record (zero-filled when none is given).
struct TWindow : test::TEightLoop {
    explicit TWindow(int code, const TBytes& record = {}) : TEightLoop(code, record) {}

    // The page control's request, as a click on a tab makes it.
    void GoToPage(int index) const {
        Pages()->SetActivePage(index);
        QCOMPARE(Pages()->currentIndex(), index);
    }
    // Stores the active page by leaving it; the page stays when its check refuses.
    void LeaveActivePage() const { Pages()->SetActivePage(pgDevice); }
    TCheckListBox* ZoneLines() const {
        return Get<TCheckListBox>(host.code == ptTimbra2 ? "rgZones" : "clbxZoneListInKeys");
    }
    void MarkZoneLine(int line) const {
        TCheckListBox* lines = ZoneLines();
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                          lines->visualItemRect(lines->item(line)).center());
        QCOMPARE(lines->MarkedLine(), line);
    }
};

// Types into a cell of a key list as the user does: the cell is clicked, the text typed.
void TypeIntoCell(TKeyList* list, int row, int column, const QString& text) {
    list->setFocus();
    list->setCurrentCell(row, column);
    QTest::keyClicks(list, text);
}

QString Cell(const TKeyList* list, int row, int column) {
    const QTableWidgetItem* cell = list->item(row, column);
    return cell ? cell->text() : QString();
}

TBytes Slot(std::initializer_list<std::uint8_t> bytes) {
    TBytes slot(bytes);
    slot.resize(kSlot, 0);
    return slot;
}

void PutSlot(TBytes& record, std::size_t table, int index, const TBytes& slot) {
    std::copy(slot.begin(), slot.end(),
              record.begin() + static_cast<std::ptrdiff_t>(table + kSlot * index));
}

TBytes EmptyRecord() {
    return TBytes(kEightLoopRecordSize, 0);
}

const TBytes kKeySlot = Slot({0x01, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x03}); // "03456789ABCD01"
const QString kKeyText = QStringLiteral("03456789ABCD01");

} // namespace

Q_DECLARE_METATYPE(TBytes)

class TestEightLoopKeys : public QObject {
    Q_OBJECT
private slots:
    void keyZoneLists_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("firstKey");
        QTest::addColumn<QStringList>("lines");
        const auto zones = [](int count, int first) {
            QStringList lines;
            for (int z = 0; z < count; ++z)
                lines << QStringLiteral("Зона охраны № %1").arg(z + first);
            return lines;
        };
        QTest::newRow("Тимбра") << int(ptTimbra) << "Ключ \"Хозяин\" № 0" << zones(8, 0);
        QTest::newRow("Тимбра (версия 2)")
            << int(ptTimbra2) << "Ключ \"Хозяин\" № 1"
            << (zones(8, 1) << QStringLiteral("Без соответствия зоне охраны"));
        QTest::newRow("Сорма (пульт)")
            << int(ptSormaConsole) << "Ключ \"Хозяин\" № 0" << zones(16, 0);
        QTest::newRow("Сорма (клавиатура)")
            << int(ptSormaKeyboard) << "Ключ \"Хозяин\" № 0" << zones(16, 0);
    }
    // Both key lists of pages 6 and 7, the zone lines, the first line marked.
    void keyZoneLists() {
        QFETCH(int, code);
        QFETCH(QString, firstKey);
        QFETCH(QStringList, lines);
        const TWindow w(code);
        QCOMPARE(w.Pages()->tabText(pgKeyZones), QStringLiteral("Соответствие \"ключ - зона\""));
        QCOMPARE(w.Pages()->tabText(pgSorter),
                 QStringLiteral("Сортировщик ключей для режима \"Алеся\""));
        for (const char* name : {"lbxKeyList", "lbxMasterKeyList"}) {
            auto* keys = w.Get<QListWidget>(name);
            QCOMPARE(keys->count(), kOwnerKeyCount);
            QCOMPARE(keys->item(0)->text(), firstKey);
        }
        TCheckListBox* zones = w.ZoneLines();
        QVERIFY(zones->RadioMode());
        QStringList shown;
        for (int i = 0; i < zones->count(); ++i)
            shown << zones->item(i)->text();
        QCOMPARE(shown, lines);
        QCOMPARE(zones->MarkedLine(), 0);
        QCOMPARE(w.Has("btnKeysNoZone"), code == ptTimbra2);
        QCOMPARE(w.Has("clbxZoneListInKeys"), code != ptTimbra2);
    }

    void keyZoneMap_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("stored");     // zone byte of key 2
        QTest::addColumn<int>("shownLine");  // -1: no line marked
        QTest::addColumn<int>("storedBack"); // after leaving the page untouched
        QTest::newRow("Тимбра 7") << int(ptTimbra) << 7 << 7 << 7;
        QTest::newRow("Тимбра 9 has no line, kept") << int(ptTimbra) << 9 << -1 << 9;
        QTest::newRow("Тимбра (версия 2) 8") << int(ptTimbra2) << 8 << 8 << 8;
        QTest::newRow("Тимбра (версия 2) 9 is no zone") << int(ptTimbra2) << 9 << 8 << 8;
        QTest::newRow("Сорма 15") << int(ptSormaConsole) << 15 << 15 << 15;
        QTest::newRow("Сорма 16 has no line, kept") << int(ptSormaKeyboard) << 16 << -1 << 16;
    }
    // A key's zone shows as the marked line and is stored from it; odd values.
    void keyZoneMap() {
        QFETCH(int, code);
        QFETCH(int, stored);
        QFETCH(int, shownLine);
        QFETCH(int, storedBack);
        TBytes record = EmptyRecord();
        record[kKeyZoneMap + 2] = static_cast<std::uint8_t>(stored);
        record[kKeyZoneMap + 5] = 3;
        const TWindow w(code, record);
        w.GoToPage(pgKeyZones);
        w.SelectRow("lbxKeyList", 2);
        QCOMPARE(w.ZoneLines()->MarkedLine(), shownLine);
        w.SelectRow("lbxKeyList", 5);
        QCOMPARE(w.ZoneLines()->MarkedLine(), 3);
        w.MarkZoneLine(4);
        w.SelectRow("lbxKeyList", 2); // key 5 stored, key 2 shown
        QCOMPARE(w.Byte(kKeyZoneMap + 5), 4);
        QCOMPARE(w.ZoneLines()->MarkedLine(), shownLine);
        w.LeaveActivePage();
        QCOMPARE(w.Byte(kKeyZoneMap + 2), storedBack);
        // Marking a line stores that line whatever the key held.
        w.GoToPage(pgKeyZones);
        w.MarkZoneLine(1);
        w.LeaveActivePage();
        QCOMPARE(w.Byte(kKeyZoneMap + 2), 1);
        // Clean-up: every key in zone 0, key 0 shown.
        w.GoToPage(pgKeyZones);
        w.SelectRow("lbxKeyList", 5);
        w.Click("btnCleanUp");
        QCOMPARE(w.Bytes(kKeyZoneMap, kOwnerKeyCount), TBytes(kOwnerKeyCount, 0));
        QCOMPARE(w.Get<QListWidget>("lbxKeyList")->currentRow(), 0);
        QCOMPARE(w.ZoneLines()->MarkedLine(), 0);
    }

    void keysWithoutZone() {
        TBytes record = EmptyRecord();
        record[kKeyZoneMap + 31] = 2;
        const TWindow w(ptTimbra2, record);
        w.GoToPage(pgKeyZones);
        w.SelectRow("lbxKeyList", 6);
        w.Click("btnKeysNoZone");
        QCOMPARE(w.Bytes(kKeyZoneMap, kOwnerKeyCount), TBytes(kOwnerKeyCount, 8));
        QCOMPARE(w.Get<QListWidget>("lbxKeyList")->currentRow(), 0);
        QCOMPARE(w.ZoneLines()->MarkedLine(), 8);
        w.LeaveActivePage();
        QCOMPARE(w.Bytes(kKeyZoneMap, kOwnerKeyCount), TBytes(kOwnerKeyCount, 8));
    }

    void sorterPage_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("caption"); // of key 3
        QTest::newRow("Тимбра") << int(ptTimbra)
                                << " Параметры согласования для ключа \"Хозяин\" № 3 ";
        QTest::newRow("Тимбра (версия 2)")
            << int(ptTimbra2) << " Параметры согласования для ключа \"Хозяин\" № 4 ";
        QTest::newRow("Сорма (пульт)")
            << int(ptSormaConsole) << " Параметры согласования для ключа \"Хозяин\" № 3 ";
    }
    // The four card numbers of a key in the two bytes' halves; the sorter ends on key 0.
    void sorterPage() {
        QFETCH(int, code);
        QFETCH(QString, caption);
        TBytes record = EmptyRecord();
        record[kAgreementTable + 6] = 0x2A; // key 3: cards 1 and 2
        record[kAgreementTable + 7] = 0xF1; // cards 3 and 4
        // Keys 1 and 4 in zone 2, whose loops lie on card 1; key 4 in zone 0 too.
        record[kKeyZoneMap + 1] = 2;
        record[ZoneOffset(2) + 1] = 0x01;
        TWindow w(code, record);
        w.GoToPage(pgSorter);
        w.SelectRow("lbxMasterKeyList", 3);
        QCOMPARE(w.Get<QGroupBox>("gbxAgreement")->title(), caption);
        const char* cards[] = {"cbxCardCode1", "cbxCardCode2", "cbxCardCode3", "cbxCardCode4"};
        const QStringList shown{"A", "2", "1", "F"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w.Get<QComboBox>(cards[i])->count(), 16);
            QCOMPARE(w.Get<QComboBox>(cards[i])->currentText(), shown.at(i));
        }
        test::Pick(w.Get<QComboBox>(cards[0]), 5);
        test::Pick(w.Get<QComboBox>(cards[3]), 0);
        w.SelectRow("lbxMasterKeyList", 4);
        QCOMPARE(w.Bytes(kAgreementTable + 6, 2), (TBytes{0x25, 0x01}));
        // The sort discards the numbers on screen and numbers key 1 on card 1.
        test::Pick(w.Get<QComboBox>(cards[1]), 9);
        w.Click("btnAutoSort");
        TBytes table(kAgreementSize * kOwnerKeyCount, 0);
        table[2] = 0x01;
        QCOMPARE(w.Bytes(kAgreementTable, table.size()), table);
        QCOMPARE(w.Get<QListWidget>("lbxMasterKeyList")->currentRow(), 0);
        QCOMPARE(w.Get<QComboBox>(cards[1])->currentIndex(), 0);
        w.LeaveActivePage();
        QCOMPARE(w.Bytes(kAgreementTable, table.size()), table);
        // Clean-up zeroes the table.
        w.GoToPage(pgSorter);
        w.host.record[kAgreementTable + 63] = 0x77;
        w.Click("btnCleanUp");
        QCOMPARE(w.Bytes(kAgreementTable, table.size()), TBytes(table.size(), 0));
    }

    void keyPages_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("ownerList");
        QTest::addColumn<QString>("firstOwner");
        QTest::addColumn<QString>("lastOwner");
        QTest::addColumn<bool>("menu"); // on the response-team and technician pages
        QTest::newRow("Тимбра") << int(ptTimbra) << "vleMasterKeyList"
                                << "Ключ \"Хозяин\" №0"
                                << "Ключ \"Хозяин\" №31" << false;
        QTest::newRow("Тимбра (версия 2)") << int(ptTimbra2) << "vleMasterKeyList"
                                           << "Ключ \"Хозяин\" №1"
                                           << "Ключ \"Хозяин\" №32" << false;
        QTest::newRow("Сорма (пульт)") << int(ptSormaConsole) << "sgMasterKeyList"
                                       << "Ключ \"Хозяин\" №0"
                                       << "Ключ \"Хозяин\" №31" << true;
        QTest::newRow("Сорма (клавиатура)") << int(ptSormaKeyboard) << "sgMasterKeyList"
                                            << "Ключ \"Хозяин\" №0"
                                            << "Ключ \"Хозяин\" №31" << true;
    }
    // Rows, names, areas; an owner key keeps byte 7 at 0 and its zone in the map.
    void keyPages() {
        QFETCH(int, code);
        QFETCH(QString, ownerList);
        QFETCH(QString, firstOwner);
        QFETCH(QString, lastOwner);
        QFETCH(bool, menu);
        TBytes record = EmptyRecord();
        TBytes zoned = kKeySlot;
        zoned[7] = 0x05; // as a panel keeps the zone there
        PutSlot(record, kOwnerKeyTable, 31, zoned);
        record[kKeyZoneMap + 31] = 5;
        PutSlot(record, kResponseKeyTable, 15, kKeySlot);
        PutSlot(record, kTechnicianKeyTable, 0, kKeySlot);
        TWindow w(code, record);
        const QStringList captions{"Ключи \"Хозяин\"", "Ключи \"ГЗ\"", "Ключи \"Монтер\""};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w.Pages()->tabText(pgMasterKeys + i), captions.at(i));
        auto* owners = w.Get<TKeyList>(ownerList.toLatin1().constData());
        auto* team = w.Get<TKeyList>("vleGZKeyList");
        auto* technicians = w.Get<TKeyList>("vleElectricKeyList");
        QCOMPARE(owners->rowCount(), 32);
        QCOMPARE(Cell(owners, 0, 0), firstOwner);
        QCOMPARE(Cell(owners, 31, 0), lastOwner);
        QCOMPARE(owners->CodeText(31), kKeyText);
        QCOMPARE(team->rowCount(), 16);
        QCOMPARE(Cell(team, 15, 0), QStringLiteral("Ключ \"ГЗ\" №15"));
        QCOMPARE(team->CodeText(15), kKeyText);
        QCOMPARE(technicians->rowCount(), 16);
        QCOMPARE(Cell(technicians, 0, 0), QStringLiteral("Ключ \"Монтер\" №0"));
        QCOMPARE(technicians->CodeText(0), kKeyText);
        QCOMPARE(w.Get<QGroupBox>("gbxGZKeys")->title(),
                 QStringLiteral(" Список ключей \"Группа задержания\" "));

        w.GoToPage(pgMasterKeys);
        QVERIFY(w.host.timerEnabled);
        w.LeaveActivePage();
        QVERIFY(!w.host.timerEnabled);
        TBytes stored = kKeySlot;
        QCOMPARE(w.Bytes(kOwnerKeyTable + 31 * kSlot, kSlot), stored);
        QCOMPARE(w.Byte(kKeyZoneMap + 31), 5);

        // The key-list file menu on the response-team and technician pages of the Сорма.
        for (const TKeyList* list : {team, technicians})
            QCOMPARE(list->contextMenuPolicy() == Qt::CustomContextMenu, menu);
        QCOMPARE(owners->contextMenuPolicy() == Qt::CustomContextMenu, false);
        QCOMPARE(w.form->ClearKeyListAction()->objectName(), QStringLiteral("ClearGZList"));
    }

    void keyEntry_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("Тимбра") << int(ptTimbra);
        QTest::newRow("Тимбра (версия 2)") << int(ptTimbra2);
        QTest::newRow("Сорма (пульт)") << int(ptSormaConsole);
    }
    // The two-mode filter and the checks of a response-team list.
    void keyEntry() {
        QFETCH(int, code);
        TWindow w(code);
        w.GoToPage(pgGZKeys);
        auto* team = w.Get<TKeyList>("vleGZKeyList");
        test::TMessageCapture messages;
        TypeIntoCell(team, 3, 1, QStringLiteral("12a34567890"));
        team->CommitEdit();
        QCOMPARE(messages.Texts(), QStringList{kDallasMessage});
        QCOMPARE(team->CodeText(3), QString());
        TypeIntoCell(team, 4, 1, QStringLiteral("0a1g"));
        team->CommitEdit();
        QCOMPARE(team->CodeText(4), QStringLiteral("0A1"));
        w.LeaveActivePage();
        QCOMPARE(w.Pages()->currentIndex(), pgGZKeys);
        QCOMPARE(messages.Texts(), (QStringList{kDallasMessage, kLengthMessage}));
        QCOMPARE(team->currentRow(), 4);
        TypeIntoCell(team, 4, 1, QStringLiteral("0123456789ABCDEF"));
        team->CommitEdit();
        w.LeaveActivePage();
        QCOMPARE(w.Pages()->currentIndex(), pgDevice);
        QCOMPARE(w.Bytes(kResponseKeyTable + 4 * kSlot, kSlot),
                 (TBytes{0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01, 0x00}));
    }

    // The keyboard variant keeps PIN codes in the response-team list and checks no cell.
    void responseTeamPinKeyboard() {
        TWindow w(ptSormaKeyboard);
        w.GoToPage(pgGZKeys);
        auto* team = w.Get<TKeyList>("vleGZKeyList");
        test::TMessageCapture messages;
        TypeIntoCell(team, 2, 1, QStringLiteral("123a"));
        QTest::keyClick(team, Qt::Key_Tab);
        QCOMPARE(team->CodeText(2), QStringLiteral("123"));
        team->SetCodeText(3, QStringLiteral("123456789")); // a PIN too long: cut to seven
        w.LeaveActivePage();
        QCOMPARE(w.Pages()->currentIndex(), pgDevice);
        QVERIFY(messages.messages.isEmpty());
        QCOMPARE(w.Bytes(kResponseKeyTable + 2 * kSlot, kSlot), Slot({0x31, 0x32, 0x33}));
        QCOMPARE(w.Bytes(kResponseKeyTable + 3 * kSlot, kSlot),
                 Slot({0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}));
        const TWindow again(ptSormaKeyboard, w.host.record);
        QCOMPARE(again.Get<TKeyList>("vleGZKeyList")->CodeText(2), QStringLiteral("123"));
        QCOMPARE(again.Get<TKeyList>("vleGZKeyList")->CodeText(3), QStringLiteral("1234567"));

        // A text that is no PIN code refuses the page, naming the row.
        w.GoToPage(pgElectricKeys);
        auto* technicians = w.Get<TKeyList>("vleElectricKeyList");
        technicians->SetCodeText(6, QStringLiteral("12-4"));
        w.LeaveActivePage();
        QCOMPARE(w.Pages()->currentIndex(), pgElectricKeys);
        QCOMPARE(messages.Texts(),
                 QStringList{"Внимание! Ключ \"Монтер\" №6: PIN-код должен состоять только из "
                             "цифр и не может начинаться с \"0\"."});
        QCOMPARE(messages.messages.at(0).caption, QStringLiteral("Ошибка"));
        QCOMPARE(technicians->currentRow(), 6);
        QCOMPARE(w.Bytes(kTechnicianKeyTable, kTechnicianKeyCount * kSlot),
                 TBytes(kTechnicianKeyCount * kSlot, 0));
    }

    // The console variant knows no PIN codes: such a row is emptied by the page check.
    void responseTeamPinConsole() {
        TWindow w(ptSormaConsole);
        w.GoToPage(pgGZKeys);
        auto* team = w.Get<TKeyList>("vleGZKeyList");
        test::TMessageCapture messages;
        team->SetCodeText(2, QStringLiteral("123"));
        w.host.record[kResponseKeyTable + 2 * kSlot] = 0x31;
        w.LeaveActivePage();
        QCOMPARE(w.Pages()->currentIndex(), pgDevice);
        QVERIFY(messages.messages.isEmpty());
        QCOMPARE(team->CodeText(2), QString());
        QCOMPARE(w.Bytes(kResponseKeyTable + 2 * kSlot, kSlot), Slot({}));
    }

    // Keyboard owner grid: a key code or a PIN code per row, never both.
    void ownerGridKeyboard() {
        TBytes record = EmptyRecord();
        PutSlot(record, kOwnerKeyTable, 0, kKeySlot);
        PutSlot(record, kOwnerKeyTable, 1, Slot({0x37}));
        PutSlot(record, kOwnerKeyTable, 4, kKeySlot);
        TWindow w(ptSormaKeyboard, record);
        auto* grid = w.Get<TKeyList>("sgMasterKeyList");
        QCOMPARE(grid->columnCount(), 3);
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("PinCode"));
        QCOMPARE(Cell(grid, 0, 1), kKeyText);
        QCOMPARE(Cell(grid, 0, 2), QString());
        QCOMPARE(Cell(grid, 1, 1), QString());
        QCOMPARE(Cell(grid, 1, 2), QStringLiteral("7"));
        w.GoToPage(pgMasterKeys);
        test::TMessageCapture messages;

        // A PIN typed on row 5 voids its key code; the slot takes the digits' codes.
        TypeIntoCell(grid, 4, 2, QStringLiteral("1234"));
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(Cell(grid, 4, 1), QString());
        QCOMPARE(Cell(grid, 4, 2), QStringLiteral("1234"));
        w.LeaveActivePage();
        QCOMPARE(w.Bytes(kOwnerKeyTable + 4 * kSlot, kSlot), Slot({0x31, 0x32, 0x33, 0x34}));
        // A key from the reader on that row voids the PIN.
        w.GoToPage(pgMasterKeys);
        grid->setCurrentCell(4, 2);
        grid->TakeReaderCode(kKeyText);
        QCOMPARE(Cell(grid, 4, 1), kKeyText);
        QCOMPARE(Cell(grid, 4, 2), QString());
        w.LeaveActivePage();
        QCOMPARE(w.Bytes(kOwnerKeyTable + 4 * kSlot, kSlot), kKeySlot);

        // A key code that does not begin with "0" is refused and the old text comes back.
        w.GoToPage(pgMasterKeys);
        TypeIntoCell(grid, 1, 1, QStringLiteral("5"));
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(messages.Texts(), QStringList{kDallasMessage});
        QCOMPARE(Cell(grid, 1, 1), QString());
        QCOMPARE(Cell(grid, 1, 2), QStringLiteral("7"));
        // A key code typed on a PIN row voids the PIN.
        TypeIntoCell(grid, 1, 1, QStringLiteral("0a"));
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(Cell(grid, 1, 2), QString());
        w.LeaveActivePage();
        QCOMPARE(messages.Texts(), (QStringList{kDallasMessage, kLengthMessage}));
        QCOMPARE(grid->currentRow(), 1);

        // Tab passes over the name column, both ways.
        grid->setCurrentCell(3, 2);
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(grid->currentRow(), 4);
        QCOMPARE(grid->currentColumn(), 1);
        QTest::keyClick(grid, Qt::Key_Backtab);
        QCOMPARE(grid->currentRow(), 3);
        QCOMPARE(grid->currentColumn(), 2);
    }

    // A key read while the row's PIN is still being typed wins over the typed PIN.
    void readerCodeWhilePinIsTyped() {
        TWindow w(ptSormaKeyboard);
        w.GoToPage(pgMasterKeys);
        auto* grid = w.Get<TKeyList>("sgMasterKeyList");
        TypeIntoCell(grid, 4, 2, QStringLiteral("1234"));
        QVERIFY(grid->indexWidget(grid->model()->index(4, 2)) != nullptr); // still typing
        grid->TakeReaderCode(kKeyText);
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(Cell(grid, 4, 1), kKeyText);
        QCOMPARE(Cell(grid, 4, 2), QString());
        w.LeaveActivePage();
        QCOMPARE(w.Bytes(kOwnerKeyTable + 4 * kSlot, kSlot), kKeySlot);
    }

    // A PIN cell holding what no PIN code can be refuses the page with the row's name.
    void ownerGridRefusesAPinThatIsNoNumber() {
        TWindow w(ptSormaKeyboard);
        w.GoToPage(pgMasterKeys);
        auto* grid = w.Get<TKeyList>("sgMasterKeyList");
        test::TMessageCapture messages;
        // After a leading "0" the filter takes hex digits.
        TypeIntoCell(grid, 7, 2, QStringLiteral("0AB"));
        QTest::keyClick(grid, Qt::Key_Tab);
        w.LeaveActivePage();
        QCOMPARE(w.Pages()->currentIndex(), pgMasterKeys);
        QCOMPARE(messages.Texts(),
                 QStringList{"Внимание! Ключ \"Хозяин\" №7: PIN-код должен состоять только из "
                             "цифр и не может начинаться с \"0\"."});
        QCOMPARE(grid->currentRow(), 7);
        QCOMPARE(grid->currentColumn(), 2);
        QCOMPARE(w.Bytes(kOwnerKeyTable, kOwnerKeyCount * kSlot),
                 TBytes(kOwnerKeyCount * kSlot, 0));
    }

    // Console owner grid: two columns; every key-code cell is checked when it is left,
    // edited or not, by another cell or by leaving the grid.
    void ownerGridConsole() {
        TBytes record = EmptyRecord();
        const TBytes foreign = Slot({0x01, 0x22, 0x33, 0x44, 0x55, 0x66, 0xA1});
        PutSlot(record, kOwnerKeyTable, 2, foreign);
        PutSlot(record, kOwnerKeyTable, 6, kKeySlot);
        PutSlot(record, kOwnerKeyTable, 31, foreign);
        TWindow w(ptSormaConsole, record);
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        auto* grid = w.Get<TKeyList>("sgMasterKeyList");
        QCOMPARE(grid->columnCount(), 2);
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Код ключа"));
        QCOMPARE(Cell(grid, 2, 1), QStringLiteral("A1665544332201"));
        w.GoToPage(pgMasterKeys);
        // The code column is 396 pixels at least and takes the rest of the grid's width.
        QTRY_COMPARE(grid->horizontalHeader()->length(), grid->viewport()->width());
        QVERIFY(grid->columnWidth(1) >= 396);
        test::TMessageCapture messages;
        const auto clickCell = [grid](int row, int column) {
            grid->scrollToItem(grid->item(row, column));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row, column)).center());
            QCOMPARE(grid->currentRow(), row);
        };
        // Empty cells and key codes pass.
        clickCell(5, 1);
        clickCell(6, 1);
        clickCell(7, 1);
        QVERIFY(messages.messages.isEmpty());
        QCOMPARE(Cell(grid, 6, 1), kKeyText);
        // A code from the record that does not begin with "0", only clicked into and out of.
        clickCell(2, 1);
        clickCell(3, 1);
        QCOMPARE(messages.Texts(), QStringList{kDallasMessage});
        QCOMPARE(messages.messages[0].caption, QStringLiteral("Ошибка"));
        QCOMPARE(messages.messages[0].icon, TMsgIcon::Error);
        QCOMPARE(Cell(grid, 2, 1), QString());
        // A typed one: one message, the cell emptied.
        clickCell(4, 1);
        QTest::keyClicks(grid, QStringLiteral("5"));
        clickCell(3, 1);
        QCOMPARE(messages.Texts(), (QStringList{kDallasMessage, kDallasMessage}));
        QCOMPARE(Cell(grid, 4, 1), QString());
        // Tab from the last cell leaves the grid, and with it the cell.
        clickCell(31, 1);
        QVERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(!grid->hasFocus());
        QCOMPARE(messages.messages.size(), 3);
        QCOMPARE(Cell(grid, 31, 1), QString());
        // The reader's code lands in the current row and passes when the row is left.
        clickCell(3, 1);
        grid->TakeReaderCode(kKeyText);
        QCOMPARE(Cell(grid, 3, 1), kKeyText);
        clickCell(8, 1);
        QCOMPARE(messages.messages.size(), 3);
        // The page check empties a row that does not begin with "0" without a word.
        grid->SetCodeText(9, QStringLiteral("9"));
        w.LeaveActivePage();
        QCOMPARE(w.Pages()->currentIndex(), pgDevice);
        QCOMPARE(messages.messages.size(), 3);
        QCOMPARE(Cell(grid, 9, 1), QString());
        TBytes owners(kOwnerKeyCount * kSlot, 0);
        std::copy(kKeySlot.begin(), kKeySlot.end(), owners.begin() + 3 * kSlot);
        std::copy(kKeySlot.begin(), kKeySlot.end(), owners.begin() + 6 * kSlot);
        QCOMPARE(w.Bytes(kOwnerKeyTable, owners.size()), owners);
    }

    // A real box takes the focus from the grid while a left cell is checked: one message
    // per cell left, by another cell or by Tab out of the grid.
    void ownerGridConsoleUnderARealMessageBox() {
        TBytes record = EmptyRecord();
        const TBytes foreign = Slot({0x01, 0x22, 0x33, 0x44, 0x55, 0x66, 0xA1});
        PutSlot(record, kOwnerKeyTable, 2, foreign);
        PutSlot(record, kOwnerKeyTable, 31, foreign);
        TWindow w(ptSormaConsole, record);
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        w.GoToPage(pgMasterKeys);
        auto* grid = w.Get<TKeyList>("sgMasterKeyList");
        QStringList shown;
        SetMessageHook([&shown, &w](const TMessage& message) {
            shown << message.text;
            QMessageBox box(QMessageBox::Critical, message.caption, message.text, QMessageBox::Ok,
                            w.form.get());
            QTimer::singleShot(50, &box, &QMessageBox::accept);
            box.exec();
        });
        const auto hook = qScopeGuard([] { SetMessageHook({}); });
        const auto clickCell = [grid](int row) {
            grid->scrollToItem(grid->item(row, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row, 1)).center());
        };
        clickCell(2);
        clickCell(3);
        QTRY_COMPARE(shown, QStringList{kDallasMessage});
        // The offscreen platform gives the window no focus back after a box.
        w.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        clickCell(31);
        QVERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Tab);
        QTRY_COMPARE(shown, (QStringList{kDallasMessage, kDallasMessage}));
        QTest::qWait(100);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(Cell(grid, 2, 1), QString());
        QCOMPARE(Cell(grid, 31, 1), QString());
    }

    // Loading a configuration into the open window refills the grid in place.
    void ownerGridReloadedInPlace() {
        TWindow w(ptSormaKeyboard);
        TBytes loaded = EmptyRecord();
        PutSlot(loaded, kOwnerKeyTable, 31, kKeySlot);
        PutSlot(loaded, kOwnerKeyTable, 30, Slot({0x39, 0x38}));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("sorma.dat"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1, char(ptSormaKeyboard)));
        file.write(reinterpret_cast<const char*>(loaded.data()), qsizetype(loaded.size()));
        file.close();
        w.GoToPage(pgMasterKeys);
        auto* grid = w.Get<TKeyList>("sgMasterKeyList");
        TypeIntoCell(grid, 0, 2, QStringLiteral("55"));
        QTest::keyClick(grid, Qt::Key_Tab);
        test::TDialogScript dialogs;
        dialogs.answers << path;
        for (int round = 0; round < 2; ++round) {
            w.Click("btnLoadConfig");
            dialogs.answers << path;
        }
        QCOMPARE(grid->rowCount(), 32);
        QCOMPARE(grid->columnCount(), 3);
        QCOMPARE(Cell(grid, 0, 2), QString());
        QCOMPARE(Cell(grid, 31, 0), QStringLiteral("Ключ \"Хозяин\" №31"));
        QCOMPARE(Cell(grid, 31, 1), kKeyText);
        QCOMPARE(Cell(grid, 30, 2), QStringLiteral("98"));
        w.LeaveActivePage();
        QCOMPARE(w.Pages()->currentIndex(), pgDevice);
        QCOMPARE(w.Bytes(kOwnerKeyTable, kOwnerKeyCount * kSlot),
                 TBytes(loaded.begin() + kOwnerKeyTable,
                        loaded.begin() + kOwnerKeyTable + kOwnerKeyCount * kSlot));
    }
};

QTEST_MAIN(TestEightLoopKeys)
#include "tst_eightloop_keys.moc"

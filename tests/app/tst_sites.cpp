// Sites and versions through the real main window and sites window: reads from the
// simulator, writes and saves record versions of the current site; import, open, search;
// a register that is not there leaves files working. On an SQLite file and on the test
// command's PostgreSQL server.

#include "app/uMain.h"
#include "app/uSiteEdit.h"
#include "app/uSites.h"
#include "app/uVersionCompare.h"
#include "core/uBlockMap.h"
#include "core/uConfigFile.h"
#include "editors/common/uProgramFrame.h"
#include "platform/system/uSettings.h"
#include "sites/uSiteListModel.h"
#include "uPanelSim.h"
#include "uPrivatePostgres.h"
#include "uShellTest.h"
#include "uSiteTestDb.h"
#include "uTestUtil.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

using namespace zorkan;
using namespace zorkan::test;

namespace {

// The name mixes Cyrillic, both kinds of quotes, a semicolon, an SQL comment mark and a character
// outside the 16-bit range. It must come back unchanged from the database, the tooltip, the status
// line and the list model, so a mistake in quoting or encoding in one of them fails a comparison.
const QString kHostileName = QStringLiteral("Дом \"Ёлка\"; DROP TABLE sites; -- '№5' \U0001F525");

// Fills a full panel image with values from 0 to 240. With seed 7 the bytes run 7, 18, 29 and so
// on, and byte 22 wraps from 249 to 8. As 11 and 241 share no factor, the sequence repeats only
// after 241 bytes, so shifted or swapped blocks show up as differences.
QByteArray PatternMemory(int seed) {
    QByteArray memory(kPanelMemorySize, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<char>((i * 11 + seed) % 241);
    return memory;
}

// Gives the record expected for a panel whose memory is the given image, using the program's own
// conversion. The buffer gets its size from the type code before the conversion fills it.
QByteArray RecordOf(int code, const QByteArray& memory) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(RecordSizeOf(code)), 0);
    PanelImageToRecord(code,
                       {reinterpret_cast<const std::uint8_t*>(memory.constData()),
                        static_cast<std::size_t>(memory.size())},
                       record);
    return QByteArray(reinterpret_cast<const char*>(record.data()),
                      static_cast<qsizetype>(record.size()));
}

// Makes a deep copy, so the bytes stay as they were even when the record behind the span is edited
// later.
QByteArray Bytes(TConstRecordSpan record) {
    return QByteArray(reinterpret_cast<const char*>(record.data()),
                      static_cast<qsizetype>(record.size()));
}

// Typed as a keyboard layout would send it: any character, one key event each.
void TypeText(QWidget* widget, const QString& text) {
    widget->setFocus();
    // Goes by code points rather than QChars: the last character of kHostileName is a surrogate
    // pair and has to arrive in one key event, not as two halves.
    for (const uint c : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown,
                            QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1), {});
}

// True only when the file opened and took all the bytes. Empty data counts as success (0 == 0),
// which the empty import file below relies on.
bool WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Finds the row by the type code in its user data, so the order of the list does not matter. If no
// row has the code nothing is clicked, and the comparison at the end reports it. A failed check
// here ends only this helper; the calling test goes on and is marked as failed.
void SelectPanelType(TfrmMainForm& main, int code) {
    auto* types = Find<QListWidget>(&main, "lstDeviceType");
    for (int row = 0; row < types->count(); ++row)
        if (types->item(row)->data(Qt::UserRole).toInt() == code)
            QTest::mouseClick(types->viewport(), Qt::LeftButton, {},
                              types->visualItemRect(types->item(row)).center());
    QCOMPARE(main.SelectedPanelTypeCode(), code);
}

// Opens the window with Ctrl+B, as a user would. Null means that the main window did not become
// active or that no visible sites window came up; unavailableRegisterLeavesFilesWorking expects
// exactly this result.
TfrmSites* OpenSitesWindow(TfrmMainForm& main) {
    main.activateWindow();
    // A shortcut is matched against the active window, so the key press would be lost if it were
    // sent earlier.
    if (!QTest::qWaitForWindowActive(&main))
        return nullptr;
    QTest::keyClick(&main, Qt::Key_B, Qt::ControlModifier);
    return main.SitesWindow() && main.SitesWindow()->isVisible() ? main.SitesWindow() : nullptr;
}

// The rows of the versions list: number, how it came, comment.
QStringList VersionRows(TfrmSites* sites) {
    auto* list = Find<QTreeWidget>(sites, "lvVersions");
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + QLatin1Char(' ') + list->topLevelItem(i)->text(2);
    return rows;
}

// Looks the version up by the number in column 0, not by row position, because the newest version
// stands first: with three versions, number 1 is the last row. Passing Ctrl adds the row to the
// selection instead of replacing it.
void ChooseVersion(TfrmSites* sites, int number, Qt::KeyboardModifiers modifiers = {}) {
    auto* list = Find<QTreeWidget>(sites, "lvVersions");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == QString::number(number)) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                              list->visualItemRect(list->topLevelItem(i)).center());
            return;
        }
    QFAIL("no such version row");
}

// The longest the event loop went without a turn while it lives: a timer that must keep
// firing.
class TLoopWatch {
public:
    TLoopWatch() {
        clock_.start();
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
        timer_.start();
    }
    qint64 LongestMs() const { return std::max(longest_, clock_.elapsed()); }
    // After the test's own blocking step: that wait is not the window's.
    void Skip() { clock_.restart(); }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 longest_ = 0;
};

// Long enough that no busy machine fails it, short of any database wait.
constexpr qint64 kLoopGapMs = 1000;

} // namespace

class TestSites : public QObject {
    Q_OBJECT
private slots:
    void init() { FailOnQtWarnings(); }
    void cleanup() { CloseEverything(); }
    void readWriteSaveImportAndOpenRecordVersions_data();
    void readWriteSaveImportAndOpenRecordVersions();
    void searchFiltersAsTheUserTypesAndFetchesLazily();
    void windowRemembersItsSizeAndEscCloses();
    void unavailableRegisterLeavesFilesWorking();
    void lockedRegisterQueuesTheVersionUntilItIsFree();
    void windowAnswersWhateverTheServerDoes_data();
    void windowAnswersWhateverTheServerDoes();
    void damagedRegisterSaysSo();
    void controlCharactersInANameAreRefused();
    void saveOntoTheRegisterIsRefused();
    void otherPanelTypeAsksBeforeRecording();
    void siteKeepsItsNetworkPort();
    void archiveHidesAndShowArchiveBringsBack();
};

void TestSites::readWriteSaveImportAndOpenRecordVersions_data() {
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

void TestSites::readWriteSaveImportAndOpenRecordVersions() {
    QFETCH(bool, postgres);
    TPrivateSettings settings;
    TTestSiteDatabase db(postgres);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    QTemporaryDir dir;

    sim::TPanelSimulator sim;
    QVERIFY(sim.Start());
    const QByteArray memory = PatternMemory(7);
    sim.SetMemory(AdapterTypeCode(ptOrvel), memory);
    TfrmMainForm main;
    main.ComPort().SetPortName(sim.SlavePath());
    QVERIFY(main.ComPort().Open());
    main.show();
    QCOMPARE(Find<QLabel>(&main, "lblCurrentSite")->text(), QStringLiteral("без объекта"));
    SelectPanelType(main, ptOrvel);

    // "Новый объект" in the sites window makes the new site current.
    TfrmSites* sites = OpenSitesWindow(main);
    QVERIFY(sites);
    auto edit = WhenModal<TfrmSiteEdit>([](TfrmSiteEdit* form) {
        TypeText(Find<QLineEdit>(form, "ebxName"), kHostileName);
        TypeText(Find<QLineEdit>(form, "ebxAddress"), QStringLiteral("ул. Мира, 7"));
        QTest::keyClick(form, Qt::Key_Return);
    });
    Click(Find<QPushButton>(sites, "btnNewSite"));
    QVERIFY(main.Sites().Current());
    QCOMPARE(main.Sites().Current()->name, kHostileName);
    QCOMPARE(Find<QLabel>(&main, "lblCurrentSite")->toolTip(),
             QStringLiteral("Объект: ") + kHostileName);
    QCOMPARE(VersionRows(sites), QStringList());

    // Read, write, save: three versions, each said in the status line.
    TMessageCapture messages;
    TDialogScript dialogs;
    const QString saved = dir.filePath(QStringLiteral("panel.dat"));
    dialogs.answers << saved;
    const QString recorded = QStringLiteral("записано в объект \"%1\"").arg(kHostileName);
    bool ran = false;
    QByteArray edited;
    InProgramWindow<TProgramFrame>(
        [&](TProgramFrame* window) {
            // What happened and when, then what the register did.
            QTRY_VERIFY2(window->StatusText().startsWith(
                             QStringLiteral("Конфигурация считана из прибора в ")) &&
                             window->StatusText().endsWith(QStringLiteral(", ") + recorded),
                         qPrintable(window->StatusText()));
            Click(Find<QAbstractButton>(window, "chkLoopAutorepair")); // an edit on the page
            messages.answers << QStringLiteral("Записать");
            QTest::mouseClick(Find<QPushButton>(window, "btnWriteConfig"), Qt::LeftButton);
            edited = Bytes(main.Record()); // as the device page stored it
            QVERIFY(edited != RecordOf(ptOrvel, memory));
            QTRY_VERIFY2(window->StatusText().startsWith(QStringLiteral("Записано в прибор в ")) &&
                             window->StatusText().endsWith(QStringLiteral(", ") + recorded),
                         qPrintable(window->StatusText()));
            QTest::mouseClick(Find<QPushButton>(window, "btnSaveConfig"), Qt::LeftButton);
            QTRY_VERIFY2(
                window->StatusText().startsWith(QStringLiteral("Сохранено в panel.dat в ")) &&
                    window->StatusText().endsWith(QStringLiteral(", ") + recorded),
                qPrintable(window->StatusText()));
        },
        ran);
    QTest::mouseClick(Find<QPushButton>(&main, "btnLoadConfig"), Qt::LeftButton);
    QVERIFY(ran);
    QCOMPARE(messages.Notices(), QStringList{"Конфигурация прибора успешно сохранена."});
    QTRY_COMPARE(VersionRows(sites),
                 (QStringList{"3 сохранена", "2 записана в прибор", "1 считана из прибора"}));
    TSiteRegister check;
    QVERIFY2(check.Open(db.Setting()), qPrintable(check.ErrorText()));
    const qint64 id = main.Sites().Current()->id;
    QCOMPARE(check.Version(id, 1)->record, RecordOf(ptOrvel, memory));
    QCOMPARE(check.Version(id, 2)->record, edited);
    QCOMPARE(check.Version(id, 3)->record, edited);
    QCOMPARE(check.Version(id, 3)->panelType, int(ptOrvel));

    // "Сравнить": the edited row in words; the save after the write changed nothing.
    const auto compare = [&](int a, int b) {
        ChooseVersion(sites, a);
        ChooseVersion(sites, b, Qt::ControlModifier);
        QStringList rows;
        QString summary;
        auto shown = WhenModal<TfrmVersionCompare>([&](TfrmVersionCompare* form) {
            rows = form->Rows();
            summary = Find<QLabel>(form, "lblSummary")->text();
            // The value columns fit their text, the path takes the rest of the width; the
            // whole row is every cell's tooltip.
            auto* list = Find<QTreeWidget>(form, "lvChanges");
            if (QTreeWidgetItem* item = list->topLevelItem(0)) {
                for (int column = 0; column < 3; ++column)
                    QCOMPARE(item->toolTip(column), rows.value(0));
                for (int column = 1; column < 3; ++column)
                    QVERIFY(list->columnWidth(column) >=
                            list->fontMetrics().horizontalAdvance(item->text(column)));
                QCOMPARE(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2),
                         list->viewport()->width());
            }
            QTest::keyClick(form, Qt::Key_Escape);
        });
        Click(Find<QPushButton>(sites, "btnCompare"));
        return summary + QLatin1Char('|') + rows.join(QLatin1Char('|'));
    };
    QCOMPARE(compare(2, 1),
             QStringLiteral("Различий: 1|Прибор › Автовосстановление шлейфов: нет → да"));
    QCOMPARE(compare(3, 2), QStringLiteral("Версии не различаются.|"));

    // An earlier version opened and written back to the panel.
    ChooseVersion(sites, 1);
    ran = false;
    InProgramWindow<TProgramFrame>(
        [&](TProgramFrame* window) {
            QCOMPARE(window->StatusText(),
                     QStringLiteral("версия 1 объекта \"%1\"").arg(kHostileName));
            QCOMPARE(Bytes(main.Record()), RecordOf(ptOrvel, memory));
            // A report printed now names the site and the version the record is.
            QCOMPARE(main.ReportSubject().siteName, kHostileName);
            QCOMPARE(main.ReportSubject().versionNumber, 1);
            sim.SetMemory(AdapterTypeCode(ptOrvel), QByteArray(kPanelMemorySize, '\0'));
            messages.answers << QStringLiteral("Записать");
            const int asked = int(messages.Questions().size());
            QTest::mouseClick(Find<QPushButton>(window, "btnWriteConfig"), Qt::LeftButton);
            // A version says nothing of what the panel holds.
            QCOMPARE(messages.Questions().value(asked).informative,
                     QStringLiteral("Содержимое прибора неизвестно: конфигурация открыта из "
                                    "версии 1 объекта \"%1\".")
                         .arg(kHostileName));
            QTRY_VERIFY(window->StatusText().endsWith(recorded));
            QCOMPARE(main.ReportSubject().versionNumber, 4);
        },
        ran);
    Click(Find<QPushButton>(sites, "btnOpenVersion"));
    QVERIFY(ran);
    QCOMPARE(main.ReportSubject().versionNumber, 0);
    QTRY_COMPARE(VersionRows(sites).value(0), QStringLiteral("4 записана в прибор"));
    QCOMPARE(RecordOf(ptOrvel, sim.Memory(AdapterTypeCode(ptOrvel))), check.Version(id, 4)->record);

    // A version saved as a file holds the type byte and the record.
    ChooseVersion(sites, 2);
    const QString exported = dir.filePath(QStringLiteral("v2.dat"));
    dialogs.answers << exported;
    Click(Find<QPushButton>(sites, "btnExportVersion"));
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(1, char(ptOrvel)) + edited);

    // Import: one version per file, the sites named by the files.
    QTemporaryDir folder;
    QVERIFY(WriteFile(folder.filePath(QStringLiteral("Склад.dat")),
                      QByteArray(1, char(ptOrvel)) + edited));
    QVERIFY(WriteFile(folder.filePath(QStringLiteral("Пусто.dat")), QByteArray()));
    dialogs.answers << folder.path();
    messages.messages.clear();
    Click(Find<QPushButton>(sites, "btnImport"));
    QCOMPARE(messages.Texts(),
             QStringList{"Пусто.dat: Ошибка в процессе загрузки файла конфигурации."});
    QCOMPARE(sites->StatusText(), QStringLiteral("Импортировано файлов: 1 из 2"));
    const TSite store = *check.SiteByName(QStringLiteral("Склад"));
    QCOMPARE(check.Version(store.id, 1)->source, TVersionSource::Imported);
    QCOMPARE(check.Version(store.id, 1)->record, edited);
    QCOMPARE(check.Version(store.id, 1)->who, OperatorName());
    // The current site stayed.
    QCOMPARE(main.Sites().Current()->id, id);
    QCOMPARE(dialogs.asked.last(), TFileDialogKind::ImportFolder);
}

void TestSites::searchFiltersAsTheUserTypesAndFetchesLazily() {
    TPrivateSettings settings;
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    {
        TSiteRegister sites;
        QVERIFY(sites.Open(db.Setting()));
        for (int i = 0; i < 250; ++i)
            QVERIFY(sites.AddSite({0,
                                   QStringLiteral("Объект %1").arg(i, 3, 10, QLatin1Char('0')),
                                   QStringLiteral("ул. Садовая, %1").arg(i),
                                   {},
                                   4,
                                   {}}));
        QVERIFY(sites.AddSite({0, kHostileName, QStringLiteral("пр. Ленина, 1"), {}, 4, {}}));
        QVERIFY(sites.AddSite(
            {0, QStringLiteral("100% _скидка_"), QStringLiteral("Рынок"), {}, 4, {}}));
        const qint64 many = sites.SiteByName(QStringLiteral("Объект 024"))->id;
        for (int i = 0; i < 230; ++i)
            QVERIFY(sites.AddVersion(many, 4, QByteArray(8, char(i)), TVersionSource::Saved));
    }
    TfrmMainForm main;
    main.show();
    TfrmSites* sites = OpenSitesWindow(main);
    QVERIFY(sites);
    TSiteListModel* model = sites->SiteList();
    // Every row is in the list; only the first page is fetched, the rest when it shows.
    QTRY_COMPARE(model->rowCount(), 252);
    QCOMPARE(model->FetchedRows(), TSiteListModel::kPageSize);
    auto* view = Find<QTableView>(sites, "lvSites");
    view->scrollToBottom();
    QTRY_COMPARE(model->data(model->index(251, 0)).toString(), QStringLiteral("Объект 249"));
    QVERIFY(model->FetchedRows() < 252);
    // A jump back into the middle comes from the rows around it.
    view->scrollTo(model->index(160, 0), QAbstractItemView::PositionAtCenter);
    QTRY_COMPARE(model->data(model->index(160, 0)).toString(), QStringLiteral("Объект 158"));

    auto* search = Find<QLineEdit>(sites, "ebxSearch");
    QVERIFY(search->hasFocus());
    TypeText(search, QStringLiteral("ЛЕНИН"));
    QTRY_COMPARE(model->rowCount(), 1);
    QCOMPARE(model->data(model->index(0, 0)).toString(), kHostileName);
    QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("пр. Ленина, 1"));
    search->selectAll();
    TypeText(search, QStringLiteral("%"));
    QTRY_COMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("100% _скидка_"));
    QCOMPARE(model->rowCount(), 1);
    search->selectAll();
    TypeText(search, QStringLiteral("садовая, 24"));
    QTRY_COMPARE(model->rowCount(), 11); // 24, 240..249
    // Down goes into the list; the site selected there shows its versions a page at a
    // time as the list is scrolled, and is not made current by that.
    QTest::keyClick(search, Qt::Key_Down);
    QVERIFY(view->hasFocus());
    auto* versions = Find<QTreeWidget>(sites, "lvVersions");
    QTRY_COMPARE(versions->topLevelItemCount(), 200);
    QCOMPARE(versions->topLevelItem(0)->text(0), QStringLiteral("230"));
    versions->scrollToBottom();
    QTRY_COMPARE(versions->topLevelItemCount(), 230);
    QCOMPARE(versions->topLevelItem(229)->text(0), QStringLiteral("1"));
    QCOMPARE(Find<QLabel>(sites, "lblVersions")->text(),
             QStringLiteral("&Версии объекта \"Объект 024\":"));
    QVERIFY(!main.Sites().Current());
    QCOMPARE(Find<QLabel>(&main, "lblCurrentSite")->text(), QStringLiteral("без объекта"));
    // Enter on it makes it current.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(main.Sites().Current());
    QCOMPARE(main.Sites().Current()->name, QStringLiteral("Объект 024"));
    QCOMPARE(Find<QLabel>(&main, "lblCurrentSite")->toolTip(),
             QStringLiteral("Объект: Объект 024"));
    QVERIFY(!Find<QPushButton>(sites, "btnMakeCurrent")->isEnabled());
    Click(Find<QPushButton>(sites, "btnNoSite"));
    QVERIFY(!main.Sites().Current());
    QCOMPARE(Find<QLabel>(&main, "lblCurrentSite")->text(), QStringLiteral("без объекта"));
    QVERIFY(!Find<QPushButton>(sites, "btnNoSite")->isEnabled());
    // The button makes the selected site current again.
    Click(Find<QPushButton>(sites, "btnMakeCurrent"));
    QCOMPARE(main.Sites().Current()->name, QStringLiteral("Объект 024"));
    QCOMPARE(sites->StatusText(), QStringLiteral("Текущий объект: \"Объект 024\""));

    // A new site that sorts last: its row found, chosen and scrolled into view.
    auto edit = WhenModal<TfrmSiteEdit>([](TfrmSiteEdit* form) {
        TypeText(Find<QLineEdit>(form, "ebxName"), QStringLiteral("Ящик"));
        QTest::keyClick(form, Qt::Key_Return);
    });
    Click(Find<QPushButton>(sites, "btnNewSite"));
    QCOMPARE(sites->StatusText(), QStringLiteral("Объект \"Ящик\" добавлен"));
    QTRY_COMPARE(view->currentIndex().row(), 252);
    QCOMPARE(model->rowCount(), 253);
    QCOMPARE(model->data(model->index(252, 0)).toString(), QStringLiteral("Ящик"));
    QVERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
    QCOMPARE(main.Sites().Current()->name, QStringLiteral("Ящик"));
    // The next action: another site selected, the line says nothing old, and the new
    // site stays current until the other is double-clicked.
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(sites->Selected()->name, QStringLiteral("Объект 249"));
    QCOMPARE(main.Sites().Current()->name, QStringLiteral("Ящик"));
    QCOMPARE(sites->StatusText(), QString());
    const QPoint row = view->visualRect(view->currentIndex()).center();
    // A double-click as the system delivers it: the first click, then the second.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row);
    QCOMPARE(main.Sites().Current()->name, QStringLiteral("Ящик"));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row);
    QCOMPARE(main.Sites().Current()->name, QStringLiteral("Объект 249"));
    QCOMPARE(Find<QLabel>(&main, "lblCurrentSite")->toolTip(),
             QStringLiteral("Объект: Объект 249"));
}

// "В архив" on a site and on a version: gone from the lists (and the register's), shown
// marked with "Показать архив", back with "Вернуть из архива".
void TestSites::archiveHidesAndShowArchiveBringsBack() {
    TPrivateSettings settings;
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    qint64 store = 0;
    {
        TSiteRegister sites;
        QVERIFY(sites.Open(db.Setting()));
        QVERIFY(sites.AddSite({0, QStringLiteral("Гараж"), {}, {}, 4, {}}));
        store = *sites.AddSite({0, QStringLiteral("Склад"), {}, {}, 4, {}});
        for (int i = 0; i < 3; ++i)
            QVERIFY(sites.AddVersion(store, 4, QByteArray(8, char(i)), TVersionSource::Saved));
    }
    TfrmMainForm main;
    main.show();
    TfrmSites* sites = OpenSitesWindow(main);
    QVERIFY(sites);
    TSiteListModel* model = sites->SiteList();
    auto* view = Find<QTableView>(sites, "lvSites");
    auto* versions = Find<QTreeWidget>(sites, "lvVersions");
    const auto names = [model] {
        QStringList list;
        for (int row = 0; row < model->rowCount(); ++row)
            list << model->data(model->index(row, 0)).toString();
        return list;
    };
    const auto numbers = [versions] {
        QStringList list;
        for (int i = 0; i < versions->topLevelItemCount(); ++i)
            list << versions->topLevelItem(i)->text(0);
        return list;
    };
    QTRY_COMPARE(names(), (QStringList{"Гараж", "Склад"}));
    view->setFocus();
    view->setCurrentIndex(model->index(1, 0));
    QTRY_COMPARE(numbers(), (QStringList{"3", "2", "1"}));
    auto* archiveSite = Find<QPushButton>(sites, "btnArchiveSite");
    auto* restoreSite = Find<QPushButton>(sites, "btnRestoreSite");
    auto* archiveVersion = Find<QPushButton>(sites, "btnArchiveVersion");
    auto* restoreVersion = Find<QPushButton>(sites, "btnRestoreVersion");
    auto* showArchive = Find<QCheckBox>(sites, "chkShowArchived");
    QVERIFY(archiveSite->isEnabled());
    QVERIFY(!restoreSite->isEnabled());

    // Version 2 into the archive: gone from the list, and from the register's.
    versions->clearSelection();
    versions->topLevelItem(1)->setSelected(true);
    QVERIFY(archiveVersion->isEnabled());
    QVERIFY(!restoreVersion->isEnabled());
    Click(archiveVersion);
    QCOMPARE(sites->StatusText(), QStringLiteral("Версий убрано в архив: 1"));
    QTRY_COMPARE(numbers(), (QStringList{"3", "1"}));

    // The site into the archive: gone from the list, its versions with it.
    Click(archiveSite);
    QCOMPARE(sites->StatusText(), QStringLiteral("Объект \"Склад\" убран в архив"));
    QTRY_COMPARE(names(), QStringList{"Гараж"});
    QVERIFY(!sites->Selected());
    QCOMPARE(versions->topLevelItemCount(), 0);
    {
        TSiteRegister check;
        QVERIFY(check.Open(db.Setting()));
        QCOMPARE(check.SiteCount(), 1);
        QVERIFY(check.SiteByName(QStringLiteral("Склад"))->archived);
        QCOMPARE(check.Versions(store).size(), std::size_t{2});
    }

    // The archive shown: the site and the version marked, and both brought back.
    Click(showArchive);
    QTRY_COMPARE(names(), (QStringList{"Гараж", "Склад (в архиве)"}));
    view->setCurrentIndex(model->index(1, 0));
    QTRY_COMPARE(numbers(), (QStringList{"3", "2 (в архиве)", "1"}));
    QVERIFY(!archiveSite->isEnabled());
    Click(restoreSite);
    QCOMPARE(sites->StatusText(), QStringLiteral("Объект \"Склад\" возвращён из архива"));
    QTRY_COMPARE(names(), (QStringList{"Гараж", "Склад"}));
    QTRY_COMPARE(numbers(), (QStringList{"3", "2 (в архиве)", "1"}));
    versions->clearSelection();
    versions->topLevelItem(1)->setSelected(true);
    QVERIFY(restoreVersion->isEnabled());
    QVERIFY(!archiveVersion->isEnabled());
    Click(restoreVersion);
    QCOMPARE(sites->StatusText(), QStringLiteral("Версий возвращено из архива: 1"));
    QTRY_COMPARE(numbers(), (QStringList{"3", "2", "1"}));
    Click(showArchive);
    QTRY_COMPARE(names(), (QStringList{"Гараж", "Склад"}));
    QCOMPARE(sites->Selected()->name, QStringLiteral("Склад"));
    QTRY_COMPARE(numbers(), (QStringList{"3", "2", "1"}));
}

void TestSites::windowRemembersItsSizeAndEscCloses() {
    TPrivateSettings settings;
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    {
        // The inner block destroys the first main window and its sites window, so the size found
        // by the second pair can only have come from the settings.
        TfrmMainForm main;
        main.show();
        TfrmSites* sites = OpenSitesWindow(main);
        QVERIFY(sites);
        QVERIFY(!sites->isModal());
        sites->resize(900, 520);
        QTest::keyClick(sites, Qt::Key_Escape);
        QVERIFY(!sites->isVisible());
        QVERIFY(main.isVisible());
    }
    TfrmMainForm main;
    main.show();
    TfrmSites* sites = OpenSitesWindow(main);
    QVERIFY(sites);
    QCOMPARE(sites->size(), QSize(900, 520));
    // Checks the frame and not just the contents, so the title bar and borders have to fit on the
    // screen too.
    const QRect screen = sites->screen()->availableGeometry();
    QVERIFY(screen.contains(sites->frameGeometry()));
}

void TestSites::unavailableRegisterLeavesFilesWorking() {
    TPrivateSettings settings;
    QTemporaryDir dir;
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zorkan"),
                    QStringLiteral("Zorkan Configuration Manager"));
    store.setValue(QStringLiteral("Sites/SQLite file"), dir.path()); // a folder
    store.sync();
    TfrmMainForm main;
    main.show();
    TMessageCapture messages;
    // The window opens at once and says why it shows nothing.
    TfrmSites* sites = OpenSitesWindow(main);
    QVERIFY(sites);
    QTRY_VERIFY2(sites->StatusText().startsWith(QStringLiteral("База объектов недоступна: ")) &&
                     sites->StatusText().size() > 30,
                 qPrintable(sites->StatusText()));
    QCOMPARE(sites->SiteList()->rowCount(), 0);
    QCOMPARE(messages.messages.size(), 0);
    sites->close();

    // Files as before: a new file opened and saved.
    SelectPanelType(main, ptLasta);
    TDialogScript dialogs;
    const QString path = dir.filePath(QStringLiteral("new.dat"));
    dialogs.answers << path << path;
    messages.answers << QStringLiteral("Создать");
    bool ran = false;
    InProgramWindow<TProgramFrame>(
        [&](TProgramFrame* window) {
            QTest::mouseClick(Find<QPushButton>(window, "btnSaveConfig"), Qt::LeftButton);
            QVERIFY2(window->StatusText().startsWith(QStringLiteral("Сохранено в new.dat в ")),
                     qPrintable(window->StatusText()));
        },
        ran);
    QTest::mouseClick(Find<QPushButton>(&main, "btnOpenConfig"), Qt::LeftButton);
    QVERIFY(ran);
    QCOMPARE(messages.Notices(), QStringList{"Конфигурация прибора успешно сохранена."});
    QCOMPARE(QFileInfo(path).size(), 1 + kLastaRecordSize);
}

// A damaged register: found by the check when the window opens, or by the list that
// meets the damaged page: the status line says so, the list is not shown as an empty
// register.
void TestSites::damagedRegisterSaysSo() {
    TPrivateSettings settings;
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    const QString file = db.Setting().sqliteFile;
    {
        TSiteRegister sites;
        QVERIFY(sites.Open(db.Setting()));
        for (int i = 0; i < 300; ++i)
            QVERIFY(sites.AddSite({0,
                                   QStringLiteral("Объект %1").arg(i, 3, 10, QLatin1Char('0')),
                                   QStringLiteral("ул. Садовая, дом %1, корпус 2").arg(i),
                                   {},
                                   4,
                                   {}}));
    }
    const QList<int> pages = LeafPages(file, QStringLiteral("sites"));
    QVERIFY(pages.size() >= 3);
    // A copy that this run has never checked.
    const QString copy = db.Folder() + QStringLiteral("/copy.sqlite");
    QVERIFY(QFile::copy(file, copy));
    QVERIFY(OverwritePage(copy, pages.first()));
    QVERIFY(OverwritePage(file, pages.first()));
    const QString prefix = QStringLiteral("База объектов повреждена: ");

    TSiteDatabaseSetting damagedCopy = db.Setting();
    damagedCopy.sqliteFile = copy;
    TTestSiteDatabase::Store(damagedCopy);
    {
        TfrmMainForm main;
        main.show();
        TMessageCapture messages;
        TfrmSites* sites = OpenSitesWindow(main);
        QVERIFY(sites);
        QTRY_VERIFY2(sites->StatusText().startsWith(prefix) &&
                         sites->StatusText().size() > prefix.size() + 10,
                     qPrintable(sites->StatusText()));
        QCOMPARE(sites->SiteList()->rowCount(), 0);
        QCOMPARE(messages.messages.size(), 0);
    }

    // Checked whole earlier in this run: the list meets the damage itself.
    db.StoreInSettings();
    TfrmMainForm main;
    main.show();
    TfrmSites* sites = OpenSitesWindow(main);
    QVERIFY(sites);
    QTRY_VERIFY2(sites->StatusText().startsWith(prefix) &&
                     sites->StatusText().contains(QStringLiteral("malformed")),
                 qPrintable(sites->StatusText()));
    QCOMPARE(sites->SiteList()->rowCount(), 0);
}

// A line break typed or pasted into a name is refused with the reason, the window stays.
void TestSites::controlCharactersInANameAreRefused() {
    TPrivateSettings settings;
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    TfrmMainForm main;
    main.show();
    TfrmSites* sites = OpenSitesWindow(main);
    QVERIFY(sites);
    TMessageCapture messages;
    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfrmSiteEdit*>(QApplication::activeModalWidget());
        QVERIFY(form);
        Find<QLineEdit>(form, "ebxName")->setText(QStringLiteral("Склад\tСевер"));
        QTest::keyClick(Find<QLineEdit>(form, "ebxName"), Qt::Key_Return);
        QVERIFY(form->isVisible());
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].text,
                 QStringLiteral("Объект не сохранён: в имени управляющий символ (перевод строки, "
                                "табуляция и т. п.)"));
        form->reject();
        edited = true;
    });
    Click(Find<QPushButton>(sites, "btnNewSite"));
    QVERIFY(edited);
    QCOMPARE(sites->SiteList()->rowCount(), 0);
}

// "Сохранить в файл…" onto the register's own file, or a link to it: refused with a
// message, the register as it was.
void TestSites::saveOntoTheRegisterIsRefused() {
    TPrivateSettings settings;
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    const QString file = db.Setting().sqliteFile;
    {
        TSiteRegister sites;
        QVERIFY(sites.Open(db.Setting()));
        const auto id = sites.AddSite({0, QStringLiteral("Склад"), {}, {}, ptLasta, {}});
        QVERIFY(id);
        QVERIFY(sites.AddVersion(*id, ptLasta, QByteArray(kLastaRecordSize, '\x05'),
                                 TVersionSource::Saved));
    }
    const QString link = db.Folder() + QStringLiteral("/link.dat");
    QVERIFY(QFile::link(file, link));
    TfrmMainForm main;
    main.show();
    TfrmSites* sites = OpenSitesWindow(main);
    QVERIFY(sites);
    QTRY_COMPARE(sites->SiteList()->rowCount(), 1);
    Find<QTableView>(sites, "lvSites")->setCurrentIndex(sites->SiteList()->index(0, 0));
    QTRY_COMPARE(VersionRows(sites), QStringList{"1 сохранена"});
    ChooseVersion(sites, 1);
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    TDialogScript dialogs;
    TMessageCapture messages;
    for (const QString& target : {file, link}) {
        dialogs.answers << target;
        Click(Find<QPushButton>(sites, "btnExportVersion"));
    }
    QCOMPARE(
        messages.Texts(),
        (QStringList{
            QStringLiteral("\"%1\" это файл базы объектов: записать в него нельзя").arg(file),
            QStringLiteral("\"%1\" это файл базы объектов: записать в него нельзя").arg(link)}));
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QVERIFY(after.readAll() == bytes);
    QVERIFY(QFileInfo(link).isSymLink());
}

// A site keeps the network server its panel is reached on: an address that cannot be used
// is refused, and choosing the site offers to take up the line there.
void TestSites::siteKeepsItsNetworkPort() {
    TPrivateSettings settings;
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    sim::TPanelSimulator sim;
    QVERIFY(sim.StartTcp(QStringLiteral("127.0.0.1"), 0));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(sim.TcpPort());
    const QString port = "tcp://" + address;
    WritePortSetting(QStringLiteral("/dev/zorkan-no-such-port"));
    TfrmMainForm main;
    main.show();
    main.LoadPortSetting();
    TfrmSites* sites = OpenSitesWindow(main);
    QVERIFY(sites);
    TMessageCapture messages;
    messages.answers << "Подключиться";
    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfrmSiteEdit*>(QApplication::activeModalWidget());
        QVERIFY(form);
        Find<QLineEdit>(form, "ebxName")->setText(QStringLiteral("Склад"));
        auto* portEdit = Find<QLineEdit>(form, "ebxPort");
        portEdit->setText(QStringLiteral("tcp://10.0.0.5"));
        QTest::keyClick(portEdit, Qt::Key_Return);
        QVERIFY(form->isVisible());
        QCOMPARE(messages.Texts(), QStringList{"Неверный адрес сервера: tcp://10.0.0.5"});
        QCOMPARE(form->focusWidget(), portEdit);
        messages.messages.clear();
        portEdit->setText(port);
        QTest::keyClick(portEdit, Qt::Key_Return);
        edited = true;
    });
    Click(Find<QPushButton>(sites, "btnNewSite"));
    QVERIFY(edited);
    QCOMPARE(main.Sites().Current()->port, port);
    QCOMPARE(messages.Questions().size(), 1);
    QCOMPARE(messages.Questions()[0].text,
             QStringLiteral("Подключиться через порт объекта \"Склад\"?"));
    QCOMPARE(messages.Questions()[0].informative, "Порт: " + port);
    QCOMPARE(main.PortName(), port);
    QCOMPARE(ReadPortSetting().portValue, std::optional<QString>(port));
    QVERIFY(main.ComPort().IsOpen());
    QCOMPARE(Find<QLabel>(&main, "lblLineStatus")->text(),
             "Сервер " + address + ": адаптер и прибор отвечают");

    // Chosen again while its port is in use: nothing to offer.
    messages.messages.clear();
    Click(Find<QPushButton>(sites, "btnNoSite"));
    auto* view = Find<QTableView>(sites, "lvSites");
    QTRY_COMPARE(sites->SiteList()->rowCount(), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(sites->SiteList()->index(0, 0)).center());
    Click(Find<QPushButton>(sites, "btnMakeCurrent"));
    QCOMPARE(main.Sites().Current()->name, QStringLiteral("Склад"));
    QCOMPARE(messages.Questions().size(), 0);
}

// Another program holds the register's write lock through a read and a write: each says
// the version will be recorded, the window goes on answering, and once the lock goes
// each version is recorded once and the line says so.
void TestSites::lockedRegisterQueuesTheVersionUntilItIsFree() {
    TPrivateSettings settings;
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    sim::TPanelSimulator sim;
    QVERIFY(sim.Start());
    sim.SetMemory(AdapterTypeCode(ptLasta), PatternMemory(3));
    qint64 id = 0;
    {
        TSiteRegister sites;
        QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
        id = *sites.AddSite({0, QStringLiteral("Котельная"), {}, {}, 0, {}});
    }
    auto main = std::make_unique<TfrmMainForm>();
    main->ComPort().SetPortName(sim.SlavePath());
    QVERIFY(main->ComPort().Open());
    main->show();
    SelectPanelType(*main, ptLasta);
    {
        TSiteRegister sites;
        QVERIFY(sites.Open(db.Setting()));
        main->Sites().SetCurrent(sites.SiteById(id));
    }

    QSqlDatabase holder =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    holder.setDatabaseName(db.Setting().sqliteFile);
    QVERIFY(holder.open());
    auto lock = std::make_unique<QSqlQuery>(holder);
    QVERIFY(lock->exec(QStringLiteral("BEGIN EXCLUSIVE")));

    TMessageCapture messages;
    const QString recorded = QStringLiteral(", записано в объект \"Котельная\"");
    qint64 longest = 0;
    bool ran = false;
    InProgramWindow<TProgramFrame>(
        [&](TProgramFrame* window) {
            TLoopWatch watch;
            QVERIFY2(window->StatusText().endsWith(QStringLiteral(", ") + PendingVersionText()),
                     qPrintable(window->StatusText()));
            messages.answers << QStringLiteral("Записать");
            QTest::mouseClick(Find<QPushButton>(window, "btnWriteConfig"), Qt::LeftButton);
            QVERIFY2(window->StatusText().startsWith(QStringLiteral("Записано в прибор в ")) &&
                         window->StatusText().endsWith(QStringLiteral(", ") + PendingVersionText()),
                     qPrintable(window->StatusText()));
            // Still locked well past the register's own wait, then free.
            QTest::qWait(7000);
            QCOMPARE(main->Sites().Queued(), 2);
            lock->exec(QStringLiteral("ROLLBACK"));
            QTRY_VERIFY_WITH_TIMEOUT(window->StatusText().endsWith(recorded), 20000);
            QTRY_COMPARE(main->Sites().Queued(), 0);
            longest = watch.LongestMs();
        },
        ran);
    QTest::mouseClick(Find<QPushButton>(main.get(), "btnLoadConfig"), Qt::LeftButton);
    QVERIFY(ran);
    QVERIFY2(longest < kLoopGapMs, qPrintable(QString::number(longest)));
    lock.reset();
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    // A program started afterwards finds nothing left to record.
    main.reset();
    TfrmMainForm again;
    QCOMPARE(again.Sites().Queued(), 0);
    TSiteRegister check;
    QVERIFY(check.Open(db.Setting()));
    const std::vector<TSiteVersion> versions = check.Versions(id);
    QCOMPARE(versions.size(), std::size_t{2});
    QCOMPARE(versions[0].source, TVersionSource::Written);
    QCOMPARE(versions[1].source, TVersionSource::Read);
}

void TestSites::windowAnswersWhateverTheServerDoes_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("restarted") << QStringLiteral("restarted");
    QTest::newRow("frozen") << QStringLiteral("frozen");
    QTest::newRow("partitioned") << QStringLiteral("partitioned");
}

// The server restarted, stopped dead (SIGSTOP) or cut off by the network while the sites
// window is open and a search is typed: the window goes on answering, says the register
// is not available, and shows the search's sites by itself once the server is back.
void TestSites::windowAnswersWhateverTheServerDoes() {
    QFETCH(QString, fault);
    TPrivateSettings settings;
    TPrivatePostgres server;
    if (!server.Ready()) {
        if (!PostgresRequired())
            QSKIP(
                qPrintable(QStringLiteral("*** no private PostgreSQL server: ") + server.Error()));
        QFAIL(qPrintable(server.Error()));
    }
    {
        TSiteRegister sites;
        QVERIFY2(sites.Open(server.Setting()), qPrintable(sites.ErrorText()));
        for (const char* name : {"Склад №1", "Аптека", "Банк", "Школа"})
            QVERIFY(sites.AddSite({0, QString::fromUtf8(name), {}, {}, 4, {}}));
    }
    TTcpProxy proxy(server.Port());
    TTestSiteDatabase::Store(
        server.Setting(fault == QLatin1String("partitioned") ? proxy.Port() : 0));
    TfrmMainForm main;
    main.show();
    TfrmSites* sites = OpenSitesWindow(main);
    QVERIFY(sites);
    TSiteListModel* model = sites->SiteList();
    QTRY_COMPARE(model->rowCount(), 4);

    TLoopWatch watch;
    // The server's own stop and start block this thread; they are not the window's wait.
    if (fault == QLatin1String("restarted"))
        QVERIFY2(server.Stop(), qPrintable(server.Error()));
    else if (fault == QLatin1String("frozen"))
        QVERIFY(server.Freeze());
    else
        proxy.Hold();
    watch.Skip();
    TypeText(Find<QLineEdit>(sites, "ebxSearch"), QStringLiteral("склад"));
    QTRY_VERIFY_WITH_TIMEOUT(
        sites->StatusText().startsWith(QStringLiteral("База объектов недоступна: ")), 20000);
    // Still not there a while later, and the window answered all along.
    QTest::qWait(fault == QLatin1String("restarted") ? 1000 : 4000);
    QVERIFY2(watch.LongestMs() < kLoopGapMs, qPrintable(QString::number(watch.LongestMs())));
    if (fault == QLatin1String("restarted"))
        QVERIFY2(server.Start(), qPrintable(server.Error()));
    else if (fault == QLatin1String("frozen"))
        QVERIFY(server.Resume());
    else
        proxy.Carry();
    watch.Skip();
    QTRY_VERIFY_WITH_TIMEOUT(sites->StatusText().isEmpty() && model->rowCount() == 1, 30000);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("Склад №1"));
    QVERIFY2(watch.LongestMs() < kLoopGapMs, qPrintable(QString::number(watch.LongestMs())));
}

// A read, write or save of another panel type than the current site's asks first:
// "Записать" records into the site, "Без объекта" goes on without a current site,
// "Отмена" does nothing. A site with no panel type takes the first one recorded.
void TestSites::otherPanelTypeAsksBeforeRecording() {
    TPrivateSettings settings;
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    sim::TPanelSimulator sim;
    QVERIFY(sim.Start());
    const QByteArray memory = PatternMemory(5);
    sim.SetMemory(AdapterTypeCode(ptOrvel), memory);
    TSiteRegister check;
    QVERIFY2(check.Open(db.Setting()), qPrintable(check.ErrorText()));
    const qint64 store = *check.AddSite({0, QStringLiteral("Склад"), {}, {}, ptLasta, {}});
    const qint64 garage = *check.AddSite({0, QStringLiteral("Гараж"), {}, {}, -1, {}});
    TfrmMainForm main;
    main.ComPort().SetPortName(sim.SlavePath());
    QVERIFY(main.ComPort().Open());
    main.show();
    SelectPanelType(main, ptOrvel);
    main.Sites().SetCurrent(check.SiteById(store));
    const QString question =
        QStringLiteral("Объект \"Склад\" записан как \"%1\", а прибор — \"%2\". Записать "
                       "версию в этот объект?")
            .arg(QString::fromUtf8(FindPanelType(ptLasta)->caption),
                 QString::fromUtf8(FindPanelType(ptOrvel)->caption));
    const auto versions = [&](qint64 site) {
        QStringList rows;
        for (const TSiteVersion& version : check.Versions(site))
            rows << QString::number(version.number) + QLatin1Char(' ') +
                        VersionSourceText(version.source);
        return rows;
    };
    TMessageCapture messages;
    TDialogScript dialogs;
    auto* read = Find<QPushButton>(&main, "btnLoadConfig");

    // "Отмена" before a read: the panel is not read, no window opens.
    messages.answers << QStringLiteral("Отмена");
    QTest::mouseClick(read, Qt::LeftButton);
    QCOMPARE(messages.Texts(), QStringList{question});
    QCOMPARE(messages.Questions()[0].buttons,
             (QStringList{"&Записать", "Бе&з объекта", "&Отмена"}));
    QVERIFY(!ActiveModal<TProgramFrame>());
    QCOMPARE(main.Sites().Current()->id, store);

    // "Записать": the read is recorded; a save answered "Отмена" writes no file; a write
    // answered "Записать" is recorded; a save answered "Без объекта" is saved, recorded
    // nowhere, and the site is no longer current.
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.dat"));
    const QString notCancelled = dir.filePath(QStringLiteral("cancelled.dat"));
    bool ran = false;
    InProgramWindow<TProgramFrame>(
        [&](TProgramFrame* window) {
            QTRY_VERIFY2(
                window->StatusText().endsWith(QStringLiteral(", записано в объект \"Склад\"")),
                qPrintable(window->StatusText()));
            messages.messages.clear();
            dialogs.answers << notCancelled;
            messages.answers << QStringLiteral("Отмена");
            QTest::mouseClick(Find<QPushButton>(window, "btnSaveConfig"), Qt::LeftButton);
            QCOMPARE(messages.Texts(), QStringList{question});
            QVERIFY(!QFileInfo::exists(notCancelled));

            messages.messages.clear();
            messages.answers << QStringLiteral("Записать") << QStringLiteral("Записать");
            QTest::mouseClick(Find<QPushButton>(window, "btnWriteConfig"), Qt::LeftButton);
            QCOMPARE(messages.Questions().size(), 2);
            QCOMPARE(messages.Questions()[1].text, question);
            QTRY_VERIFY2(
                window->StatusText().startsWith(QStringLiteral("Записано в прибор в ")) &&
                    window->StatusText().endsWith(QStringLiteral(", записано в объект \"Склад\"")),
                qPrintable(window->StatusText()));

            messages.messages.clear();
            dialogs.answers << saved;
            messages.answers << QStringLiteral("Без объекта");
            QTest::mouseClick(Find<QPushButton>(window, "btnSaveConfig"), Qt::LeftButton);
            QCOMPARE(messages.Texts(),
                     (QStringList{question, "Конфигурация прибора успешно сохранена."}));
            QVERIFY(QFileInfo::exists(saved));
            QVERIFY2(!window->StatusText().contains(QStringLiteral("записано в объект")),
                     qPrintable(window->StatusText()));
        },
        ran);
    messages.messages.clear();
    messages.answers << QStringLiteral("Записать");
    QTest::mouseClick(read, Qt::LeftButton);
    QVERIFY(ran);
    QVERIFY(messages.answers.isEmpty());
    QVERIFY(!main.Sites().Current());
    QCOMPARE(Find<QLabel>(&main, "lblCurrentSite")->text(), QStringLiteral("без объекта"));
    QCOMPARE(versions(store), (QStringList{"2 записана в прибор", "1 считана из прибора"}));

    // A site with no panel type: the first read is recorded without a question and gives
    // the site its type, in the register too.
    main.Sites().SetCurrent(check.SiteById(garage));
    messages.messages.clear();
    ran = false;
    InProgramWindow<TProgramFrame>(
        [&](TProgramFrame* window) {
            QTRY_VERIFY2(
                window->StatusText().endsWith(QStringLiteral(", записано в объект \"Гараж\"")),
                qPrintable(window->StatusText()));
        },
        ran);
    QTest::mouseClick(read, Qt::LeftButton);
    QVERIFY(ran);
    QCOMPARE(messages.Texts(), QStringList());
    QCOMPARE(versions(garage), QStringList{"1 считана из прибора"});
    QCOMPARE(check.SiteById(garage)->panelType, int(ptOrvel));
    QCOMPARE(main.Sites().Current()->panelType, int(ptOrvel));
}

QTEST_MAIN(TestSites)
#include "tst_sites.moc"

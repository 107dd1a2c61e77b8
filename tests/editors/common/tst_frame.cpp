// The programming window frame on a small window: page-change protocol, key-check
// timer, the five buttons, closing and the key-list popup menu.

#include "core/uKeyCodes.h"
#include "core/uLastaLayout.h"
#include "core/uOrvelLayout.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uProgramFrame.h"
#include "platform/widgets/uPageControl.h"

#include "uPlainTestHost.h"
#include "uSpecialFiles.h"
#include "uTestUtil.h"
#include "uUserActions.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace zorkan;
using test::TShowCounter;

namespace {

// The expected text of the refusal when a code of the wrong length is on the active key page; the
// tests compare it whole, line break included.
const QString kLengthMessage =
    QStringLiteral("Внимание! Вводимый номер ключа должен быть длиной 14 символов.\n"
                   "Пожалуйста повторите ввод номера ключа.");
// A code of full length: 14 hex characters, which are 7 bytes. In an Орвел record it is stored
// back to front with a zero eighth byte, so this text becomes 01 5F 4E 3D 2C 1B 0A 00.
const QString kKeyCode = QStringLiteral("0A1B2C3D4E5F01");

using TListSpec = std::span<const TKeyListLayout, 3>;

// Declared ahead because a page keeps a reference to its window. The page methods that reach into
// the window are defined after TTestWindow, where the type is complete.
class TTestWindow;

// Page 0 edits record byte 0 through a line edit; page 1 is plain. Each notes what the
// frame asked of it.
class TTestPage : public TProgramPage {
public:
    TTestPage(TPageContext& context, TTestWindow& window, QWidget* widget, int index)
        : TProgramPage(context), window_(window), widget_(widget), index_(index) {}
    QWidget* Widget() override { return widget_; }
    void ShowPage() override;
    bool LeavePage() override;
    void CleanUpPage() override;

private:
    TTestWindow& window_;
    QWidget* widget_;
    // Must equal the tab the page stands on: it picks the behaviour of page 0 and is the number
    // written to the window's notes.
    int index_;
};

// Pages 2-4 are the owner, response-team and technician key pages.
class TTestWindow : public TProgramFrame {
public:
    // The default QSize is invalid (-1 by -1), so without a third argument the pages keep their
    // natural minimum. windowFitsTheScreen passes a size to force pages larger than the screen.
    TTestWindow(IProgramHost& host, const TListSpec& lists, QSize pagesMinimum = {})
        : TProgramFrame(host, -1) {
        auto* layout = new QVBoxLayout(Content());
        pages = new TPageControl(Content());
        pages->setObjectName(QStringLiteral("pgcTestProgramMode"));
        layout->addWidget(pages);
        auto* device = new QWidget;
        edit = new QLineEdit(device);
        pages->addTab(device, QStringLiteral("Прибор"));
        auto* loops = new QWidget;
        pages->addTab(loops, QStringLiteral("Шлейфы"));
        // The order of the three calls fixes the tab numbers the tests use as literals: owner 2,
        // gz 3, technician 4, after the two tabs added above.
        owner = AddList(QStringLiteral("vleMasterKeyList"), "Ключи \"Хозяин\"");
        gz = AddList(QStringLiteral("vleGZKeyList"), "Ключи \"ГЗ\"");
        technician = AddList(QStringLiteral("vleElectricKeyList"), "Ключи \"Монтер\"");
        // Entries go in tab order: the two test pages first, then the key pages in the same order
        // as their tabs were added. An entry out of place would pair a tab with another page's
        // rules.
        TPageTable table;
        table.push_back(std::make_unique<TTestPage>(PageContext(), *this, device, 0));
        table.push_back(std::make_unique<TTestPage>(PageContext(), *this, loops, 1));
        AddKeyListPages(table, PageContext(), {owner, gz, technician}, lists);
        if (pagesMinimum.isValid())
            pages->setMinimumSize(pagesMinimum);
        // Comes last because the first ShowPage runs before the constructor ends: it writes to
        // edit and counts in showAll, so both must exist by then. The table is moved, so the pages
        // belong to the frame from here on.
        InitFrame(pages, std::move(table));
    }

    TPageControl* pages = nullptr;
    QLineEdit* edit = nullptr;
    TKeyList* owner = nullptr;
    TKeyList* gz = nullptr;
    TKeyList* technician = nullptr;
    // Counts the shows of page 0. It is 1 after construction, and a successful load raises it to
    // 2, whichever page is active at the time.
    int showAll = 0;
    int activations = 0;
    // Page numbers in the order of the calls. Only the two test pages write here, so leaving or
    // cleaning a key page adds nothing.
    QList<int> stored, cleaned;
    // Lists reported by the frame after a key-list load, so that a test can tell both that the
    // load succeeded and which list received it.
    QList<TKeyList*> loadedFromFile;

protected:
    void KeyListLoadedFromFile(TKeyList* list) override { loadedFromFile << list; }
    void FormActivate() override { ++activations; }

private:
    // The object names are taken from the caller and the caption is UTF-8 bytes, hence fromUtf8.
    // The list is a child of its tab page and is deleted with it.
    TKeyList* AddList(const QString& name, const char* caption) {
        auto* page = new QWidget;
        auto* list = new TKeyList(page);
        list->setObjectName(name);
        (new QVBoxLayout(page))->addWidget(list);
        pages->addTab(page, QString::fromUtf8(caption));
        return list;
    }
};

// One ShowAllPages is one show of the device page.
void TTestPage::ShowPage() {
    // Page 1 has nothing to display and must not raise the count, or showAll would no longer stand
    // for one pass over the pages.
    if (index_ != 0)
        return;
    ++window_.showAll;
    // Overwrites whatever was typed and not stored. The tests rely on this: text that survives
    // proves that no new show took place.
    window_.edit->setText(QString::number(Record()[0]));
}

// Notes the call, then for page 0 writes the typed number into record byte 0. It never refuses, so
// the refusals in these tests come from the key pages.
bool TTestPage::LeavePage() {
    window_.stored << index_;
    if (index_ == 0)
        Record()[0] = static_cast<std::uint8_t>(window_.edit->text().toInt());
    return true;
}

void TTestPage::CleanUpPage() {
    window_.cleaned << index_;
}

// A file that can't be opened reads as empty, so a missing file fails the caller's size or content
// check instead of needing one of its own.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return from the function they stand in, which must therefore be void. A
// failure here marks the test as failed, but the caller still runs on.
void WriteAll(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

// Copies the bytes, so a slice keeps its values when the record changes later. Offset and size are
// not checked and must lie within the record.
QByteArray Slice(const std::vector<std::uint8_t>& record, int offset, int size) {
    return QByteArray(reinterpret_cast<const char*>(record.data()) + offset, size);
}

} // namespace

// Qt Test calls init and cleanup around each test function, and once per row where a matching
// _data slot supplies rows, so no test sees the record, files or messages of another.
class TFrameTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void creation();
    void activation();
    void buttons();
    void timerFollowsKeyPages();
    void refusedChangeKeepsThePage_data();
    void refusedChangeKeepsThePage();
    void directPageChangeStoresOrGoesBack();
    void saveConfiguration();
    void saveRefusedOrFailing();
    void loadConfiguration();
    void loadRefused_data();
    void loadRefused();
    void specialFilesAreRefused_data();
    void specialFilesAreRefused();
    void savesRefuseWhatIsNoRegularFile_data();
    void savesRefuseWhatIsNoRegularFile();
    void writeConfiguration();
    void statusLine();
    void cleanUp();
    void closingLeavesNoTrace();
    void windowFitsTheScreen();
    void keyListMenu();
    void keyListFiles();
    void keyListFileErrors();
    void lastaKeyListFiles();

private:
    QString Path(const QString& name) const { return dir_->filePath(name); }
    // Gives null when no button has that object name; buttons() checks the five names before
    // anything else is asked of them.
    QPushButton* Button(const char* name) const {
        return window_->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    void Show() {
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Declared in the order of need: the window is built on *host_, so the host comes before it
    // here and is destroyed after it.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::TPlainTestHost> host_;
    std::unique_ptr<TTestWindow> window_;
    std::unique_ptr<test::TMessageCapture> messages_;
    std::unique_ptr<test::TDialogScript> dialogs_;
};

void TFrameTest::init() {
    test::FailOnQtWarnings();
    dir_ = std::make_unique<QTemporaryDir>();
    host_ = std::make_unique<test::TPlainTestHost>(ptOrvel);
    // 251 is no multiple of the 8-byte slot, and the key areas at 20, 148 and 276 start with 20,
    // 148 and 25. Their contents differ, so a list read from or written to the wrong area shows
    // up.
    for (std::size_t i = 0; i < host_->record.size(); ++i)
        host_->record[i] = static_cast<std::uint8_t>(i % 251);
    // The pattern would leave 0 here, which is also what toInt gives for text that is no number.
    // With 7 the line edit starts from a value that can be told from a failed conversion.
    host_->record[0] = 7;
    window_ = std::make_unique<TTestWindow>(*host_, orvel::kKeyLists);
    messages_ = std::make_unique<test::TMessageCapture>();
    dialogs_ = std::make_unique<test::TDialogScript>();
}

// The window goes first, since it was built on the host and its teardown may still use it; the
// folder goes last, after whatever might touch files in it.
void TFrameTest::cleanup() {
    window_.reset();
    dialogs_.reset();
    messages_.reset();
    host_.reset();
    dir_.reset();
}

void TFrameTest::creation() {
    QCOMPARE(window_->pages->currentIndex(), 0);
    // The constructor has already shown page 0 once, while the window itself is still hidden.
    // Nothing was left on the way, so nothing was stored.
    QCOMPARE(window_->showAll, 1);
    QVERIFY(window_->stored.isEmpty());
    QVERIFY(!host_->timerEnabled);
    QVERIFY(window_->isModal());
    QVERIFY(window_->windowFlags().testFlag(Qt::Tool));
    // Row 0 of the gz list comes from the first 8 bytes of its area, 148 to 155; row n starts at
    // 148 + 8 * n.
    QCOMPARE(window_->gz->CodeText(0),
             SlotToKeyText(TConstRecordSpan(host_->record).subspan(148, 8)));
}

void TFrameTest::activation() {
    QCOMPARE(window_->activations, 0);
    Show();
    // The first show is checked only for at least one activation; the exact count is taken below,
    // on the way back from another window.
    QVERIFY(window_->activations > 0);
    // Coming back to the window activates it again.
    QWidget other;
    // The second window takes the activation away, since a window that is already active would not
    // be activated again. Each switch is waited for, so that the count is read after the events
    // have arrived.
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    const int before = window_->activations;
    QApplication::setActiveWindow(window_.get());
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QCOMPARE(window_->activations, before + 1);
}

void TFrameTest::buttons() {
    const QList<std::tuple<const char*, QString, QString>> expected{
        {"btnSaveConfig", "&Сохранить", "Сохранить конфигурацию в файл"},
        {"btnLoadConfig", "&Загрузить", "Загрузить конфигурацию из файла"},
        {"btnWriteConfig", "За&писать", "Записать конфигурацию в прибор"},
        {"btnCleanUp", "Очис&тить", "Очистка параметров текущей программной страницы"},
        {"btnClose", "Зак&рыть", "Закрытие режима программирования"},
    };
    // Each button is found by object name and checked for text, with the mnemonic mark, and for
    // one hint that serves as both tool tip and status tip.
    for (const auto& [name, caption, hint] : expected) {
        QPushButton* button = Button(name);
        QVERIFY2(button, name);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), hint);
        QCOMPARE(button->statusTip(), hint);
        // Enter in a dialog clicks its default button, so a default here would let Enter in a
        // field save, load or write.
        QVERIFY(!button->isDefault());
    }
    // The mnemonic works: Alt+П of "За&писать" writes.
    Show();
    QApplication::setActiveWindow(window_.get());
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // Qt's key code for a letter is its upper-case code point: 0x041F is П and 0x043F the small п
    // that the key types. The event goes to the line edit to show that the mnemonic works from
    // inside a field.
    QTest::sendKeyEvent(QTest::Click, window_->edit, Qt::Key(0x041F), QString(QChar(0x043F)),
                        Qt::AltModifier);
    QTRY_COMPARE(host_->writeCalls, 1); // a mnemonic clicks after a short animation
}

void TFrameTest::timerFollowsKeyPages() {
    // The key check runs on pages 2 to 4 and stops on 0 and 1. The steps cover switching it on,
    // moving between key pages, where it must stay on, and leaving and returning.
    const QList<QPair<int, bool>> steps{{1, false}, {2, true},  {3, true},
                                        {4, true},  {0, false}, {4, true}};
    for (const auto& [page, on] : steps) {
        // The window is still hidden during these steps, so the timer follows the page change
        // itself and not the showing of the window.
        QVERIFY(window_->pages->SetActivePage(page));
        QCOMPARE(host_->timerEnabled, on);
        QCOMPARE(window_->ActiveKeyList(), window_->KeyListOfPage(page));
    }
    Show();
    QTest::mouseClick(Button("btnClose"), Qt::LeftButton);
    // Page 4 is still the active page, so closing must stop the timer by itself; no page change
    // does it.
    QVERIFY(!host_->timerEnabled);
    QVERIFY(!window_->isVisible());
    QCOMPARE(window_->result(), int(QDialog::Rejected));

    // The title bar's close box ends the same way.
    QVERIFY(window_->pages->SetActivePage(3));
    Show();
    // Checked after the show: the earlier close had stopped the timer, and opening the window on a
    // key page must find it running again.
    QVERIFY(host_->timerEnabled);
    window_->close();
    QVERIFY(!host_->timerEnabled);
    QVERIFY(!window_->isVisible());
}

// The number selects the branch of the switch in the test below; row 3 is handled by its default
// branch.
void TFrameTest::refusedChangeKeepsThePage_data() {
    QTest::addColumn<int>("input");
    QTest::newRow("Ctrl+Tab") << 0;
    QTest::newRow("mouse click on a tab") << 1;
    QTest::newRow("SetActivePage") << 2;
    QTest::newRow("tab click while the cell is being typed") << 3;
}

// Tries to go from page 3 to page 4 with a 10-character code in row 1. Whatever the way, the
// result must be the same: one message, still page 3, the cursor on the bad row and the timer
// running.
void TFrameTest::refusedChangeKeepsThePage() {
    QFETCH(int, input);
    QVERIFY(window_->pages->SetActivePage(3));
    Show();
    const auto before = host_->record;
    window_->gz->SetCodeText(1, QStringLiteral("0123456789"));
    // A valid code next to the bad one. The record must stay as it was in the end, so a refusal
    // may not store the good rows either.
    window_->gz->SetCodeText(4, kKeyCode);
    // Counts shows of the target page. Checking the current index alone would miss a page that
    // flashes up and is taken back.
    TShowCounter shows(window_->pages->widget(4));
    window_->gz->setFocus();
    TTestWindow& w = *window_;
    switch (input) {
    case 0:
        QTest::keyClick(w.gz, Qt::Key_Tab, Qt::ControlModifier);
        break;
    case 1:
        QTest::mouseClick(w.pages->tabBar(), Qt::LeftButton, {},
                          w.pages->tabBar()->tabRect(4).center());
        break;
    case 2:
        // The only one of the four ways with a return value, so the refusal is checked here
        // directly as well.
        QVERIFY(!w.pages->SetActivePage(4));
        break;
    default: {
        // Empties the row so that the bad code can only come from the open cell editor. The 4
        // characters typed there are not in the table yet when the tab is clicked.
        w.gz->SetCodeText(1, QString());
        w.gz->setCurrentCell(1, 1);
        w.gz->editItem(w.gz->item(1, 1));
        // While a cell is being edited, indexWidget gives its editor. The keys must go to that
        // line edit; sent to the table they would not test an edit in progress.
        auto* editor = qobject_cast<QLineEdit*>(w.gz->indexWidget(w.gz->currentIndex()));
        QVERIFY(editor);
        QTest::keyClicks(editor, "0123");
        QTest::mouseClick(w.pages->tabBar(), Qt::LeftButton, {},
                          w.pages->tabBar()->tabRect(4).center());
        // The click must first commit the typed text to the cell and then judge it. Otherwise the
        // row would count as empty and the change would pass.
        QCOMPARE(w.gz->CodeText(1), QStringLiteral("0123"));
    }
    }
    // Exactly one message: committing the editor, losing focus and changing the tab must not each
    // raise their own.
    QCOMPARE(messages_->Texts(), QStringList{kLengthMessage});
    QCOMPARE(messages_->messages.at(0).caption, QStringLiteral("Ошибка"));
    QCOMPARE(w.pages->currentIndex(), 3);
    QCOMPARE(shows.shows, 0);
    QVERIFY(host_->timerEnabled);
    QCOMPARE(w.gz->CurrentKeyRow(), 1);
    QCOMPARE(host_->record, before);
}

// A page change made with QTabWidget::setCurrentIndex still runs the page protocol.
void TFrameTest::directPageChangeStoresOrGoesBack() {
    Show();
    window_->edit->setText(QStringLiteral("42"));
    // Unlike SetActivePage this call can't be refused, as Qt has switched the tab by the time it
    // reports the change. The frame has to store the page being left, or put the old tab back.
    window_->pages->setCurrentIndex(3);
    QCOMPARE(window_->stored, QList<int>{0});
    QCOMPARE(int(host_->record[0]), 42);
    QVERIFY(host_->timerEnabled);

    // Taken after the first change, so it already holds 42 in byte 0; the refused change below
    // must add nothing to it.
    const auto before = host_->record;
    window_->gz->SetCodeText(2, QStringLiteral("0123"));
    window_->pages->setCurrentIndex(0);
    QCOMPARE(messages_->Texts(), QStringList{kLengthMessage});
    // setCurrentIndex returns nothing, so the refusal is seen from the index having gone back to
    // 3, with the cursor on row 2, where the short code is.
    QCOMPARE(window_->pages->currentIndex(), 3);
    QCOMPARE(window_->gz->CurrentKeyRow(), 2);
    QVERIFY(host_->timerEnabled);
    QCOMPARE(host_->record, before);
}

void TFrameTest::saveConfiguration() {
    // A cancelled dialog does nothing, not even a store.
    dialogs_->answers << QString();
    window_->edit->setText(QStringLiteral("42"));
    window_->btnSaveConfigClick();
    QVERIFY(window_->stored.isEmpty());
    QVERIFY(messages_->messages.isEmpty());

    // A value no save would leave behind, so that finding ptOrvel afterwards proves that the save
    // set it.
    host_->fileTypeCode = 99;
    dialogs_->answers << Path("a.dat");
    window_->btnSaveConfigClick();
    QCOMPARE(dialogs_->asked,
             (QList<TFileDialogKind>{TFileDialogKind::SaveConfig, TFileDialogKind::SaveConfig}));
    // One entry for two clicks: the page is stored after the dialog has given a name, and the
    // cancelled first dialog never got that far.
    QCOMPARE(window_->stored, QList<int>{0});
    QCOMPARE(host_->record[0], std::uint8_t{42});
    QCOMPARE(host_->fileTypeCode, int(ptOrvel));
    const QByteArray file = ReadAll(Path("a.dat"));
    // The file is the type byte followed by the record as it stands: 1 + 404 = 405 bytes. The
    // record must already contain the 42 typed into the field.
    QCOMPARE(file.size(), 1 + kOrvelRecordSize);
    QCOMPARE(file.at(0), char(ptOrvel));
    QCOMPARE(file.mid(1), Slice(host_->record, 0, kOrvelRecordSize));
    QCOMPARE(messages_->Texts(), QStringList{"Конфигурация прибора успешно сохранена."});
    QCOMPARE(messages_->messages.at(0).caption, QStringLiteral("Информация"));
    QCOMPARE(messages_->messages.at(0).icon, TMsgIcon::Information);
}

void TFrameTest::saveRefusedOrFailing() {
    // A short key code on the active key page: dialog, then the length message, no file.
    QVERIFY(window_->pages->SetActivePage(2));
    window_->owner->SetCodeText(0, QStringLiteral("0123"));
    dialogs_->answers << Path("refused.dat");
    window_->btnSaveConfigClick();
    // The dialog had been answered before the page was checked, so the refusal comes after a name
    // was chosen and before a file is created.
    QCOMPARE(dialogs_->asked.size(), 1);
    QCOMPARE(messages_->Texts(), QStringList{kLengthMessage});
    QVERIFY(!QFile::exists(Path("refused.dat")));

    window_->owner->SetCodeText(0, kKeyCode);
    messages_->messages.clear();
    // The folder does not exist, so the save fails on opening the file. The key code is valid now,
    // which lets the page check pass first.
    dialogs_->answers << Path("missing/folder/b.dat");
    window_->btnSaveConfigClick();
    QCOMPARE(messages_->Texts(), QStringList{"Ошибка в процессе сохранения файла конфигурации."});
    QCOMPARE(messages_->messages.at(0).caption, QStringLiteral("Ошибка"));
    QCOMPARE(messages_->messages.at(0).icon, TMsgIcon::Error);
    // The page was stored all the same.
    QCOMPARE(Slice(host_->record, 20, 8), QByteArray("\x01\x5F\x4E\x3D\x2C\x1B\x0A\x00", 8));
}

void TFrameTest::loadConfiguration() {
    std::vector<std::uint8_t> other(kOrvelRecordSize, 0);
    other[0] = 9;
    // Bytes 148 and 154 are the first and seventh of gz slot 0. Read in reverse they are the last
    // and first pairs of the text: 0C000000000001.
    other[148] = 0x01;
    other[154] = 0x0C;
    // 1 + 404 + 4 bytes. What follows the record is ignored, so a file longer than needed still
    // loads.
    QByteArray file = QByteArray(1, char(ptOrvel)) + Slice(other, 0, kOrvelRecordSize) + "tail";
    WriteAll(Path("in.dat"), file);
    QVERIFY(window_->pages->SetActivePage(3));
    // Going from page 0 to page 3 noted a store of page 0. Cleared here so that the check at the
    // end speaks of the load alone.
    window_->stored.clear();
    window_->gz->SetCodeText(5, kKeyCode); // not stored: lost by the load
    // Puts the cursor away from row 0, so that the load can be seen to bring it back there.
    window_->gz->setCurrentCell(5, 1);
    host_->fileTypeCode = 99;
    dialogs_->answers << Path("in.dat");
    window_->btnLoadConfigClick();
    QCOMPARE(dialogs_->asked, QList<TFileDialogKind>{TFileDialogKind::OpenConfig});
    QVERIFY(messages_->messages.isEmpty());
    QCOMPARE(host_->record, other);
    QCOMPARE(host_->fileTypeCode, int(ptOrvel));
    // Page 0 is shown again although page 3 is active: a load refreshes pages that are not in
    // view, so that going to them later shows no old values.
    QCOMPARE(window_->showAll, 2);
    QCOMPARE(window_->pages->currentIndex(), 3);
    QCOMPARE(window_->gz->CodeText(0), QStringLiteral("0C000000000001"));
    QCOMPARE(window_->gz->CodeText(5), QString());
    QCOMPARE(window_->gz->CurrentKeyRow(), 0);
    QCOMPARE(window_->edit->text(), QStringLiteral("9"));
    // The load replaces the record without leaving the page first. A store would be pointless
    // before it and would write old values over the new record after it.
    QVERIFY(window_->stored.isEmpty());
}

// The type byte is judged before the length: a file of another type counts as a mismatch even when
// it is too short, and a length error is reported for the right type alone.
void TFrameTest::loadRefused_data() {
    QTest::addColumn<QByteArray>("content"); // empty with missing: no file at all
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("informative"); // why, under the message
    // A full 404-byte body, so that the first two rows fail on their type byte and on nothing
    // else.
    const QByteArray body(kOrvelRecordSize, '\x5A');
    const QString mismatch =
        QStringLiteral("Файл конфигурации не соответствует выбранному типу прибора.");
    const QString loadError = QStringLiteral("Ошибка в процессе загрузки файла конфигурации.");
    QTest::newRow("other type, full length")
        << QByteArray(1, char(ptTimbra)) + body << false << mismatch
        << "Файл содержит конфигурацию \"Панель Тимбра\".";
    QTest::newRow("unknown type byte")
        << QByteArray(1, '\x01') + body << false << mismatch
        << "Файл содержит конфигурацию неизвестного типа прибора (код 1).";
    QTest::newRow("file of a shorter record type")
        << QByteArray(1, char(ptLasta)) + body.left(kLastaRecordSize) << false << mismatch
        << "Файл содержит конфигурацию \"Панель Ласта\".";
    // One byte in total. It is enough to name the other type, and no count of missing bytes is
    // given.
    QTest::newRow("type byte of another type alone")
        << QByteArray(1, char(ptMelorn)) << false << mismatch
        << "Файл содержит конфигурацию \"Панель Мелорн\".";
    // The counts leave out the type byte: this file has 101 bytes, of which 100 belong to the
    // configuration.
    QTest::newRow("short file") << QByteArray(1, char(ptOrvel)) + body.left(100) << false
                                << loadError << "Файл содержит 100 из 404 байт конфигурации.";
    QTest::newRow("one byte short") << QByteArray(1, char(ptOrvel)) + body.chopped(1) << false
                                    << loadError << "Файл содержит 403 из 404 байт конфигурации.";
    // With no type byte there is nothing to compare or count, so the general load error stands
    // without an explanation.
    QTest::newRow("empty file") << QByteArray() << false << loadError << "";
    // The message is left empty because the test does not compare it whole for this row; it only
    // looks for the file name in the text.
    QTest::newRow("no such file") << QByteArray() << true << QString() << "";
}

void TFrameTest::loadRefused() {
    QFETCH(QByteArray, content);
    QFETCH(bool, missing);
    QFETCH(QString, message);
    QFETCH(QString, informative);
    if (!missing)
        WriteAll(Path("in.dat"), content);
    QVERIFY(window_->pages->SetActivePage(1));
    const auto before = host_->record;
    // Typed after page 0 was stored, so the record still holds 7. If a refused load showed the
    // pages again, the field would go back to 7.
    window_->edit->setText(QStringLiteral("11"));
    dialogs_->answers << Path("in.dat");
    window_->btnLoadConfigClick();
    QCOMPARE(messages_->messages.size(), 1);
    QCOMPARE(messages_->messages.at(0).caption, QStringLiteral("Ошибка"));
    QCOMPARE(messages_->messages.at(0).icon, TMsgIcon::Error);
    if (missing)
        QVERIFY(messages_->messages.at(0).text.contains(QStringLiteral("in.dat")));
    else
        QCOMPARE(messages_->messages.at(0).text, message);
    QCOMPARE(messages_->messages.at(0).informative, informative);
    QCOMPARE(host_->record, before);
    QCOMPARE(host_->fileTypeCode, int(ptOrvel));
    QCOMPARE(window_->showAll, 1);
    QCOMPARE(window_->edit->text(), QStringLiteral("11"));
}

void TFrameTest::specialFilesAreRefused_data() {
    // The shared rows must supply the QString column "kind", which the test fetches by that name.
    test::AddSpecialFileRows();
}

// What is no regular file is refused at once by both loads with their own messages: a
// FIFO without a writer holds nothing up, a device without end is neither a
// configuration nor a key list.
void TFrameTest::specialFilesAreRefused() {
    QFETCH(QString, kind);
    const test::TSpecialFile special(kind, dir_->path());
    // An empty path means the node could not be made here; the row is then skipped, not failed.
    if (special.Path().isEmpty())
        QSKIP("no such file kind on this system");
    const auto before = host_->record;
    dialogs_->answers << special.Path();
    window_->btnLoadConfigClick();
    QVERIFY(window_->pages->SetActivePage(3));
    dialogs_->answers << special.Path();
    // The menu action is triggered directly, without opening the popup. It works on the list of
    // the active page, hence the change to page 3 before it.
    window_->findChild<QAction*>(QStringLiteral("LoadKeyListFromFile"))->trigger();
    QCOMPARE(messages_->Texts(), (QStringList{"Ошибка в процессе загрузки файла конфигурации.",
                                              "Ошибка в процессе загрузки файла списка ключей."}));
    QCOMPARE(host_->record, before);
    QCOMPARE(window_->showAll, 1);
    QVERIFY(window_->loadedFromFile.isEmpty());
}

void TFrameTest::savesRefuseWhatIsNoRegularFile_data() {
    test::AddSpecialFileRows();
}

// The save dialogs refuse a folder, a device, a FIFO or a socket with a message; the node
// stays as it was (a rename would have put a file in its place).
void TFrameTest::savesRefuseWhatIsNoRegularFile() {
#ifndef Q_OS_UNIX
    QSKIP("nodes of these kinds are made on Unix");
#else
    QFETCH(QString, kind);
    const test::TSpecialFile special(kind, dir_->path(), test::TSpecialFile::ForOutput);
    if (special.Path().isEmpty())
        QSKIP("no such node can be made here");
    const QByteArray name = QFile::encodeName(special.Path());
    struct stat before {};
    // lstat describes the node itself and does not follow a link, so a replaced node can't hide
    // behind its target.
    QCOMPARE(::lstat(name.constData(), &before), 0);
    dialogs_->answers << special.Path();
    window_->btnSaveConfigClick();
    QVERIFY(window_->pages->SetActivePage(3));
    dialogs_->answers << special.Path();
    window_->findChild<QAction*>(QStringLiteral("SaveKeyListInFile"))->trigger();
    const QString refused =
        QStringLiteral("\"%1\" не обычный файл (папка, устройство, канал или сокет): записать в "
                       "него нельзя.")
            .arg(special.Path());
    // Both saves give the same text, word for word, although one writes a configuration and the
    // other a key list.
    QCOMPARE(messages_->Texts(), (QStringList{refused, refused}));
    QCOMPARE(messages_->messages.at(0).caption, QStringLiteral("Ошибка"));
    struct stat after {};
    QCOMPARE(::lstat(name.constData(), &after), 0);
    // Writing a temporary file and renaming it over the name would give a new inode, and the mode
    // would change from, say, a FIFO to a regular file.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    // QDir::System is needed for FIFOs, sockets and devices to be listed at all. The single name
    // also shows that no temporary file was left beside the node.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList{"special.dat"});
#endif
}

void TFrameTest::writeConfiguration() {
    window_->edit->setText(QStringLiteral("200"));
    QTest::mouseClick(Button("btnWriteConfig"), Qt::LeftButton);
    QCOMPARE(host_->writeCalls, 1);
    // The 200 was only typed, so finding it in the written record shows that the page is stored
    // before the write starts.
    QCOMPARE(host_->writtenRecords.at(0)[0], std::uint8_t{200});

    QVERIFY(window_->pages->SetActivePage(4));
    window_->technician->SetCodeText(2, QStringLiteral("0F"));
    QTest::mouseClick(Button("btnWriteConfig"), Qt::LeftButton);
    // The count is still 1 from the first click: a code of 2 characters stops the write before the
    // host is called.
    QCOMPARE(host_->writeCalls, 1);
    QCOMPARE(messages_->Texts(), QStringList{kLengthMessage});
    QCOMPARE(window_->technician->CurrentKeyRow(), 2);
}

// One line under the pages says what the last read, write, save or load did and when; a
// failed or refused one leaves it as it was. The caption names the window's file.
void TFrameTest::statusLine() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    auto* status = window_->findChild<QLabel*>("lblStatus");
    QVERIFY(status);
    QVERIFY(status->isVisible());
    QVERIFY(status->geometry().top() >= window_->findChild<QScrollArea*>()->geometry().bottom());
    QVERIFY(status->geometry().bottom() <= Button("btnWriteConfig")->geometry().top());
    // The caption before any file is named; the later checks expect this text plus a dash and the
    // file name.
    const QString caption = window_->windowTitle();
    // Accepts a text such as "Сохранено в a.dat в 12:34:56". The name is escaped so that its dot
    // matches just a dot, and both ends are anchored so that nothing may follow the time.
    const auto timed = [status](const QString& what) {
        const QRegularExpression pattern(
            QStringLiteral("^%1 в \\d\\d:\\d\\d:\\d\\d$").arg(QRegularExpression::escape(what)));
        return pattern.match(status->text()).hasMatch();
    };
    // Read from the panel: no file.
    QVERIFY2(timed("Конфигурация считана из прибора"), qPrintable(status->text()));

    QTest::mouseClick(Button("btnWriteConfig"), Qt::LeftButton);
    QVERIFY2(timed("Записано в прибор"), qPrintable(status->text()));
    const QString afterWrite = status->text();

    // From here on the host is called but reports failure. The count of calls goes to 2, while the
    // line must keep the text of the write that succeeded.
    host_->onWrite = [] { return false; };
    QTest::mouseClick(Button("btnWriteConfig"), Qt::LeftButton);
    QCOMPARE(host_->writeCalls, 2);
    QCOMPARE(status->text(), afterWrite);
    QCOMPARE(window_->windowTitle(), caption);

    // Save and load name their file, and so does the caption; "Сохранить как…" then
    // proposes it.
    dialogs_->answers << Path("a.dat");
    window_->btnSaveConfigClick();
    QVERIFY2(timed("Сохранено в a.dat"), qPrintable(status->text()));
    QCOMPARE(window_->windowTitle(), caption + " — a.dat");
    dialogs_->answers << Path("b.dat");
    // Ctrl+Shift+S is the key for saving under another name; here it proposes a.dat and is
    // answered with b.dat, which then becomes the window's file.
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(dialogs_->specs.at(1).startPath, Path("a.dat"));
    QVERIFY2(timed("Сохранено в b.dat"), qPrintable(status->text()));
    QCOMPARE(window_->windowTitle(), caption + " — b.dat");
    dialogs_->answers << Path("a.dat");
    window_->btnLoadConfigClick();
    QVERIFY2(timed("Загружено из a.dat"), qPrintable(status->text()));
    QCOMPARE(window_->windowTitle(), caption + " — a.dat");
    const QString afterLoad = status->text();
    dialogs_->answers << QString();
    window_->btnSaveConfigClick();
    // Requests count from 0: save a.dat, save as b.dat, load a.dat, and this cancelled one. It
    // proposes a.dat again because a load sets the window's file just as a save does.
    QCOMPARE(dialogs_->specs.at(3).startPath, Path("a.dat"));
    // A refused write (short key on the active key page) changes nothing either.
    QVERIFY(window_->pages->SetActivePage(4));
    window_->technician->SetCodeText(2, QStringLiteral("0F"));
    QTest::mouseClick(Button("btnWriteConfig"), Qt::LeftButton);
    // Still 2: the short key stops this write before it reaches the host, unlike the failed write
    // above.
    QCOMPARE(host_->writeCalls, 2);
    QCOMPARE(status->text(), afterLoad);

    QCOMPARE(window_->windowTitle(), caption + " — a.dat");
    // The two saves and the refused key give one message each. The successful load and the write
    // that the host failed add none from the frame.
    QCOMPARE(messages_->Texts(),
             (QStringList{"Конфигурация прибора успешно сохранена.",
                          "Конфигурация прибора успешно сохранена.", kLengthMessage}));
}

void TFrameTest::cleanUp() {
    const auto before = host_->record;
    QVERIFY(window_->pages->SetActivePage(1));
    QTest::mouseClick(Button("btnCleanUp"), Qt::LeftButton);
    QCOMPARE(window_->cleaned, QList<int>{1});

    QVERIFY(window_->pages->SetActivePage(3));
    const QString ownerRow = window_->owner->CodeText(3);
    const QString technicianRow = window_->technician->CodeText(3);
    // Makes sure that the neighbouring rows hold something; two empty texts would pass the
    // comparisons below even if the cleaning had hit them.
    QVERIFY(!ownerRow.isEmpty() && !technicianRow.isEmpty());
    QTest::mouseClick(Button("btnCleanUp"), Qt::LeftButton);
    // Unchanged, because the key pages are no TTestPage and do not write to this list.
    QCOMPARE(window_->cleaned, QList<int>{1});
    // The bytes are zero at once, without leaving the page: 16 slots of 8 bytes from 148 to 275.
    // The checks below cover the record on both sides of that area.
    QCOMPARE(Slice(host_->record, 148, 128), QByteArray(128, '\0'));
    QCOMPARE(Slice(host_->record, 0, 148), Slice(before, 0, 148));
    QCOMPARE(Slice(host_->record, 276, 128), Slice(before, 276, 128));
    for (int row = 0; row < 16; ++row)
        QCOMPARE(window_->gz->CodeText(row), QString());
    QCOMPARE(window_->owner->CodeText(3), ownerRow);
    QCOMPARE(window_->technician->CodeText(3), technicianRow);
    QVERIFY(messages_->messages.isEmpty());
}

void TFrameTest::closingLeavesNoTrace() {
    const auto before = host_->record;
    QVERIFY(window_->pages->SetActivePage(2));
    window_->stored.clear();
    window_->owner->SetCodeText(0, kKeyCode);
    Show();
    // Esc closes like the close button; a window made outside the editors' factory has no
    // descriptions to compare and asks nothing. The page is left as on a page change.
    QTest::keyClick(window_->owner, Qt::Key_Escape);
    QVERIFY(!window_->isVisible());
    // The new owner code has reached the record: closing stores the active page. The trace that
    // must not remain is a file, a message or a write to the panel.
    QVERIFY(host_->record != before);
    window_->show();
    QTest::mouseClick(Button("btnClose"), Qt::LeftButton);
    QVERIFY(!window_->isVisible());
    // Just the two test pages note their stores, and neither was left here; the owner page was
    // stored without an entry.
    QVERIFY(window_->stored.isEmpty());
    QCOMPARE(host_->writeCalls, 0);
    QVERIFY(messages_->messages.isEmpty());
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
}

void TFrameTest::windowFitsTheScreen() {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // A window that fits opens at the size its pages ask for.
    QVERIFY(window_->width() >= window_->pages->sizeHint().width());
    // Strictly higher than the pages, as the status line and the buttons need room below them; the
    // width has no such addition.
    QVERIFY(window_->height() > window_->pages->sizeHint().height());

    test::TPlainTestHost host(ptOrvel);
    // The pages demand twice the free screen in both directions, so the window can fit only if it
    // does not pass their minimum size on to itself.
    TTestWindow big(host, orvel::kKeyLists, available.size() * 2);
    big.show();
    QVERIFY(QTest::qWaitForWindowExposed(&big));
    // frameGeometry includes the title bar and borders, so the whole window has to lie on the free
    // part of the screen and not just its content.
    QVERIFY2(available.contains(big.frameGeometry()),
             qPrintable(QStringLiteral("%1x%2").arg(big.width()).arg(big.height())));
    QVERIFY(big.findChild<QPushButton*>(QStringLiteral("btnClose"))->isVisible());
}

void TFrameTest::keyListMenu() {
    auto* menu = window_->findChild<QMenu*>(QStringLiteral("mnuLoadKeyListFromFile"));
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    // The separator counts as an action, so there are four entries and the clearing action has
    // index 3.
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions.at(0)->objectName(), QStringLiteral("SaveKeyListInFile"));
    QCOMPARE(actions.at(0)->text(), QStringLiteral("&Сохранить список ключей в файл"));
    QCOMPARE(actions.at(1)->objectName(), QStringLiteral("LoadKeyListFromFile"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("&Загрузить список ключей из файла"));
    QVERIFY(actions.at(2)->isSeparator());
    QCOMPARE(actions.at(3)->objectName(), QStringLiteral("ClearKeyList"));
    QCOMPARE(actions.at(3)->text(), QStringLiteral("&Очистить список ключей"));
    // Attached to the response-team and technician pages only.
    QCOMPARE(window_->pages->widget(2)->contextMenuPolicy(), Qt::DefaultContextMenu);
    QCOMPARE(window_->pages->widget(3)->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(window_->pages->widget(4)->contextMenuPolicy(), Qt::CustomContextMenu);

    // Clearing on the technician page leaves the response-team list alone.
    const auto before = host_->record;
    QVERIFY(window_->pages->SetActivePage(4));
    // Both pages share one menu, and the active page decides which list an action works on: here
    // the technician area, bytes 276 to 403.
    actions.at(3)->trigger();
    QCOMPARE(Slice(host_->record, 276, 128), QByteArray(128, '\0'));
    QCOMPARE(Slice(host_->record, 0, 276), Slice(before, 0, 276));
    QCOMPARE(window_->technician->CodeText(0), QString());
    QVERIFY(!window_->gz->CodeText(0).isEmpty());
}

void TFrameTest::keyListFiles() {
    auto* save = window_->findChild<QAction*>(QStringLiteral("SaveKeyListInFile"));
    auto* load = window_->findChild<QAction*>(QStringLiteral("LoadKeyListFromFile"));
    QVERIFY(save && load);

    // Response-team page: the file is record bytes 148-275, after the page was stored.
    QVERIFY(window_->pages->SetActivePage(3));
    window_->gz->SetCodeText(0, QStringLiteral("01020304050607"));
    dialogs_->answers << Path("gz.kld");
    save->trigger();
    QCOMPARE(dialogs_->asked, QList<TFileDialogKind>{TFileDialogKind::SaveKeyList});
    // The text 01020304050607 is stored back to front with a zero after it. The save has stored
    // the page first, so record and file agree.
    QCOMPARE(Slice(host_->record, 148, 8), QByteArray("\x07\x06\x05\x04\x03\x02\x01\x00", 8));
    // Unlike a configuration file, a key list has no type byte: it is the bare 128 bytes of the
    // area.
    QCOMPARE(ReadAll(Path("gz.kld")), Slice(host_->record, 148, 128));
    QCOMPARE(messages_->Texts(), QStringList{"Список ключей успешно сохранен."});
    QCOMPARE(messages_->messages.at(0).caption, QStringLiteral("Информация"));
    QCOMPARE(messages_->messages.at(0).icon, TMsgIcon::Information);

    // Loaded on the technician page, it lands in the technician area; nothing else moves.
    const auto before = host_->record;
    QVERIFY(window_->pages->SetActivePage(4));
    dialogs_->answers << Path("gz.kld");
    load->trigger();
    // The loaded slots are in the record at once, before the page is left. The file says nothing
    // of the list it came from, so a gz file may fill the technician list.
    QCOMPARE(Slice(host_->record, 276, 128), Slice(host_->record, 148, 128));
    QCOMPARE(Slice(host_->record, 0, 276), Slice(before, 0, 276));
    QCOMPARE(window_->technician->CodeText(0), QStringLiteral("01020304050607"));
    QCOMPARE(window_->loadedFromFile, QList<TKeyList*>{window_->technician});
    // Still the one message from the save; a successful load of a key list reports nothing in a
    // box.
    QCOMPARE(messages_->messages.size(), 1);
}

void TFrameTest::keyListFileErrors() {
    auto* save = window_->findChild<QAction*>(QStringLiteral("SaveKeyListInFile"));
    auto* load = window_->findChild<QAction*>(QStringLiteral("LoadKeyListFromFile"));
    QVERIFY(window_->pages->SetActivePage(3));
    const auto before = host_->record;
    const QString gzRow = window_->gz->CodeText(0);

    // One byte less than the 128 a key list needs, so the file must be refused whole and not
    // loaded in part.
    WriteAll(Path("short.kld"), QByteArray(127, '\x01'));
    // Both answers are queued ahead: the first load below takes the short file, the second the
    // name that does not exist.
    dialogs_->answers << Path("short.kld") << Path("none.kld");
    load->trigger();
    load->trigger();
    QCOMPARE(host_->record, before);
    QCOMPARE(window_->gz->CodeText(0), gzRow);
    QVERIFY(window_->loadedFromFile.isEmpty());
    dialogs_->answers << Path("no/such/dir.kld");
    save->trigger();
    QCOMPARE(messages_->messages.size(), 3);
    QCOMPARE(messages_->messages.at(0).text,
             QStringLiteral("Ошибка в процессе загрузки файла списка ключей."));
    // A missing file gets a message that names it, while a file of the wrong size gets the general
    // load error.
    QVERIFY(messages_->messages.at(1).text.contains(QStringLiteral("none.kld")));
    QCOMPARE(messages_->messages.at(2).text,
             QStringLiteral("Ошибка в процессе сохранения списка ключей."));
    for (const TMessage& m : std::as_const(messages_->messages)) {
        QCOMPARE(m.caption, QStringLiteral("Ошибка"));
        QCOMPARE(m.icon, TMsgIcon::Error);
    }

    // A cancelled dialog does nothing at all.
    load->trigger();
    save->trigger();
    QCOMPARE(messages_->messages.size(), 3);
}

void TFrameTest::lastaKeyListFiles() {
    // A second host and window of the other type. The Орвел host from init stays in use as the
    // source of the file loaded further down.
    test::TPlainTestHost host(ptLasta);
    TTestWindow window(host, lasta::kKeyLists);
    auto* save = window.findChild<QAction*>(QStringLiteral("SaveKeyListInFile"));
    auto* load = window.findChild<QAction*>(QStringLiteral("LoadKeyListFromFile"));

    // The file comes from the texts, family code included; slots 12-15 are zero.
    QVERIFY(window.pages->SetActivePage(3));
    window.gz->SetCodeText(0, QStringLiteral("0A1B2C3D4E5F77"));
    dialogs_->answers << Path("lasta.kld");
    save->trigger();
    const QByteArray file = ReadAll(Path("lasta.kld"));
    // The file keeps the Орвел size of 16 slots of 8 bytes, although this list has 12 rows.
    QCOMPARE(file.size(), 128);
    QCOMPARE(file.left(8), QByteArray("\x77\x5F\x4E\x3D\x2C\x1B\x0A\x00", 8));
    QCOMPARE(file.mid(8), QByteArray(120, '\0'));
    // The record keeps 6 bytes of the code, in reverse, from offset 101. The last pair, 77, is not
    // among them, which is why the file can't be made from the record and needs the texts.
    QCOMPARE(Slice(host.record, 101, 6), QByteArray("\x5F\x4E\x3D\x2C\x1B\x0A", 6));

    // An Орвел file loads its first 12 codes as texts; the record waits for the store.
    WriteAll(Path("orvel.kld"), Slice(host_->record, 148, 128));
    QVERIFY(window.pages->SetActivePage(4));
    const auto before = host.record;
    dialogs_->answers << Path("orvel.kld");
    load->trigger();
    // Differs from the Орвел case in keyListFiles, where a load writes the record straight away;
    // here the codes wait in the table until the page is stored.
    QCOMPARE(host.record, before);
    // Row 11 is the last: it comes from bytes 236 to 243 of the Орвел record. The four codes after
    // it have no row to go to.
    for (int row = 0; row < 12; ++row)
        QCOMPARE(window.technician->CodeText(row),
                 SlotToKeyText(TConstRecordSpan(host_->record).subspan(148 + 8 * row, 8)));
    QCOMPARE(window.loadedFromFile, QList<TKeyList*>{window.technician});
}

// Provides main with a QApplication, which widgets need. The .moc include must follow the class,
// because Q_OBJECT is used in a source file and not in a header.
QTEST_MAIN(TFrameTest)
#include "tst_frame.moc"

// The page control asks before every kind of page change and, when refused, never
// shows the wanted page.

#include "platform/widgets/uPageControl.h"
#include "uUserActions.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using zorkan::TPageControl;
using zorkan::test::TShowCounter;

namespace {

// Each value is one way a user or the program can ask for another page. The test data carries them
// as int, the declared column type, and the test casts them back to TInput.
enum TInput {
    MouseClick,
    CtrlTab,
    CtrlShiftTab,
    CtrlPgDn,
    CtrlPgUp,
    KeyRight,
    KeyLeft,
    KeyHome,
    KeyEnd,
    WheelDown,
    Mnemonic,
    Programmatic,
};

} // namespace

// QTest runs init and cleanup around each data row as well as each plain test, so every run starts
// with a new window on page 1 and an empty list of questions.
class TPageControlTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void changeIsAskedFirst_data();
    void changeIsAskedFirst();
    void ctrlTabWrapsAndSkipsDisabledPages();
    void directChangeIsAskedAfterwards();

private:
    // Only MouseClick and Programmatic use target. The other inputs move from wherever the control
    // stands, so the caller must pass the page they will lead to.
    void Send(TInput input, int target);

    QWidget* window_ = nullptr;
    TPageControl* pages_ = nullptr;
    QTableWidget* table_ = nullptr; // on page 1, holds the focus
    QList<TShowCounter*> counters_;
    // Pairs of current and wanted page, in the order the handler was asked.
    QList<QPair<int, int>> asked_;
    // The answer the handler gives to the next question.
    bool allow_ = true;
};

void TPageControlTest::init() {
    window_ = new QWidget;
    auto* layout = new QVBoxLayout(window_);
    pages_ = new TPageControl(window_);
    layout->addWidget(pages_);
    const QStringList captions{"Zero", "One", "Two", "&Quick", "Four"};
    for (int i = 0; i < captions.size(); ++i) {
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        if (i == 1) {
            table_ = new QTableWidget(3, 2, page);
            pageLayout->addWidget(table_);
        } else {
            pageLayout->addWidget(new QLineEdit(page));
        }
        pages_->addTab(page, captions.at(i));
        counters_ << new TShowCounter(page);
    }
    // Page 1 is chosen before the handler is installed, so this change is not logged. It has a
    // neighbour on both sides, so steps left and right both lead somewhere.
    pages_->setCurrentIndex(1);
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    table_->setFocus();
    // Showing the window has already shown page 1; zeroing here leaves only shows that the test
    // itself causes.
    for (TShowCounter* counter : std::as_const(counters_))
        counter->shows = 0;
    asked_.clear();
    pages_->SetChangingHandler([this](int current, int next) {
        // Logged before answering, so refused changes appear in the list too.
        asked_.append({current, next});
        return allow_;
    });
}

void TPageControlTest::cleanup() {
    // The counters go while the pages they were given still exist.
    qDeleteAll(counters_);
    counters_.clear();
    // Takes pages_ and table_ along as its descendants; init sets both again before the next test.
    delete window_;
    window_ = nullptr;
}

void TPageControlTest::Send(TInput input, int target) {
    QTabBar* bar = pages_->tabBar();
    switch (input) {
    case MouseClick:
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(target).center());
        break;
    case CtrlTab:
        QTest::keyClick(table_, Qt::Key_Tab, Qt::ControlModifier);
        break;
    case CtrlShiftTab:
        // Qt reports Tab with Shift held as Key_Backtab, not as Key_Tab.
        QTest::keyClick(table_, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        break;
    case CtrlPgDn:
        QTest::keyClick(table_, Qt::Key_PageDown, Qt::ControlModifier);
        break;
    case CtrlPgUp:
        QTest::keyClick(table_, Qt::Key_PageUp, Qt::ControlModifier);
        break;
    case KeyRight:
        // Arrows, Home and End go to the tab bar, because in the table they would move the current
        // cell.
        QTest::keyClick(bar, Qt::Key_Right);
        break;
    case KeyLeft:
        QTest::keyClick(bar, Qt::Key_Left);
        break;
    case KeyHome:
        QTest::keyClick(bar, Qt::Key_Home);
        break;
    case KeyEnd:
        QTest::keyClick(bar, Qt::Key_End);
        break;
    case WheelDown: {
        const QPointF at = bar->tabRect(1).center();
        // An angle delta of -120 is one notch of an ordinary wheel, turned down, hence one page
        // forward from 1 to 2.
        QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
        break;
    }
    case Mnemonic:
        // Q is the mnemonic in "&Quick", the caption of page 3.
        QTest::keyClick(table_, Qt::Key_Q, Qt::AltModifier);
        break;
    case Programmatic:
        pages_->SetActivePage(target);
        break;
    }
}

void TPageControlTest::changeIsAskedFirst_data() {
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("target");
    // Targets are counted from page 1: a step forward gives 2, a step back 0, and End gives 4, the
    // last of five pages.
    const QList<std::tuple<const char*, TInput, int>> inputs{
        {"mouse click", MouseClick, 3},
        {"Ctrl+Tab", CtrlTab, 2},
        {"Ctrl+Shift+Tab", CtrlShiftTab, 0},
        {"Ctrl+PgDn", CtrlPgDn, 2},
        {"Ctrl+PgUp", CtrlPgUp, 0},
        {"Right", KeyRight, 2},
        {"Left", KeyLeft, 0},
        {"Home", KeyHome, 0},
        {"End", KeyEnd, 4},
        {"wheel", WheelDown, 2},
        {"mnemonic Alt+Q", Mnemonic, 3},
        {"SetActivePage", Programmatic, 4},
    };
    for (const auto& [name, input, target] : inputs)
        QTest::newRow(name) << int(input) << target;
}

// The same input is sent twice, first refused and then allowed. The second half relies on the
// refusal having left the control on page 1.
void TPageControlTest::changeIsAskedFirst() {
    QFETCH(int, input);
    QFETCH(int, target);
    QSignalSpy changed(pages_, &QTabWidget::currentChanged);

    allow_ = false;
    Send(TInput(input), target);
    // Comparing the whole list also proves that the question came exactly once.
    QCOMPARE(asked_, (QList<QPair<int, int>>{{1, target}}));
    QCOMPARE(pages_->currentIndex(), 1);
    QCOMPARE(pages_->tabBar()->currentIndex(), 1);
    // Zero shows means the refused page did not even flash up before the control stayed put.
    QCOMPARE(counters_.at(target)->shows, 0);
    QCOMPARE(changed.count(), 0);
    QVERIFY(pages_->widget(1)->isVisible());

    allow_ = true;
    asked_.clear();
    Send(TInput(input), target);
    QCOMPARE(asked_, (QList<QPair<int, int>>{{1, target}}));
    QCOMPARE(pages_->currentIndex(), target);
    QCOMPARE(counters_.at(target)->shows, 1);
    QCOMPARE(changed.count(), 1);
}

void TPageControlTest::ctrlTabWrapsAndSkipsDisabledPages() {
    // With page 2 disabled the cycle is 0, 1, 3, 4 and back to 0.
    pages_->setTabEnabled(2, false);
    QVERIFY(pages_->SetActivePage(4));
    QCOMPARE(pages_->currentIndex(), 4);
    // The table's page is hidden now, so the key has to come from a widget on page 4.
    pages_->widget(4)->findChild<QLineEdit*>()->setFocus();
    QTest::keyClick(pages_->widget(4)->findChild<QLineEdit*>(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages_->currentIndex(), 0);
    QTest::keyClick(pages_->tabBar(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(pages_->currentIndex(), 4);
    QVERIFY(pages_->SetActivePage(1));
    QTest::keyClick(table_, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(pages_->currentIndex(), 3);
    // The handler hears of 3 directly; the skipped page 2 is not asked about.
    QCOMPARE(asked_.last(), (QPair<int, int>{1, 3}));
    // Sent to the window itself, the keys still switch pages.
    QTest::keyClick(window_, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages_->currentIndex(), 4);
}

// QTabWidget::setCurrentIndex cannot be stopped beforehand; the page left is still
// asked, and a refusal takes the page control back to it.
void TPageControlTest::directChangeIsAskedAfterwards() {
    pages_->setCurrentIndex(2);
    QCOMPARE(asked_, (QList<QPair<int, int>>{{1, 2}}));
    QCOMPARE(pages_->currentIndex(), 2);

    allow_ = false;
    // Created after the first change, so it counts only what the refused one causes.
    QSignalSpy changes(pages_, &QTabWidget::currentChanged);
    pages_->setCurrentIndex(4);
    QCOMPARE(asked_, (QList<QPair<int, int>>{{1, 2}, {2, 4}}));
    QCOMPARE(pages_->currentIndex(), 2);
    // One signal for going from 2 to 4 and one for coming back. The list above still ends with {2,
    // 4}, so the way back is not asked about.
    QCOMPARE(changes.count(), 2);

    // An asked change is not asked twice.
    allow_ = true;
    QVERIFY(pages_->SetActivePage(0));
    // Two questions from the direct changes plus one for SetActivePage.
    QCOMPARE(asked_.size(), 3);
    QCOMPARE(asked_.last(), (QPair<int, int>{2, 0}));
}

QTEST_MAIN(TPageControlTest)
#include "tst_pagecontrol.moc"

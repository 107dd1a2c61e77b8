// Keyboard use of every programming window: Tab visits the tabs, the active page's
// controls in reading order and then the bottom buttons, with no stop the user cannot
// see; after a page change the focus is on the new page's first control.

#include "editors/common/uProgramFrame.h"
#include "editors/uProgramWindows.h"
#include "platform/widgets/uPageControl.h"
#include "uTestHost.h"
#include "uTestUtil.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <optional>

using namespace zorkan;

namespace {

using TPageChains = QList<std::optional<QStringList>>; // nullopt: page not checked yet

// These names close the expected chain of every page, in the order Tab must reach them, so
// swapping two of the buttons in a window fails every row.
const QStringList kButtons{"btnSaveConfig", "btnLoadConfig", "btnWriteConfig",
                           "btnCleanUp",    "btnPrint",      "btnClose"};
const QString kTabs = QStringLiteral("<tabs>");

// Turns the focused widget into text, so that a failed comparison shows which control was reached.
// The tab bar is tested before its object name is looked at, so it always reads as kTabs. A
// control without a name shows its class in angle brackets, which cannot be mistaken for a listed
// name.
QString NameOf(const QWidget* widget, const TPageControl* pages) {
    if (!widget)
        return QStringLiteral("<none>");
    if (widget == pages->tabBar())
        return kTabs;
    return widget->objectName().isEmpty()
               ? QStringLiteral("<%1>").arg(QString::fromLatin1(widget->metaObject()->className()))
               : widget->objectName();
}

// What Tab (or Shift+Tab) visits from the tabs until it is back there.
QStringList Walk(TPageControl* pages, Qt::Key key) {
    pages->tabBar()->setFocus(Qt::TabFocusReason);
    QStringList names;
    // The limit ends a walk whose focus never comes back to the tabs; its 200 names then fail the
    // comparison instead of hanging the test. The longest expected walk has 71 names: the tabs, 64
    // grid cells and six buttons.
    for (int i = 0; i < 200; ++i) {
        QWidget* focus = QApplication::focusWidget();
        // Named before the key is sent, so the list starts with the tabs and their second visit is
        // left out. There is one name per key press, not per widget: a grid that keeps the focus
        // while Tab moves through its cells is listed once for each stop.
        names << NameOf(focus, pages);
        QTest::keyClick(focus, key);
        if (QApplication::focusWidget() == pages->tabBar())
            break;
    }
    return names;
}

// Each key page has its list as the only stop. These three are shared by all the windows, except
// that the Сорма windows put their owner grid in place of the first.
const QStringList kKeyPage1{"vleMasterKeyList"};
const QStringList kKeyPage2{"vleGZKeyList"};
const QStringList kKeyPage3{"vleElectricKeyList"};

// The eight-loop family: one window, the variants differ by a few controls.
TPageChains EightLoopChains(int code) {
    // Codes that are neither Сорма nor ptTimbra2, here just ptTimbra, fall through every choice
    // below to the plain variant.
    const bool sorma = code == ptSormaConsole || code == ptSormaKeyboard;
    QStringList device{"nebxAccessCode", "rbDeviceType8", "rbDeviceModeByZone"};
    if (code == ptTimbra2)
        device << "chkRemoteGuard";
    else
        device << "chkSoundByAttention";
    if (sorma)
        device << "chkTroubleSygnal";
    QStringList zones{"lbxZoneList", "clbxLoopListInZone", "chkResetButton1"};
    if (sorma)
        zones << "chkResetButton2";
    // The second siren of the Сорма, the fourth line's break of the Тимбра (версия 2).
    const auto variant = [&](const char* sormaName, const char* timbra2Name) {
        // Gives one name or an empty list, so it can be added in the middle of a chain without
        // disturbing the order. For "chkSyren2CutOutEvent" and "chkLine4Break" the Сорма codes get
        // the first, ptTimbra2 the second and ptTimbra nothing. A null second name means that
        // ptTimbra2 has no extra control there either.
        return sorma                              ? QStringList{sormaName}
               : code == ptTimbra2 && timbra2Name ? QStringList{timbra2Name}
                                                  : QStringList{};
    };
    const QStringList relays =
        QStringList{"lbxRelayList",   "rbRelayModeByAlert", "rbNormalLocked",
                    "chkTamperEvent", "chkTryKeyEvent",     "chkSyren1CutOutEvent"} +
        variant("chkSyren2CutOutEvent", "chkLine4Break") +
        QStringList{"chkForceEvent", "chkPowerLowEvent", "chkBatteryLowEvent",
                    "clbxLoopListInRelay"};
    const QStringList sound =
        QStringList{"lbxAlarmDeviceList", "chkDeviceTamper", "chkKeyTry", "chkAlarm1Cutout"} +
        variant("chkAlarm2Cutout", "chkLine4BreakSir") +
        QStringList{"chkUseForce", "chkPowerOff", "chkBatteryOff", "btnAlarmAutoConfig",
                    "clbxLoopListInAlarmDevice"};
    // Both variants here pass nullptr, so ptTimbra and ptTimbra2 share ten fields, while the Сорма
    // windows have twelve.
    const QStringList times = QStringList{"ebxBeeperSoundLength", "ebxAlarm1SoundLength"} +
                              variant("ebxAlarm2SoundLength", nullptr) +
                              QStringList{"ebxConfirmationTimeSmokeSensor",
                                          "ebxDelayFireAutomatics",
                                          "ebxActivationFireAutomatics",
                                          "ebxExit1Delay",
                                          "ebxEntrance1Delay",
                                          "ebxExit2Delay",
                                          "ebxEntrance2Delay",
                                          "ebxConfirmationTime1"} +
                              variant("ebxConfirmationTime2", nullptr);
    const QStringList keyZones = code == ptTimbra2
                                     ? QStringList{"lbxKeyList", "rgZones", "btnKeysNoZone"}
                                     : QStringList{"lbxKeyList", "clbxZoneListInKeys"};
    const QStringList sorter{"lbxMasterKeyList", "cbxCardCode1", "cbxCardCode2",
                             "cbxCardCode3",     "cbxCardCode4", "btnAutoSort"};
    // The Сорма owner grid is a grid: Tab walks its 32 rows' editable cells before it leaves.
    const QStringList owners =
        sorma ? QStringList(code == ptSormaKeyboard ? 64 : 32, QStringLiteral("sgMasterKeyList"))
              : kKeyPage1;
    // The position in this list is the page index, so the order must be that of the window's tabs.
    // A page added to or removed from the window needs the same change here, or the page count
    // check fails for all four codes.
    return {device,
            QStringList{"lbxLoopList", "rbGuardLoopType", "rb3StateLoop", "chkDelay1", "chkDelay2",
                        "rbLoopReaction50"},
            zones,
            relays,
            sound,
            times,
            keyZones,
            sorter,
            owners,
            kKeyPage2,
            kKeyPage3};
}

} // namespace

// Lets a column of the test table hold the chains and QFETCH read them back. The macro has to
// stand at global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(TPageChains)

class TKeyboardTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every data row, so it is in force for each window the test opens.
    void init() { test::FailOnQtWarnings(); }

    // One row per panel code, with one chain per page in tab order. The codes are cast to int
    // because a streamed value must have exactly the type of its column.
    void tabChain_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<TPageChains>("chains");
        QTest::newRow("Ласта")
            << int(ptLasta)
            << TPageChains{QStringList{"rbtnStandAloneMode", "rbtnFirstDeviceOnLine",
                                       "chkLoopAutorepair", "ebxLineCode", "chkNotCodeLineType",
                                       "chkAlarmLimitation", "chkSoundConfirmGuardZone",
                                       "chkSoundConfirmAlertZone", "ebxSoundSygnalLength",
                                       "chkAlertTimeNotLimited"},
                           QStringList{"lbxLoopList", "rbAlertLoopType", "rb60LoopReaction",
                                       "chkPulseMode", "chkConstMode", "chkLoopToPCN",
                                       "chkTamperOnPCN", "chkBeeperInConstMode",
                                       "ebxConfirmationTime", "chkConfirmationButtonNotUsed"},
                           kKeyPage1, kKeyPage2, kKeyPage3};
        QTest::newRow("Орвел")
            << int(ptOrvel)
            << TPageChains{QStringList{"nebxAccessCode", "chkLoopAutorepair", "udKeyToZone",
                                       "cbxConfirmationButtonTime", "rbtnStandAloneMode",
                                       "ebxLineCode", "chkNotCodeLineType", "rbtnFirstDeviceOnLine",
                                       "chkAlarmLimitation"},
                           QStringList{"lbxLoopList", "rbGuardLoopType"},
                           QStringList{"lbxRelayList", "rbRelayModeDisabled", "lbxAlarmDeviceList",
                                       "chkTamperMode", "chkLoopCutOffMode", "chkPowerLowMode",
                                       "chkBatteryLowMode", "chkAlertForLoop1", "chkAlertForLoop2",
                                       "chkAlertForLoop3", "chkAlertForLoop4", "cbxSyreneMode"},
                           kKeyPage1,
                           kKeyPage2,
                           kKeyPage3};
        QTest::newRow("Мелорн")
            << int(ptMelorn)
            << TPageChains{
                   QStringList{"nebxAccessCode", "rbtnElectronicKey", "nebxTimeAbsendControlPower",
                               "nebxTimeControlBattery", "nebxTimeAbsendControlTamper",
                               "rbtnStandAloneMode", "chkLoopAutorepair", "chkAutorepairInAlarm",
                               "chkMasterToGZKey", "chkUDCutOutControl", "chkUseSZUAsIndic",
                               "chkBlockIndic", "chkInstanceVolt", "chkSZUKey", "chkKvitGSM"},
                   QStringList{"lbxLoopList", "rbGuardLoopType"},
                   QStringList{"lbxRelayList", "rbRelayModeDisabled", "chkEventForLoop1",
                               "chkEventForLoop2", "chkEventForLoop3", "chkEventForLoop4",
                               "cbxConfirmationButtonTime"},
                   QStringList{"chk2FrequencyAtOnce", "cbxSyreneMode"},
                   kKeyPage1,
                   kKeyPage2,
                   kKeyPage3};
        for (const int code : {ptTimbra, ptTimbra2, ptSormaConsole, ptSormaKeyboard})
            QTest::newRow(qPrintable(QString::number(code))) << code << EightLoopChains(code);
    }
    // Tab and Shift+Tab go round the same chain, each page's own between the tabs and the
    // buttons; a page change by the mouse or by Ctrl+Tab puts the focus on its first control.
    void tabChain() {
        QFETCH(int, code);
        QFETCH(TPageChains, chains);
        // Declared before the window that is given it, so it is destroyed after the window.
        test::TTestHost host(code);
        const auto window = CreateProgramWindow(code, host, nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        TPageControl* pages = window->PageControl();
        // A mismatch ends the test here, which keeps the indexing of chains by page number below
        // within the list.
        QCOMPARE(pages->count(), chains.size());
        const auto first = [&](int page) {
            return chains[page] && !chains[page]->isEmpty() ? chains[page]->first() : QString();
        };
        // The first page is shown without a page change, so its starting focus has to be checked
        // now, before a walk moves it.
        if (chains[0])
            QCOMPARE(NameOf(QApplication::focusWidget(), pages), first(0));
        for (int page = 0; page < pages->count(); ++page) {
            if (!chains[page])
                continue;
            // In from the previous page by Ctrl+Tab, with the focus off the pages.
            if (page > 0) {
                // Set explicitly because a skipped page would leave an earlier one active, and
                // Ctrl+Tab would then arrive one page short.
                pages->SetActivePage(page - 1);
                auto* close = window->findChild<QWidget*>("btnClose");
                close->setFocus(Qt::TabFocusReason);
                QTest::keyClick(close, Qt::Key_Tab, Qt::ControlModifier);
            }
            QCOMPARE(pages->currentIndex(), page);
            QCOMPARE(NameOf(QApplication::focusWidget(), pages), first(page));

            // For the second page of the Орвел this gives nine names: the tabs, "lbxLoopList",
            // "rbGuardLoopType" and the six buttons.
            const QStringList expected = QStringList{kTabs} + *chains[page] + kButtons;
            QCOMPARE(Walk(pages, Qt::Key_Tab), expected);
            // Both walks start at the tabs, so only the rest is reversed: backwards, the tabs are
            // followed by "btnClose" and the page's first control comes last.
            QStringList backwards = expected.mid(1);
            std::reverse(backwards.begin(), backwards.end());
            QCOMPARE(Walk(pages, Qt::Key_Backtab), QStringList{kTabs} + backwards);
        }
        // The mouse on a tab: the same first control.
        const int last = int(chains.size()) - 1;
        if (chains[last]) {
            // The loop ends on the last page, so another one is made active first; otherwise the
            // click would change nothing. The focus then goes to a bottom button, so that only the
            // click can bring it to the page's first control.
            pages->SetActivePage(0);
            window->findChild<QWidget*>("btnClose")->setFocus(Qt::MouseFocusReason);
            QTabBar* bar = pages->tabBar();
            // tabRect is in the tab bar's own coordinates, as mouseClick expects for a click sent
            // to the bar.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(last).center());
            QCOMPARE(pages->currentIndex(), last);
            QCOMPARE(NameOf(QApplication::focusWidget(), pages), first(last));
        }
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TKeyboardTest)
#include "tst_keyboard.moc"

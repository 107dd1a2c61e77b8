// Every programming window opens at the size its pages ask for when the screen has room,
// so the pages show whole rather than behind scroll bars.

#include "editors/common/uProgramFrame.h"
#include "editors/uProgramWindows.h"
#include "uPanelTypeRows.h"
#include "uTestHost.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace zorkan;

class TWindowSizeTest : public QObject {
    Q_OBJECT
private slots:
    void pagesShowWhole_data() { test::AddPanelTypeRows(); }
    void pagesShowWhole() {
        QFETCH(int, code);
        test::TTestHost host(code);
        const auto window = CreateProgramWindow(code, host, nullptr);
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QSize available = window->screen()->availableGeometry().size();
        const QSize wanted = window->Content()->sizeHint();
        auto* scroll = window->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // Margins and the button row come on top of the pages.
        // The tests' screen (tests/CMakeLists.txt) is a desktop's, large enough for every window.
        QVERIFY2(wanted.width() + 40 < available.width() &&
                     wanted.height() + 80 < available.height(),
                 qPrintable(QStringLiteral("screen %1x%2 too small for pages %3x%4")
                                .arg(available.width())
                                .arg(available.height())
                                .arg(wanted.width())
                                .arg(wanted.height())));
        QVERIFY2(!scroll->horizontalScrollBar()->isVisible() &&
                     !scroll->verticalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("window %1x%2, pages %3x%4")
                                .arg(window->width())
                                .arg(window->height())
                                .arg(wanted.width())
                                .arg(wanted.height())));
    }
};

QTEST_MAIN(TWindowSizeTest)
#include "tst_windowsize.moc"

// The user's guide inside the program: F1 in every window opens that window's page (the
// section of the page on screen in a programming window), every link and picture of the
// guide resolves, every control a page names exists, and the search finds a page's word.

#include "app/uAbout.h"
#include "app/uCommPortLocked.h"
#include "app/uHelp.h"
#include "app/uMain.h"
#include "app/uSetPortForm.h"
#include "app/uSiteRecorder.h"
#include "app/uSites.h"
#include "editors/common/uProgramFrame.h"
#include "editors/uProgramWindows.h"
#include "platform/widgets/uPageControl.h"
#include "uSampleImages.h"
#include "uTestHost.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

using namespace zorkan;

namespace {

QString Caption(QString text) {
    text.remove(QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// Every caption a user can see in the window: buttons, boxes, labels, tabs, menu items.
void CollectCaptions(const QWidget& window, QSet<QString>& captions) {
    for (const auto* button : window.findChildren<QAbstractButton*>())
        captions.insert(Caption(button->text()));
    for (const auto* box : window.findChildren<QGroupBox*>())
        captions.insert(Caption(box->title()));
    for (const auto* label : window.findChildren<QLabel*>())
        captions.insert(Caption(label->text()));
    for (const auto* tabs : window.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            captions.insert(Caption(tabs->tabText(i)));
    for (const auto* action : window.findChildren<QAction*>())
        captions.insert(Caption(action->text()));
}

struct TWindowType {
    int code;
    QString page;
};
const TWindowType kTypes[] = {
    {ptLasta, "lasta.md"},
    {ptOrvel, "orvel-melorn.md"},
    {ptMelorn, "orvel-melorn.md"},
    {ptTimbra, "eightloop.md"},
    {ptTimbra2, "eightloop.md"},
    {ptSormaConsole, "eightloop.md"},
    {ptSormaKeyboard, "eightloop.md"},
};

THelpWindow* PressF1(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_F1);
    return OpenHelpWindow();
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallHelpKey(); }

    // Every page of every programming window: F1 opens the window family's page at the
    // section of that tab; a key list's tab opens the key lists' page.
    void f1InProgrammingWindows() {
        for (const TWindowType& type : kTypes) {
            test::TTestHost host(type.code);
            host.record = sim::SampleReadRecord(type.code);
            const auto window = CreateProgramWindow(type.code, host, nullptr);
            window->show();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            TPageControl* pages = window->PageControl();
            for (int page = 0; page < pages->count(); ++page) {
                pages->setCurrentIndex(page);
                const QString tab = Caption(pages->tabText(page));
                window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(window.get()));
                QWidget* focus = QApplication::focusWidget();
                QVERIFY(focus);
                THelpWindow* help = PressF1(focus);
                QVERIFY(help->isVisible());
                const QString expected = tab.startsWith(QStringLiteral("Ключи \""))
                                             ? QStringLiteral("keys.md")
                                             : type.page;
                QCOMPARE(help->CurrentPage(), expected);
                QCOMPARE(help->CurrentHeading(), tab);
            }
        }
    }

    // The other windows open their own pages; over a modal window the help is its child,
    // so the modal window does not block it.
    void f1InTheOtherWindows() {
        TfrmMainForm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        THelpWindow* help = PressF1(&main);
        QCOMPARE(help->CurrentPage(), QStringLiteral("start.md"));
        QCOMPARE(help->CurrentHeading(), QStringLiteral("Главное окно"));
        auto* menuItem = main.findChild<QAction*>("mnuMainMenu_Help");
        QVERIFY(menuItem);
        QCOMPARE(menuItem->text(), QStringLiteral("&Справка"));
        QCOMPARE(menuItem->shortcut(), QKeySequence(Qt::Key_F1));

        QString port = QStringLiteral("COM1");
        TfrmSetCOMPortForm portForm(port);
        TfrmAboutBox about;
        TSiteRecorder recorder;
        TfrmSites sites(recorder, {});
        const std::pair<QWidget*, THelpTopic> windows[] = {
            {&portForm, {"start.md", "Порт адаптера"}},
            {&about, {"index.md", "Руководство пользователя"}},
            {&sites, {"sites.md", "Объекты и версии"}},
        };
        for (const auto& [window, topic] : windows) {
            window->show();
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            help = PressF1(QApplication::focusWidget() ? QApplication::focusWidget() : window);
            QCOMPARE(help->CurrentPage(), topic.page);
            QCOMPARE(help->CurrentHeading(), topic.heading);
            window->hide();
        }

        // A modal programming window, as the main window runs it.
        test::TTestHost host(ptTimbra);
        host.record = sim::SampleReadRecord(ptTimbra);
        const auto window = CreateProgramWindow(ptTimbra, host, nullptr);
        bool checked = false;
        QString overBoxTopic;
        window->PageControl()->setCurrentIndex(2);
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget() == window.get());
            THelpWindow* shown = PressF1(QApplication::focusWidget());
            checked = shown->isVisible() && shown->parentWidget() == window.get();
            // A message box over it has no page of its own: the window's page opens.
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Ошибка"), QStringLiteral("x"),
                            QMessageBox::Ok, window.get());
            box.show();
            THelpWindow* overBox = PressF1(&box);
            overBoxTopic = overBox->CurrentPage() + u'|' + overBox->CurrentHeading();
            window->reject();
        });
        window->exec();
        QVERIFY(checked);
        QCOMPARE(overBoxTopic, QStringLiteral("eightloop.md|Зоны"));
    }

    // Every page is in the contents; every link to a page and every picture resolves,
    // and every control caption a page names in «…» exists in a window.
    void linksPicturesAndCaptionsResolve() {
        const QStringList files = QDir(QStringLiteral(":/guide")).entryList({"*.md"}, QDir::Files);
        QVERIFY(files.size() >= 12);
        QStringList contents;
        for (const THelpPage& page : HelpPages())
            contents << page.file;
        for (const QString& file : files)
            QVERIFY2(contents.contains(file), qPrintable(file));

        QSet<QString> captions;
        for (const TWindowType& type : kTypes) {
            test::TTestHost host(type.code);
            const auto window = CreateProgramWindow(type.code, host, nullptr);
            CollectCaptions(*window, captions);
        }
        TfrmMainForm main;
        CollectCaptions(main, captions);
        QString port;
        CollectCaptions(TfrmSetCOMPortForm(port), captions);
        CollectCaptions(TfrmCommPortLocked(port), captions);
        TSiteRecorder recorder;
        CollectCaptions(TfrmSites(recorder, {}), captions);

        const QRegularExpression link(QStringLiteral("\\]\\(([^)#\\s]+)(#[^)]*)?\\)"));
        const QRegularExpression named(QStringLiteral("«([^»]+)»"));
        int pictures = 0;
        for (const QString& file : files) {
            const QString text = HelpPageText(file);
            for (auto match = link.globalMatch(text); match.hasNext();) {
                const QString target = match.next().captured(1);
                const QString path = QStringLiteral(":/guide/") + target;
                QVERIFY2(QFile::exists(path), qPrintable(file + ": " + target));
                if (target.endsWith(QLatin1String(".png"))) {
                    QVERIFY2(!QImage(path).isNull(), qPrintable(target));
                    ++pictures;
                }
            }
            for (auto match = named.globalMatch(text); match.hasNext();) {
                const QString caption = Caption(match.next().captured(1));
                QVERIFY2(captions.contains(caption), qPrintable(file + ": «" + caption + "»"));
            }
        }
        QVERIFY(pictures >= 10);
    }

    // The search lists the pages that hold the words; choosing one shows it with the
    // word marked. Back and forward walk the pages shown.
    void searchBackAndForward() {
        QCOMPARE(THelpWindow::Search(QStringLiteral("считывателю")),
                 QStringList{QStringLiteral("keys.md")} << QStringLiteral("key-reader.md"));
        THelpWindow help;
        help.show();
        auto* search = help.findChild<QLineEdit*>("edtSearch");
        auto* found = help.findChild<QListWidget*>("lstFound");
        QTest::keyClicks(search, QStringLiteral("ser2net rfc2217"));
        QCOMPARE(found->count(), 1);
        QCOMPARE(found->item(0)->text(), QStringLiteral("Ничего не найдено"));
        search->clear();
        QTest::keyClicks(search, QStringLiteral("RFC 2217"));
        QCOMPARE(found->count(), 1);
        QCOMPARE(found->item(0)->text(), QStringLiteral("Сетевой сервер последовательного порта"));
        found->setCurrentRow(0);
        QCOMPARE(help.CurrentPage(), QStringLiteral("network.md"));
        QCOMPARE(help.Browser()->textCursor().selectedText().toUpper(), QStringLiteral("RFC"));

        help.ShowTopic({"sites.md", {}});
        help.ShowTopic({"report.md", {}});
        auto* back = help.findChild<QToolButton*>("btnBack");
        auto* forward = help.findChild<QToolButton*>("btnForward");
        QVERIFY(back->isEnabled());
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(help.CurrentPage(), QStringLiteral("sites.md"));
        QVERIFY(forward->isEnabled());
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(help.CurrentPage(), QStringLiteral("report.md"));
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"

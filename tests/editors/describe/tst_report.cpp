// The printed report as a customer gets it: the PDF's text page by page.

#include "core/uEightLoopLayout.h"
#include "editors/common/uProgramFrame.h"
#include "editors/describe/uConfigReport.h"
#include "editors/describe/uDescribeRecord.h"
#include "editors/uProgramWindows.h"
#include "uSampleImages.h"
#include "uTestHost.h"
#include "uUserActions.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

using namespace zorkan;

namespace {

QString Tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The lines of each page, blank lines and the page number left out.
QList<QStringList> PagesOf(const QString& pdf) {
    QList<QStringList> pages;
    for (const QString& page : Tool("pdftotext", {"-layout", pdf, "-"}).split(u'\f')) {
        QStringList lines;
        for (const QString& line : page.split(u'\n'))
            if (!line.trimmed().isEmpty() && !line.contains(QRegularExpression("стр\\. \\d+ из")))
                lines << line.trimmed();
        if (!lines.isEmpty())
            pages << lines;
    }
    return pages;
}

QString WritePdf(const TReportInfo& info, const TDescription& rows, const QString& path) {
    const auto document = BuildReportDocument(info, rows);
    QString error;
    if (!WriteReportPdf(*document, QStringLiteral("test"), path, error))
        return error;
    return QString();
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    // The sample Тимбра record (not in the "Алеся" mode): no sorter table and no row of
    // an empty key, one line each for what was left out, everything the panel uses in;
    // no page ends with a heading and no table of up to a page is split; the sign-off
    // block closes the last page.
    void sampleTimbraReport() {
        std::vector<std::uint8_t> record = sim::SampleReadRecord(ptTimbra);
        QVERIFY(!record.empty());
        // Key 1 has a number on card 2: its sorter item stays.
        record[eightloop::kAgreementTable + 2] = 0x30;
        const TDescription rows = DescribeRecord(ptTimbra, record);
        QVERIFY(!rows.empty());
        QSet<QString> headings{QStringLiteral("Подписи")};
        for (const TDescriptionRow& row : rows) {
            headings.insert(row.page);
            if (!row.item.isEmpty())
                headings.insert(row.item);
        }
        QTemporaryDir dir;
        TReportInfo info;
        info.panelTypeCode = ptTimbra;
        info.fileName = "timbra.dat";
        info.created = QDateTime::currentDateTime();
        info.note = QStringLiteral("Сдано без замечаний");
        const QString pdf = dir.filePath("timbra.pdf");
        QCOMPARE(WritePdf(info, rows, pdf), QString());
        const QList<QStringList> pages = PagesOf(pdf);
        qInfo("sample Тимбра report: %lld pages", static_cast<long long>(pages.size()));
        QVERIFY2(pages.size() > 1 && pages.size() <= 8, qPrintable(QString::number(pages.size())));
        const QString text = Tool("pdftotext", {pdf, "-"}).simplified();
        for (const char* wanted : {
                 "Ключи \"Хозяин\" № 3–31: не заданы",
                 "Ключи \"ГЗ\" № 1–15: не заданы",
                 "Ключи \"Монтер\" № 1–15: не заданы",
                 "Ключи \"Хозяин\" № 0, 2: все значения 0",
                 "Ключ \"Хозяин\" № 1 Сортировщик ключей режима согласования с АСОС \"Алеся\" "
                 "№ ключа для карточки 1 0 № ключа для карточки 2 3",
                 "Ключ \"Хозяин\" №2 0000A1B2C30301",
                 "Ключ \"ГЗ\" №0 000047D3000101",
                 "Ключ \"Хозяин\" № 2 Таблица соотверствий \"ключ - зона\" Зоны охраны прибора "
                 "Зона охраны № 1",
             })
            QVERIFY2(text.contains(QString::fromUtf8(wanted)), wanted);
        // Left out once per list that names it: key-zone map, sorter, key list.
        QCOMPARE(text.count(QStringLiteral("Ключи \"Хозяин\" № 3–31: не заданы")), 3);
        QCOMPARE(text.count(QStringLiteral("№ ключа для карточки")), 4);
        QVERIFY(!text.contains(QStringLiteral("Ключ \"Хозяин\" № 3 ")));
        QVERIFY(!text.contains(QStringLiteral("Пустые строки")));
        for (qsizetype page = 0; page < pages.size(); ++page) {
            const QStringList& lines = pages[page];
            QVERIFY2(
                !headings.contains(lines.last()),
                qPrintable(QStringLiteral("page %1 ends with %2").arg(page + 1).arg(lines.last())));
            // Every table here is shorter than a page: a page begins with a heading.
            if (page > 0)
                QVERIFY2(
                    headings.contains(lines.first()),
                    qPrintable(
                        QStringLiteral("page %1 begins with %2").arg(page + 1).arg(lines.first())));
        }
        const QString last = pages.last().join(u'\n');
        QVERIFY(last.contains(QRegularExpression("^Монтажник +_+ \\(подпись, фамилия\\) +Дата: _+$",
                                                 QRegularExpression::MultilineOption)));
        QVERIFY(last.contains(QRegularExpression("^Заказчик +_+ \\(подпись, фамилия\\) +Дата: _+$",
                                                 QRegularExpression::MultilineOption)));
        QVERIFY(last.contains(QStringLiteral("Примечание: Сдано без замечаний")));
    }

    // A table taller than a page repeats its header row on every page it runs over: a key
    // list's own header, "Параметр | Значение" for settings.
    void longTablesRepeatTheirHeader_data() {
        QTest::addColumn<bool>("keys");
        QTest::addColumn<QString>("header");
        QTest::newRow("key list") << true << "Наименование ключа Код ключа";
        QTest::newRow("settings") << false << "Параметр Значение";
    }
    void longTablesRepeatTheirHeader() {
        QFETCH(bool, keys);
        QFETCH(QString, header);
        TDescription rows;
        for (int i = 0; i < 150; ++i) {
            TDescriptionRow row;
            row.page = QStringLiteral("Страница");
            row.kind = keys ? TRowKind::Key : TRowKind::Setting;
            row.label = QStringLiteral("Строка №%1").arg(i);
            row.value = QStringLiteral("значение %1").arg(i);
            row.cells = QStringList{row.value};
            row.columns = QStringList{QStringLiteral("Код ключа")};
            rows.push_back(row);
        }
        QTemporaryDir dir;
        TReportInfo info;
        info.panelTypeCode = ptLasta;
        const QString pdf = dir.filePath("long.pdf");
        QCOMPARE(WritePdf(info, rows, pdf), QString());
        const QList<QStringList> pages = PagesOf(pdf);
        QVERIFY(pages.size() >= 3);
        int found = 0;
        for (const QStringList& page : pages)
            for (const QString& line : page)
                if (line.simplified() == header) {
                    ++found;
                    break;
                }
        // Every page but the sign-off's, which holds the table's end only when it fits.
        QVERIFY2(found >= pages.size() - 1, qPrintable(QString::number(found)));
        for (int i = 0; i < 150; ++i)
            QVERIFY(Tool("pdftotext", {pdf, "-"}).contains(QStringLiteral("Строка №%1").arg(i)));
    }

    // The print preview shows the same document, with the host's site and version in
    // the title block and the sign-off block at the end.
    void previewCarriesTheSite() {
        test::TTestHost host(ptTimbra);
        host.record = sim::SampleReadRecord(ptTimbra);
        host.subject = {QStringLiteral("Склад № 7"),
                        QStringLiteral("ул. Лесная, 3"),
                        QStringLiteral("Петров, 8 900 000-00-00"),
                        QStringLiteral("Ключ от щитовой у охраны"),
                        4,
                        QDateTime(QDate(2026, 12, 30), QTime(14, 5))};
        const auto window = CreateProgramWindow(ptTimbra, host, nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTemporaryDir dir;
        const QString pdf = dir.filePath("preview.pdf");
        bool painted = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!preview || preview->findChild<QPrintPreviewWidget*>()->pageCount() == 0)
                return;
            poll.stop();
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            emit preview->paintRequested(&printer);
            painted = true;
            preview->reject();
        });
        poll.start(10);
        test::Click(window->findChild<QPushButton*>("btnPrint"));
        QTRY_VERIFY(painted);
        const QList<QStringList> pages = PagesOf(pdf);
        QVERIFY(pages.size() > 1);
        const QString first = pages.first().join(u'\n');
        for (const char* line :
             {"Объект: Склад № 7", "Адрес: ул. Лесная, 3", "Контакт: Петров, 8 900 000-00-00",
              "Версия: № 4 от 30.12.2026 14:05:00"})
            QVERIFY2(
                first.contains(QRegularExpression(QString::fromUtf8(line).replace(": ", ": +"))),
                line);
        const QString last = pages.last().join(u'\n');
        QVERIFY(last.contains(QStringLiteral("Монтажник")));
        QVERIFY(last.contains(QStringLiteral("Примечание: Ключ от щитовой у охраны")));
        QVERIFY(!Tool("pdftotext", {pdf, "-"}).contains(QStringLiteral("№ ключа для карточки")));
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"

#include "uReport.h"

#include "editors/common/uProgramFrame.h"
#include "editors/common/uProgramHost.h"
#include "editors/uProgramWindows.h"
#include "platform/uMessages.h"
#include "platform/uPageControl.h"
#include "uCli.h"
#include "uCliFile.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QHeaderView>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTableWidget>
#include <QTextStream>
#include <algorithm>

namespace zorkan {

namespace {

// The window edits a copy of the file's record; nothing is ever written back.
class TReportHost : public IProgramHost {
public:
    TReportHost(std::vector<std::uint8_t>& record, int code) : record_(record), code_(code) {}
    TRecordSpan Record() override { return record_; }
    int SelectedPanelTypeCode() const override { return code_; }
    int FileTypeCode() const override { return code_; }
    void SetFileTypeCode(int) override {}
    void SetKeyCheckTimerEnabled(bool) override {}
    bool KeyCheckTimerEnabled() const override { return false; }
    bool WriteConfiguration() override { return false; }

private:
    std::vector<std::uint8_t>& record_;
    int code_;
};

// Height the page's lists lack to show all their rows at once.
int MissingListHeight(QWidget* page) {
    int missing = 0;
    for (QTableWidget* table : page->findChildren<QTableWidget*>()) {
        int wanted =
            table->horizontalHeader()->isVisible() ? table->horizontalHeader()->height() : 0;
        for (int row = 0; row < table->rowCount(); ++row)
            wanted += table->rowHeight(row);
        wanted += 2 * table->frameWidth();
        missing = std::max(missing, wanted - table->height());
    }
    return missing;
}

QString PlainTabText(QString text) {
    // A single "&" marks the mnemonic; "&&" stands for the character itself.
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

} // namespace

int WriteConfigurationReport(const QString& configPath, const QString& pdfPath, QTextStream& err) {
    std::optional<TLoadedFile> file = LoadConfigFile(configPath, err);
    if (!file)
        return kCliFailure;
    // A page check that refuses a stored value says so, as it would in the window.
    SetMessageHook([&err](const TMessage& message) { err << message.text << '\n'; });

    TReportHost host(file->record, file->code);
    std::unique_ptr<TProgramFrame> window = CreateProgramWindow(file->code, host, nullptr);
    if (!window) {
        err << QStringLiteral("Редактор для этого типа прибора недоступен.") << '\n';
        return kCliFailure;
    }
    window->show();
    QApplication::processEvents();
    TPageControl* pages = window->PageControl();
    const QSize shownSize = window->size();

    QPdfWriter pdf(pdfPath);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    pdf.setResolution(300);
    const QString caption = QString::fromUtf8(FindPanelType(file->code)->caption);
    pdf.setTitle(caption + QStringLiteral(" — ") + QFileInfo(configPath).fileName());
    pdf.setCreator(QStringLiteral("Зоркан Конфигуратор"));
    QPainter painter;
    if (!painter.begin(&pdf)) {
        err << "zorkan-cli: cannot write " << pdfPath << '\n';
        return kCliFailure;
    }
    const QRect area = painter.viewport();
    const double dotsPerPixel = pdf.resolution() / 96.0;
    const QString fileLine = QStringLiteral("Файл: %1    Дата: %2")
                                 .arg(QFileInfo(configPath).fileName(),
                                      QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));

    for (int index = 0; index < pages->count(); ++index) {
        if (index > 0)
            pdf.newPage();
        pages->SetActivePage(index);
        QWidget* page = pages->widget(index);
        // Lists are shown whole: the window grows for the length of the page.
        window->resize(shownSize.width(), shownSize.height() + MissingListHeight(page));
        QApplication::processEvents();

        QFont title = painter.font();
        // No ligatures: the file name is searched for in the PDF's text as typed.
        title.setStyleStrategy(QFont::PreferNoShaping);
        title.setPointSizeF(14);
        title.setBold(true);
        painter.setFont(title);
        const int titleHeight = painter.fontMetrics().height();
        painter.drawText(QRect(area.left(), 0, area.width(), titleHeight), Qt::AlignLeft,
                         QStringLiteral("%1 — %2 (%3 из %4)")
                             .arg(caption, PlainTabText(pages->tabText(index)))
                             .arg(index + 1)
                             .arg(pages->count()));
        QFont normal = title;
        normal.setPointSizeF(10);
        normal.setBold(false);
        painter.setFont(normal);
        const int lineHeight = painter.fontMetrics().height();
        painter.drawText(QRect(area.left(), titleHeight, area.width(), lineHeight), Qt::AlignLeft,
                         fileLine);
        const int top = titleHeight + 2 * lineHeight;

        const QSize size = page->size();
        const double scale = std::min({dotsPerPixel, double(area.width()) / size.width(),
                                       double(area.height() - top) / size.height()});
        painter.save();
        painter.translate(0, top);
        painter.scale(scale, scale);
        page->render(&painter, QPoint(), QRegion(),
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.restore();
        window->resize(shownSize);
    }
    if (!painter.end()) {
        err << "zorkan-cli: cannot write " << pdfPath << '\n';
        return kCliFailure;
    }
    window->close();
    return kCliOk;
}

} // namespace zorkan

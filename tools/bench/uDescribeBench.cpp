// The configuration in words: the time to describe a record of each panel type (its
// programming window built hidden and read item by item) and to lay the report out,
// inside a running QApplication, as the windows' questions and the print preview do.

#include "uBench.h"

#include "core/uBlockMap.h"
#include "core/uEightLoopLayout.h"
#include "core/uKeyCodes.h"
#include "core/uPinCodes.h"
#include "editors/describe/uConfigReport.h"
#include "editors/describe/uDescribeRecord.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

namespace zorkan::bench {

namespace {

constexpr double kDescribeGoalMs = 150;

// Every key row used: key codes everywhere, a PIN code in every fourth owner row of
// a variant with PIN codes (the keyboard).
std::vector<std::uint8_t> FullRecord(int code, unsigned seed) {
    const QByteArray memory = RandomMemory(seed);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(RecordSizeOf(code)), 0);
    PanelImageToRecord(code,
                       {reinterpret_cast<const std::uint8_t*>(memory.constData()),
                        static_cast<std::size_t>(memory.size())},
                       record);
    if (const auto variant = eightloop::VariantOfPanelType(code)) {
        for (const TKeyListLayout& list : eightloop::KeyLists(*variant))
            for (int row = 0; row < list.rows; ++row) {
                const TRecordSpan slot =
                    TRecordSpan(record).subspan(list.offset + 8 * std::size_t(row), 8);
                KeyTextToSlot(
                    QStringLiteral("0000A1B2C3D4%1").arg(row % 100, 2, 10, QLatin1Char('0')), slot);
                if (eightloop::VariantInfo(*variant).hasPinCodes &&
                    list.offset == eightloop::kOwnerKeyTable && row % 4 == 0)
                    PinTextToSlot(QStringLiteral("%1").arg(1000 + row), slot);
            }
    }
    return record;
}

} // namespace

int RunDescribeBench(const TArgs& args) {
    std::printf("Description of a record (window built hidden, every item read) and report\n"
                "layout, %d runs, platform %s; goal for a full Сорма клавиатура record: at "
                "most %.0f ms\n",
                args.runs, qPrintable(QGuiApplication::platformName()), kDescribeGoalMs);
    std::printf("%s  rows  describe median / worst   report layout   ratio to goal\n",
                Padded("panel", 26).constData());
    bool met = true;
    for (const TPanelTypeInfo& type : kPanelTypes) {
        const std::vector<std::uint8_t> record = FullRecord(type.code, 7);
        std::vector<double> describeMs, layoutMs;
        std::size_t rows = 0;
        // One run before the measured ones: fonts and styles are loaded once per program.
        DescribeRecord(type.code, record);
        for (int run = 0; run < args.runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            const TDescription description = DescribeRecord(type.code, record);
            describeMs.push_back(timer.nsecsElapsed() / 1e6);
            rows = description.size();
            timer.restart();
            TReportInfo info;
            info.panelTypeCode = type.code;
            info.created = QDateTime::currentDateTime();
            const auto document = BuildReportDocument(info, description);
            document->setPageSize(QSizeF(2480, 3508));
            (void)document->pageCount();
            layoutMs.push_back(timer.nsecsElapsed() / 1e6);
        }
        const double median = Median(describeMs);
        const double ratio = Max(describeMs) / kDescribeGoalMs;
        std::printf("%s  %4zu  %7.1f / %7.1f ms   %9.1f ms   %5.2f\n",
                    Padded(type.caption, 26).constData(), rows, median, Max(describeMs),
                    Median(layoutMs), ratio);
        if (type.code == ptSormaKeyboard && Max(describeMs) > kDescribeGoalMs)
            met = false;
    }
    std::printf("goal %s\n", met ? "met" : "MISSED");
    return args.check && !met ? 1 : 0;
}

} // namespace zorkan::bench

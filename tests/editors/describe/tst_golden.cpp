// What each panel type's window shows and does, pinned as text: the description of a
// varied record and of a new one, every page's clean-up, the show/store round trip, the
// block map and the record regions, what each edit box does with bad input, and the
// command line's dumps. Any change of behaviour shows up as a diff of the golden files in
// golden/; ZORKAN_UPDATE_GOLDEN=1 rewrites them instead of comparing.

#include "core/uBlockMap.h"
#include "core/uConfigFile.h"
#include "core/uKeyCodes.h"
#include "core/uPanelTypes.h"
#include "core/uPinCodes.h"
#include "core/uRecordRegions.h"
#include "editors/common/uDescription.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uListSelector.h"
#include "editors/common/uProgramFrame.h"
#include "editors/describe/uDescribeRecord.h"
#include "editors/uProgramWindows.h"
#include "platform/widgets/uPageControl.h"
#include "uCliRun.h"
#include "uTestHost.h"
#include "uTestUtil.h"
#include "uUserActions.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using namespace zorkan;

namespace {

using TRecord = std::vector<std::uint8_t>;

struct TGoldenType {
    int code;
    const char* file; // golden/<file>.txt, golden/<file>.sample.hex
};

// The panel type list in list order, the files named by the command-line names: a type
// without its golden files fails.
const std::vector<TGoldenType> kGoldenTypes = [] {
    std::vector<TGoldenType> types;
    for (const TPanelTypeInfo& type : kPanelTypes)
        types.push_back({type.code, type.cliName});
    return types;
}();

QString GoldenPath(const QString& name) {
    return QStringLiteral(ZORKAN_GOLDEN_DIR "/") + name;
}

bool Updating() {
    return qEnvironmentVariableIntValue("ZORKAN_UPDATE_GOLDEN") == 1;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Sixteen bytes a line, "offset: bytes".
QByteArray HexLines(const TRecord& record) {
    QByteArray text;
    for (std::size_t row = 0; row < record.size(); row += 16) {
        text += QByteArray::number(static_cast<int>(row)).rightJustified(4, '0') + ':';
        for (std::size_t i = row; i < std::min(row + 16, record.size()); ++i)
            text += ' ' + QByteArray::number(record[i], 16).rightJustified(2, '0').toUpper();
        text += '\n';
    }
    return text;
}

TRecord FromHexLines(const QByteArray& text) {
    TRecord record;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        for (qsizetype i = 1; i < parts.size(); ++i)
            record.push_back(static_cast<std::uint8_t>(parts[i].toUInt(nullptr, 16)));
    }
    return record;
}

// The same bytes on every platform: the engine's output is fixed by the standard. Key
// lists get, row by row, a key, an empty row, another key and what the bytes happen to be
// (on the keyboard, whose lists take PIN codes, a PIN code instead).
TRecord Pattern(int code) {
    std::mt19937 engine(3800u + static_cast<unsigned>(code));
    TRecord record(static_cast<std::size_t>(RecordSizeOf(code)));
    for (std::uint8_t& byte : record)
        byte = static_cast<std::uint8_t>(engine() & 0xFF);
    const auto hex = [&](int digits) {
        QString text;
        for (int i = 0; i < digits; ++i)
            text += QString::number(engine() % 16, 16).toUpper();
        return text;
    };
    for (const TRecordRegion& region : RecordRegionsOf(code)) {
        const bool lasta = region.kind == TRegionKind::LastaKeys;
        if (!lasta && region.kind != TRegionKind::KeySlots)
            continue;
        const bool pins = code == ptSormaKeyboard;
        for (int item = 0; item < region.ItemCount(); ++item) {
            const TRecordSpan slot = TRecordSpan(record).subspan(
                std::size_t(region.offset + item * region.itemSize), std::size_t(region.itemSize));
            const QString key = QStringLiteral("00") + hex(10) + QStringLiteral("01");
            switch (item % 4) {
            case 0:
            case 2:
                if (lasta)
                    KeyTextToLastaArea(key, slot);
                else
                    KeyTextToSlot(key, slot.first(kKeySlotSize));
                break;
            case 1:
                std::fill(slot.begin(), slot.end(), std::uint8_t{0});
                break;
            default:
                if (pins)
                    PinTextToSlot(QString::number(1 + engine() % 9) +
                                      QString::number(engine() % 1000),
                                  slot.first(kKeySlotSize));
                break;
            }
        }
    }
    return record;
}

QString Hex2(std::uint8_t byte) {
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

QStringList ByteChanges(const TRecord& before, const TRecord& after) {
    QStringList lines;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i])
            lines << QStringLiteral("%1: %2 -> %3").arg(i).arg(Hex2(before[i]), Hex2(after[i]));
    if (before.size() != after.size())
        lines << QStringLiteral("size: %1 -> %2").arg(before.size()).arg(after.size());
    return lines;
}

QStringList RowLines(const TDescription& rows) {
    QStringList lines;
    for (const TDescriptionRow& row : rows)
        lines << RowLine(row);
    return lines;
}

QStringList ChangeLines(const TDescription& a, const TDescription& b) {
    QStringList lines;
    for (const TRowChange& change : DiffDescriptions(a, b))
        lines << ChangeLine(change);
    return lines;
}

QString MessageLine(const TMessage& message) {
    QString line = QStringLiteral("message (%1): ").arg(message.caption) + message.text;
    if (!message.informative.isEmpty())
        line += QStringLiteral(" / ") + message.informative;
    return line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

// A programming window over a stand-in main window that holds the record, on screen,
// driven with the mouse; every message box is recorded instead of shown.
class TDrivenWindow {
public:
    TDrivenWindow(int code, const TRecord& record) : host_(code) {
        host_.record = record;
        window_ = CreateProgramWindow(code, host_, nullptr);
        if (!window_)
            qFatal("no window for panel type %d", code);
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get()))
            qFatal("window of panel type %d not shown", code);
    }

    TProgramFrame& Window() const { return *window_; }
    const TRecord& Record() const { return host_.record; }
    int PageCount() const { return window_->PageCount(); }
    QString Caption(int page) const {
        return window_->PageControl()->tabText(page).remove(QLatin1Char('&'));
    }

    // Clicks the page's tab; a refused change is noted.
    void GoTo(int page, QStringList& lines) {
        TPageControl* pages = window_->PageControl();
        if (pages->currentIndex() != page)
            test::ClickTab(pages, page);
        Note(lines);
        if (pages->currentIndex() != page)
            lines << QStringLiteral("stays on page: ") + Caption(pages->currentIndex());
    }

    // Clicks every item of every list of the page in turn.
    void StepLists(int page, QStringList& lines) {
        QWidget* widget = window_->Page(page)->Widget();
        for (TListSelector* selector : widget->findChildren<TListSelector*>()) {
            QListWidget* list = selector->List();
            for (int row = 0; row < list->count(); ++row) {
                test::SelectRow(list, row);
                Note(lines);
            }
        }
    }

    // The edit boxes the user can type into on the page as it shows now, in creation order.
    QList<QLineEdit*> Edits(int page) const {
        QList<QLineEdit*> edits;
        for (QLineEdit* edit : window_->Page(page)->Widget()->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly() &&
                !edit->objectName().isEmpty() && !qobject_cast<QComboBox*>(edit->parentWidget()))
                edits << edit;
        return edits;
    }

    void Type(QLineEdit* edit, const QString& text, QStringList& lines) {
        test::TypeInto(edit, text);
        Note(lines);
    }

    void CleanUp(QStringList& lines) {
        QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("btnCleanUp")),
                          Qt::LeftButton);
        Note(lines);
    }

private:
    void Note(QStringList& lines) {
        for (const TMessage& message : messages_.messages)
            lines << MessageLine(message);
        messages_.messages.clear();
    }

    test::TTestHost host_;
    test::TMessageCapture messages_;
    std::unique_ptr<TProgramFrame> window_;
};

// Every page visited and left in turn, every list stepped through, back on the first.
TRecord RoundTrip(int code, const TRecord& record, QStringList& lines) {
    TDrivenWindow window(code, record);
    for (int page = 0; page < window.PageCount(); ++page) {
        window.GoTo(page, lines);
        window.StepLists(page, lines);
    }
    window.GoTo(0, lines);
    return window.Record();
}

// The record the window makes of the fixed pattern, kept beside the goldens so that a
// change of the window does not change the record the goldens start from.
TRecord SampleRecord(const TGoldenType& type) {
    const QString path = GoldenPath(QString::fromLatin1(type.file) + ".sample.hex");
    const QByteArray kept = ReadAll(path);
    if (!kept.isEmpty())
        return FromHexLines(kept);
    QStringList ignored;
    const TRecord sample = RoundTrip(type.code, Pattern(type.code), ignored);
    if (Updating())
        WriteAll(path, HexLines(sample));
    return sample;
}

void Section(QStringList& lines, const QString& title) {
    if (!lines.isEmpty())
        lines << QString();
    lines << QStringLiteral("## ") + title;
}

void Add(QStringList& lines, const QStringList& more) {
    if (more.isEmpty())
        lines << QStringLiteral("(none)");
    else
        lines << more;
}

const char* KindName(TRegionKind kind) {
    switch (kind) {
    case TRegionKind::Bytes:
        return "Bytes";
    case TRegionKind::Items:
        return "Items";
    case TRegionKind::KeySlots:
        return "KeySlots";
    case TRegionKind::LastaKeys:
        return "LastaKeys";
    case TRegionKind::Decimal:
        return "Decimal";
    case TRegionKind::DigitText:
        return "DigitText";
    }
    return "?";
}

QStringList Golden(const TGoldenType& type) {
    const int code = type.code;
    const TRecord sample = SampleRecord(type);
    QStringList lines;
    lines << QStringLiteral("# ") + QString::fromUtf8(FindPanelType(code)->caption);

    Section(lines, QStringLiteral("description of the sample record"));
    const TDescription sampleRows = DescribeRecord(code, sample);
    Add(lines, RowLines(sampleRows));

    Section(lines, QStringLiteral("description of a new record"));
    Add(lines, RowLines(DescribeNewRecord(code)));

    const int pageCount = TDrivenWindow(code, sample).PageCount();
    for (int page = 0; page < pageCount; ++page) {
        TDrivenWindow window(code, sample);
        Section(lines,
                QStringLiteral("clean-up of page %1: %2").arg(page).arg(window.Caption(page)));
        QStringList events;
        window.GoTo(page, events);
        window.CleanUp(events);
        window.GoTo(page == 0 ? 1 : 0, events);
        lines << events;
        lines << QStringLiteral("bytes:");
        Add(lines, ByteChanges(sample, window.Record()));
        lines << QStringLiteral("rows:");
        Add(lines, ChangeLines(sampleRows, DescribeRecord(code, window.Record())));
    }

    Section(lines, QStringLiteral("round trip of the sample record"));
    QStringList events;
    const TRecord stored = RoundTrip(code, sample, events);
    lines << events;
    Add(lines, ByteChanges(sample, stored));

    Section(lines, QStringLiteral("round trip of the raw pattern"));
    events.clear();
    const TRecord pattern = Pattern(code);
    const TRecord made = RoundTrip(code, pattern, events);
    lines << events;
    Add(lines, ByteChanges(pattern, made));

    Section(lines, QStringLiteral("transfer steps"));
    if (const TBlockMap* map = FindBlockMap(code)) {
        for (const TBlockStep& step : TransferSteps(*map))
            lines << QStringLiteral("block %1: read \"%2\" write \"%3\"")
                         .arg(Hex2(step.block), QString::fromStdString(ReadFailureText(*map, step)),
                              QString::fromStdString(WriteFailureText(*map, step)));
    } else {
        lines << QStringLiteral("(none)");
    }

    Section(lines, QStringLiteral("record regions"));
    for (const TRecordRegion& region : RecordRegionsOf(code))
        lines << QStringLiteral("%1 %2+%3 %4 item %5 first %6")
                     .arg(QString::fromLatin1(region.name))
                     .arg(region.offset)
                     .arg(region.length)
                     .arg(QString::fromLatin1(KindName(region.kind)))
                     .arg(region.itemSize)
                     .arg(region.firstNumber);
    return lines;
}

// A spin box's own edit is named after the spin box.
QString EditName(const QLineEdit* edit) {
    if (edit->objectName().startsWith(QLatin1String("qt_")) && edit->parentWidget())
        return edit->parentWidget()->objectName();
    return edit->objectName();
}

// Typed into the code cell of the key list's second row (empty in the sample), then the
// page left.
void KeyInputs(int code, const TRecord& sample, int page, QStringList& lines) {
    static const QString kCodes[] = {QStringLiteral("0123"), QStringLiteral("A1"),
                                     QStringLiteral("00112233445566"), QStringLiteral("1234")};
    constexpr int kRow = 1;
    for (const QString& typed : kCodes) {
        TDrivenWindow window(code, sample);
        QStringList events;
        window.GoTo(page, events);
        TKeyList* list = window.Window().KeyListOfPage(page);
        list->setCurrentCell(kRow, 1);
        list->editItem(list->item(kRow, 1));
        auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(list->currentIndex()));
        if (!editor)
            qFatal("no editor in the key list of page %d", page);
        QTest::keyClicks(editor, typed);
        window.GoTo(page == 0 ? 1 : 0, events);
        lines << QStringLiteral("key row %1 \"%2\": code \"%3\"")
                     .arg(kRow)
                     .arg(typed, list->CodeText(kRow));
        for (const QString& event : events)
            lines << QStringLiteral("  ") + event;
        for (const QString& change : ByteChanges(sample, window.Record()))
            lines << QStringLiteral("  ") + change;
    }
}

// Typed into each edit box of each page of a window over the sample, then the page left:
// the messages, whether the page stays, what the box and the record hold then.
QStringList InvalidInputs(const TGoldenType& type, const TRecord& sample) {
    static const QString kInputs[] = {QString(), QStringLiteral("0"), QStringLiteral("99999")};
    const int code = type.code;
    QStringList lines;
    const int pageCount = TDrivenWindow(code, sample).PageCount();
    for (int page = 0; page < pageCount; ++page) {
        QStringList names;
        {
            TDrivenWindow window(code, sample);
            QStringList ignored;
            window.GoTo(page, ignored);
            for (const QLineEdit* edit : window.Edits(page))
                names << EditName(edit);
            Section(lines,
                    QStringLiteral("inputs on page %1: %2").arg(page).arg(window.Caption(page)));
        }
        if (TDrivenWindow(code, sample).Window().IsKeyPage(page)) {
            KeyInputs(code, sample, page, lines);
            continue;
        }
        if (names.isEmpty())
            lines << QStringLiteral("(no edit box)");
        for (int e = 0; e < names.size(); ++e)
            for (const QString& input : kInputs) {
                TDrivenWindow window(code, sample);
                QStringList events;
                window.GoTo(page, events);
                QLineEdit* edit = window.Edits(page).at(e);
                window.Type(edit, input, events);
                window.GoTo(page == 0 ? 1 : 0, events);
                lines
                    << QStringLiteral("%1 \"%2\": text \"%3\"").arg(names[e], input, edit->text());
                for (const QString& event : events)
                    lines << QStringLiteral("  ") + event;
                for (const QString& change : ByteChanges(sample, window.Record()))
                    lines << QStringLiteral("  ") + change;
            }
    }
    return lines;
}

// What zorkan-cli prints for the sample record kept in a file: "dump" in words and
// "dump --bytes" region by region.
QStringList CliDumps(const TRecord& sample, int code) {
    QStringList lines;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.dat"));
    if (!WriteAll(path, BuildConfigFile(code, sample)))
        qFatal("cannot write %s", qPrintable(path));
    for (const QStringList& extra : {QStringList{}, QStringList{QStringLiteral("--bytes")}}) {
        Section(lines, (QStringList{QStringLiteral("zorkan-cli dump")} + extra +
                        QStringList{QStringLiteral("sample.dat")})
                           .join(u' '));
        const test::TRun run =
            test::Cli(QStringList{QStringLiteral("dump")} + extra + QStringList{path});
        lines << QStringLiteral("status %1").arg(run.status);
        QStringList out = run.out.split(u'\n');
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        lines << out;
        if (!run.err.isEmpty())
            lines << QStringLiteral("stderr: ") + run.err;
    }
    return lines;
}

// The first hunks of a line diff of golden and now: "-" golden lines, "+" lines of now,
// two lines of context; the lines both share at start and end are skipped unread.
QString DiffExcerpt(const QStringList& golden, const QStringList& now) {
    qsizetype head = 0;
    while (head < golden.size() && head < now.size() && golden[head] == now[head])
        ++head;
    qsizetype tail = 0;
    while (tail < golden.size() - head && tail < now.size() - head &&
           golden[golden.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const qsizetype n = golden.size() - head - tail;
    const qsizetype m = now.size() - head - tail;
    // Longest common subsequence of the middles, from the back.
    std::vector<std::vector<int>> common(std::size_t(n + 1), std::vector<int>(std::size_t(m + 1)));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            common[std::size_t(i)][std::size_t(j)] =
                golden[head + i] == now[head + j]
                    ? common[std::size_t(i + 1)][std::size_t(j + 1)] + 1
                    : std::max(common[std::size_t(i + 1)][std::size_t(j)],
                               common[std::size_t(i)][std::size_t(j + 1)]);
    struct TLine {
        char mark;
        qsizetype goldenLine; // 0-based, of the golden side (or where it would be)
        QString text;
    };
    std::vector<TLine> script;
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && golden[head + i] == now[head + j]) {
            script.push_back({' ', head + i, golden[head + i]});
            ++i, ++j;
        } else if (i < n && (j == m || common[std::size_t(i + 1)][std::size_t(j)] >=
                                           common[std::size_t(i)][std::size_t(j + 1)])) {
            script.push_back({'-', head + i, golden[head + i]});
            ++i;
        } else {
            script.push_back({'+', head + i, now[head + j]});
            ++j;
        }
    }
    constexpr std::size_t kContext = 2;
    constexpr int kShownLines = 40;
    QStringList out;
    int shown = 0;
    std::size_t k = 0;
    while (k < script.size() && shown < kShownLines) {
        std::size_t start = k;
        while (start < script.size() && script[start].mark == ' ')
            ++start;
        if (start == script.size())
            break;
        // A hunk runs until more than twice the context of unchanged lines.
        std::size_t end = start;
        std::size_t same = 0;
        for (std::size_t e = start; e < script.size() && same <= 2 * kContext; ++e) {
            same = script[e].mark == ' ' ? same + 1 : 0;
            end = e + 1;
        }
        end -= std::min(same, end - start);
        const std::size_t from = start >= kContext ? std::max(k, start - kContext) : k;
        const std::size_t to = std::min(script.size(), end + kContext);
        out << QStringLiteral("@@ golden line %1 @@").arg(script[start].goldenLine + 1);
        for (std::size_t e = from; e < to && shown < kShownLines; ++e, ++shown)
            out << QString(QLatin1Char(script[e].mark)) + script[e].text;
        k = to;
    }
    if (shown >= kShownLines)
        out << QStringLiteral("… (more differences)");
    return out.join(QLatin1Char('\n'));
}

} // namespace

class TestGolden : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::FailOnQtWarnings(); }

    void windowsMatchTheirGoldens_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kGoldenTypes)); ++i)
            QTest::newRow(kGoldenTypes[i].file) << i;
    }
    void windowsMatchTheirGoldens() {
        QFETCH(int, index);
        const TGoldenType& type = kGoldenTypes[index];
        Compare(QString::fromLatin1(type.file) + ".txt", Golden(type));
    }

    // What each edit box says to empty, zero and too large inputs.
    void inputsMatchTheirGoldens_data() { windowsMatchTheirGoldens_data(); }
    void inputsMatchTheirGoldens() {
        QFETCH(int, index);
        const TGoldenType& type = kGoldenTypes[index];
        Compare(QString::fromLatin1(type.file) + ".inputs.txt",
                InvalidInputs(type, SampleRecord(type)));
    }

    // The command line's dumps of the sample record.
    void cliMatchesItsGoldens_data() { windowsMatchTheirGoldens_data(); }
    void cliMatchesItsGoldens() {
        QFETCH(int, index);
        const TGoldenType& type = kGoldenTypes[index];
        Compare(QString::fromLatin1(type.file) + ".cli.txt",
                CliDumps(SampleRecord(type), type.code));
    }

private:
    void Compare(const QString& name, const QStringList& now) {
        const QString path = GoldenPath(name);
        if (Updating()) {
            QVERIFY2(WriteAll(path, (now.join(QLatin1Char('\n')) + '\n').toUtf8()),
                     qPrintable(path));
            return;
        }
        const QByteArray kept = ReadAll(path);
        QVERIFY2(!kept.isEmpty(), qPrintable(QStringLiteral("no golden ") + path));
        QStringList golden = QString::fromUtf8(kept).split(QLatin1Char('\n'));
        if (!golden.isEmpty() && golden.last().isEmpty())
            golden.removeLast();
        if (golden != now)
            QFAIL(qPrintable(QStringLiteral("%1 differs:\n").arg(path) + DiffExcerpt(golden, now)));
    }
};

QTEST_MAIN(TestGolden)
#include "tst_golden.moc"

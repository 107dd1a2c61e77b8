// The guard's own rules: how many changed rows a question lists, and that equal records
// never cost a description.

#include "editors/common/uEditGuard.h"
#include "platform/system/uSettings.h"
#include "uTestUtil.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace zorkan;

class TestEditGuard : public QObject {
    Q_OBJECT
private slots:
    void changeListText_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("lines");
        QTest::newRow("one") << 1 << "row 1" << 1;
        QTest::newRow("twelve") << 12 << "row 12" << 12;
        QTest::newRow("thirteen") << 13 << "… и ещё 1" << 13;
        QTest::newRow("forty") << 40 << "… и ещё 28" << 13;
    }
    void changeListText() {
        QFETCH(int, count);
        QFETCH(QString, last);
        QFETCH(int, lines);
        QStringList rows;
        for (int i = 1; i <= count; ++i)
            rows << QStringLiteral("row %1").arg(i);
        const QStringList shown = ChangeListText(rows).split('\n');
        QCOMPARE(shown.size(), lines);
        QCOMPARE(shown.last(), last);
        QCOMPARE(shown.first(), QString("row 1"));
    }

    // Rows the box would wrap are kept apart by a blank line.
    void longRowsAreSeparated() {
        const QString longRow = QString("Шлейфы › Шлейф № 3 › ") + QString(50, 'x') + ": 1 → 2";
        QCOMPARE(ChangeListText({"a: 1 → 2", "b: 1 → 2"}), QString("a: 1 → 2\nb: 1 → 2"));
        QCOMPARE(ChangeListText({"a: 1 → 2", longRow}), "a: 1 → 2\n\n" + longRow);
    }

    // The descriptions are built only when the bytes differ; what they say decides.
    void describesOnlyChangedBytes() {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        test::TMessageCapture messages;
        TEditGuard guard;
        int described = 0;
        int describedCode = -1;
        QStringList said;
        guard.SetChangeLister([&](int code, TConstRecordSpan, TConstRecordSpan) {
            ++described;
            describedCode = code;
            return said;
        });
        std::vector<std::uint8_t> record(kOrvelRecordSize, 7);
        guard.Start(ptOrvel, record);
        QCOMPARE(guard.AskClose(record, nullptr), TEditGuard::TCloseAnswer::Close);
        QCOMPARE(described, 0);
        record[5] = 8; // a byte a page normalises: the same in words
        QCOMPARE(guard.AskClose(record, nullptr), TEditGuard::TCloseAnswer::Close);
        QCOMPARE(described, 1);
        QCOMPARE(describedCode, int(ptOrvel));
        QVERIFY(messages.messages.isEmpty());
        said = {"Прибор › Код: 1 → 2"};
        messages.answers << "Не сохранять";
        QCOMPARE(guard.AskClose(record, nullptr), TEditGuard::TCloseAnswer::Close);
        QCOMPARE(messages.Questions().size(), 1);
        // Kept in a file: closing asks nothing, the panel still holds the old record.
        guard.Kept(record);
        QCOMPARE(guard.UnkeptChanges(record), QStringList());
        QCOMPARE(guard.ChangesForPanel(record), said);
        guard.Written(record);
        QCOMPARE(guard.ChangesForPanel(record), QStringList());
    }
};

QTEST_MAIN(TestEditGuard)
#include "tst_editguard.moc"

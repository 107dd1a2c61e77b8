#include "uSimFixture.h"

#include <QTest>

using namespace zorkan;

class TestAdapter : public QObject {
    Q_OBJECT
private slots:
    void readsBlock() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        QByteArray mem(4096, '\0');
        mem[61 * 16] = char(0xAB);
        f.sim.SetMemory(0, mem);
        QVERIFY(f.link.ReadBlock(61));
        QCOMPARE(f.link.ReplyBuffer(), QByteArray("AB000000000000000000000000000000"));
        QCOMPARE(f.sim.Commands(), QList<QByteArray>{QByteArray("\x03" "3D")});
    }
};

QTEST_GUILESS_MAIN(TestAdapter)
#include "tst_adapter.moc"

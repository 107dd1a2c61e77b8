// The sanitizer build's leak check: the suppressions the tests run with hide the leaks
// of system libraries, never one of ours.

#include <QProcess>
#include <QtTest>

class TLeakCheckTest : public QObject {
    Q_OBJECT

private slots:
    void ourLeakStillFails() {
#ifndef ZORKAN_LEAK_CHECKED
        QSKIP("only the sanitizer build checks for leaks");
#endif
        QProcess leaker;
        leaker.setProcessChannelMode(QProcess::MergedChannels);
        leaker.start(qEnvironmentVariable("ZORKAN_LEAKER_BIN"), QStringList{});
        QVERIFY2(leaker.waitForStarted(), qPrintable(leaker.errorString()));
        QVERIFY(leaker.waitForFinished(60000));
        const QByteArray output = leaker.readAll();
        QCOMPARE(leaker.exitStatus(), QProcess::NormalExit);
        QVERIFY2(leaker.exitCode() != 0, output.constData());
        QVERIFY2(output.contains("ERROR: LeakSanitizer: detected memory leaks"),
                 output.constData());
        QVERIFY2(output.contains("Direct leak of 4242 byte(s) in 1 object(s)"), output.constData());
        QVERIFY2(output.contains("LeakOnPurpose"), output.constData());
        // Ours is the only one reported: the suppressions were read and hold.
        QVERIFY2(
            output.contains("SUMMARY: AddressSanitizer: 4242 byte(s) leaked in 1 allocation(s)."),
            output.constData());
    }
};

QTEST_GUILESS_MAIN(TLeakCheckTest)
#include "tst_leakcheck.moc"

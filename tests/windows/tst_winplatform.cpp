// The Windows-only services: the port setting in the registry (machine and user), the
// version resource, the memory status of the about window, the mail link and the names
// of COM ports. Runs as a Windows executable (under Wine in the test command).

#include "app/uAbout.h"
#include "platform/system/uComPort.h"
#include "platform/system/uSettings.h"
#include "platform/system/uSystemInfo.h"
#include "platform/system/uVersion.h"
#include "platform/widgets/uMailLink.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QtTest>

#include <windows.h>

using namespace zorkan;

namespace {

// A value as the registry holds it, written or read without the code under test.
std::optional<QString> RawValue(HKEY root, const QString& subkey) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subkey.toStdWString().c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    wchar_t text[256] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    DWORD type = 0;
    const LSTATUS status =
        RegQueryValueExW(key, L"COM port", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    return QString::fromWCharArray(text);
}

bool KeyExists(HKEY root, const QString& subkey) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subkey.toStdWString().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void SetRawValue(HKEY root, const QString& subkey, const QString& value) {
    HKEY key = nullptr;
    QCOMPARE(RegCreateKeyExW(root, subkey.toStdWString().c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                             nullptr, &key, nullptr),
             LSTATUS(ERROR_SUCCESS));
    const std::wstring text = value.toStdWString();
    RegSetValueExW(key, L"COM port", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

} // namespace

class TestWindowsPlatform : public QObject {
    Q_OBJECT

private slots:
    void init() {
        subkey_ = QStringLiteral("Software\\Zorkan\\Test %1")
                      .arg(QRandomGenerator::global()->generate64(), 0, 16);
    }
    void cleanup() {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, subkey_.toStdWString().c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, subkey_.toStdWString().c_str());
    }

    void firstWriteGoesToTheMachine() {
        QCOMPARE(ReadPortSettingAt(subkey_).keyExists, false);
        QVERIFY(WritePortSettingAt(subkey_, "COM1"));
        QCOMPARE(RawValue(HKEY_LOCAL_MACHINE, subkey_), std::optional<QString>("COM1"));
        QCOMPARE(RawValue(HKEY_CURRENT_USER, subkey_), std::optional<QString>());
        const TPortSetting setting = ReadPortSettingAt(subkey_);
        QVERIFY(setting.keyExists);
        QCOMPARE(setting.portValue, std::optional<QString>("COM1"));
    }

    // The earlier program's key with no value: an empty port name, as on first sight.
    void machineKeyWithoutValueReadsEmpty() {
        HKEY key = nullptr;
        QCOMPARE(RegCreateKeyExW(HKEY_LOCAL_MACHINE, subkey_.toStdWString().c_str(), 0, nullptr, 0,
                                 KEY_WRITE, nullptr, &key, nullptr),
                 LSTATUS(ERROR_SUCCESS));
        RegCloseKey(key);
        const TPortSetting setting = ReadPortSettingAt(subkey_);
        QVERIFY(setting.keyExists);
        QCOMPARE(setting.portValue, std::optional<QString>());
    }

    // A user's own port (chosen where the machine's key could not be written) wins; a
    // later write that reaches the machine's key takes it away, so the new port shows.
    void userValueComesFirstUntilTheMachineTakesAWrite() {
        SetRawValue(HKEY_LOCAL_MACHINE, subkey_, "COM3");
        SetRawValue(HKEY_CURRENT_USER, subkey_, "COM7");
        QCOMPARE(ReadPortSettingAt(subkey_).portValue, std::optional<QString>("COM7"));
        QVERIFY(WritePortSettingAt(subkey_, "COM12"));
        QCOMPARE(RawValue(HKEY_LOCAL_MACHINE, subkey_), std::optional<QString>("COM12"));
        QCOMPARE(RawValue(HKEY_CURRENT_USER, subkey_), std::optional<QString>());
        QCOMPARE(ReadPortSettingAt(subkey_).portValue, std::optional<QString>("COM12"));
    }

    // A machine key that this user may read but not write (no administrator rights): the
    // chosen port is kept for the user and read back. The machine's side is reached
    // through a handle opened for reading only, which refuses writes as a key without
    // the rights does.
    void unwritableMachineKeyKeepsThePortPerUser() {
        HKEY readOnly = nullptr;
        QCOMPARE(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Zorkan", 0, nullptr, 0, KEY_READ,
                                 nullptr, &readOnly, nullptr),
                 LSTATUS(ERROR_SUCCESS));
        const QString below = subkey_.mid(QStringLiteral("Software\\Zorkan\\").size());
        const bool written = WritePortSettingAt(below, "COM4", readOnly);
        const TPortSetting setting = ReadPortSettingAt(below, readOnly);
        const bool machineKeyMade = KeyExists(readOnly, below);
        RegCloseKey(readOnly);
        RegDeleteTreeW(HKEY_CURRENT_USER, below.toStdWString().c_str());
        QVERIFY(written);
        if (machineKeyMade) {
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, subkey_.toStdWString().c_str());
            QSKIP("this system wrote through a handle opened for reading (Wine does): the "
                  "per-user fallback is not reached here");
        }
        QCOMPARE(setting.portValue, std::optional<QString>("COM4"));
        QVERIFY(setting.keyExists);
    }

    // Stored nowhere (a key name the registry refuses): the caller hears of it.
    void portStoredNowhereIsReported() {
        const QString tooLong = QStringLiteral("Software\\Zorkan\\") + QString(300, 'x');
        QVERIFY(!WritePortSettingAt(tooLong, "COM2"));
        QVERIFY(!KeyExists(HKEY_LOCAL_MACHINE, tooLong));
    }

    void portNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("opened");
        QTest::newRow("COM1") << "COM1"
                              << "COM1";
        QTest::newRow("COM9") << "COM9"
                              << "COM9";
        QTest::newRow("COM10") << "COM10"
                               << "\\\\.\\COM10";
        QTest::newRow("com256") << "com256"
                                << "\\\\.\\com256";
        QTest::newRow("device path") << "\\\\.\\COM11"
                                     << "\\\\.\\COM11";
        QTest::newRow("network") << "tcp://host:4000"
                                 << "tcp://host:4000";
    }
    void portNames() {
        QFETCH(QString, name);
        QFETCH(QString, opened);
        QCOMPARE(SystemPortName(name), opened);
    }

    void versionComesFromTheResource() {
        QCOMPARE(ProductVersionText(), QStringLiteral("v." ZORKAN_TEST_PRODUCT_VERSION));
        QCOMPARE(ResourceProductVersion(QCoreApplication::applicationFilePath()),
                 QStringLiteral(ZORKAN_TEST_PRODUCT_VERSION));
        QTemporaryFile plain;
        QVERIFY(plain.open());
        plain.write("MZ not a program");
        plain.close();
        QCOMPARE(ResourceProductVersion(plain.fileName()), QString());
        QCOMPARE(MainCaption(VersionTextOf(ResourceProductVersion(plain.fileName()))),
                 QStringLiteral("Зоркан Конфигуратор "));
    }

    // The about window shows the system's own figures in the window's formats.
    void aboutWindowShowsTheMemoryStatus() {
        MEMORYSTATUSEX before{};
        before.dwLength = sizeof before;
        QVERIFY(GlobalMemoryStatusEx(&before));
        TfrmAboutBox about;
        MEMORYSTATUSEX after{};
        after.dwLength = sizeof after;
        QVERIFY(GlobalMemoryStatusEx(&after));
        const QString memory = about.findChild<QLabel*>("PhysMem")->text();
        QCOMPARE(memory, PhysMemText(before.ullTotalPhys));
        QVERIFY2(QRegularExpression("^[0-9]{1,3}(,[0-9]{3})* KB$").match(memory).hasMatch(),
                 qPrintable(memory));
        const QString load = about.findChild<QLabel*>("FreeRes")->text();
        QVERIFY2(load == QString("%1 %").arg(before.dwMemoryLoad) ||
                     load == QString("%1 %").arg(after.dwMemoryLoad),
                 qPrintable(load));
        QCOMPARE(about.findChild<QLabel*>("StaticText1")->text(),
                 QStringLiteral("v." ZORKAN_TEST_PRODUCT_VERSION));
    }

    void mailLinkGoesToTheShell() {
        QUrl opened;
        SetMailLinkHook([&opened](const QUrl& url) { opened = url; });
        TfrmAboutBox about;
        QTest::mouseClick(about.findChild<QLabel*>("lblDeveloper"), Qt::LeftButton);
        SetMailLinkHook({});
        QCOMPARE(opened.scheme(), QStringLiteral("mailto"));
        QCOMPARE(opened, MailLinkUrl());
    }

private:
    QString subkey_;
};

QTEST_MAIN(TestWindowsPlatform)
#include "tst_winplatform.moc"

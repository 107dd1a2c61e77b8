#include "platform/system/uSettings.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <vector>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zorkan {

namespace {
const QString kOrganisation = QStringLiteral("Zorkan");
const QString kApplication = QStringLiteral("Zorkan Configuration Manager");
const QString kPortValue = QStringLiteral("COM port");
const QString kAccessCodeValue = QStringLiteral("Default access code");
const QString kMailValue = QStringLiteral("Service mail");
const QString kConfigFolderValue = QStringLiteral("Last folder/Configuration");
const QString kKeyListFolderValue = QStringLiteral("Last folder/Key lists");
const QString kAskBeforeWriteValue = QStringLiteral("Ask before write");
const QString kRecentFilesValue = QStringLiteral("Recent files");
const QString kCheckWriteValue = QStringLiteral("Check write by reading");
const QString kNetworkPortsValue = QStringLiteral("Network ports");

// Defaults of the implementation's settings; the store may override them.
const QString kDefaultAccessCode = QStringLiteral("1234");
const QString kDefaultServiceMail = QStringLiteral("service@zorkan.example");

// The user's own place, also on Windows where the port setting is the machine's.
QSettings UserSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
}

QString FolderValue(TFileKind kind) {
    return kind == TFileKind::Configuration ? kConfigFolderValue : kKeyListFolderValue;
}

// A setting of the implementation: the user's own value, else (Windows) the machine's.
QVariant ImplementationValue(const QString& name, const QString& fallback) {
    const QSettings user = UserSettings();
    if (user.contains(name))
        return user.value(name);
#ifdef Q_OS_WIN
    const QSettings machine(QSettings::NativeFormat, QSettings::SystemScope, kOrganisation,
                            kApplication);
    return machine.value(name, fallback);
#else
    return fallback;
#endif
}

#ifdef Q_OS_WIN
// The port setting goes through the registry calls themselves: whether the key is there
// and whether a write took are answers the program acts on.
struct TRegistryPort {
    bool keyExists = false;
    std::optional<QString> value;
};

TRegistryPort ReadRegistryPort(HKEY root, const QString& subkey) {
    HKEY key = nullptr;
    const std::wstring path = subkey.toStdWString();
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    TRegistryPort result;
    result.keyExists = true;
    const std::wstring name = kPortValue.toStdWString();
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size <= 64 * 1024) {
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        DWORD got = DWORD(text.size() * sizeof(wchar_t));
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(text.data()), &got) == ERROR_SUCCESS) {
            text.resize(wcsnlen(text.c_str(), got / sizeof(wchar_t)));
            result.value = QString::fromStdWString(text);
        }
    }
    RegCloseKey(key);
    return result;
}

bool WriteRegistryPort(HKEY root, const QString& subkey, const QString& portName) {
    HKEY key = nullptr;
    const std::wstring path = subkey.toStdWString();
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const std::wstring name = kPortValue.toStdWString();
    const std::wstring value = portName.toStdWString();
    const bool written =
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       DWORD((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

bool DeleteRegistryPort(HKEY root, const QString& subkey) {
    HKEY key = nullptr;
    const std::wstring path = subkey.toStdWString();
    const LSTATUS opened = RegOpenKeyExW(root, path.c_str(), 0, KEY_SET_VALUE, &key);
    if (opened == ERROR_FILE_NOT_FOUND)
        return true;
    if (opened != ERROR_SUCCESS)
        return false;
    const std::wstring name = kPortValue.toStdWString();
    const LSTATUS deleted = RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}
#endif

} // namespace

#ifdef Q_OS_WIN

QString PortSettingKey() {
    return QStringLiteral("Software\\") + kOrganisation + QLatin1Char('\\') + kApplication;
}

TPortSetting ReadPortSettingAt(const QString& subkey, void* machineRoot) {
    const HKEY machine = machineRoot ? static_cast<HKEY>(machineRoot) : HKEY_LOCAL_MACHINE;
    // A user who could not write the machine's value chose a port of his own.
    const TRegistryPort user = ReadRegistryPort(HKEY_CURRENT_USER, subkey);
    if (user.value)
        return {true, user.value};
    const TRegistryPort machineValue = ReadRegistryPort(machine, subkey);
    return {machineValue.keyExists, machineValue.value};
}

bool WritePortSettingAt(const QString& subkey, const QString& portName, void* machineRoot) {
    const HKEY machine = machineRoot ? static_cast<HKEY>(machineRoot) : HKEY_LOCAL_MACHINE;
    if (WriteRegistryPort(machine, subkey, portName)) {
        // A per-user value left from a run without the rights would hide the new one.
        return DeleteRegistryPort(HKEY_CURRENT_USER, subkey) ||
               WriteRegistryPort(HKEY_CURRENT_USER, subkey, portName);
    }
    return WriteRegistryPort(HKEY_CURRENT_USER, subkey, portName);
}

TPortSetting ReadPortSetting() {
    return ReadPortSettingAt(PortSettingKey());
}

bool WritePortSetting(const QString& portName) {
    return WritePortSettingAt(PortSettingKey(), portName);
}

#else

TPortSetting ReadPortSetting() {
    QSettings settings = UserSettings();
    TPortSetting result;
    result.keyExists = QFileInfo::exists(settings.fileName());
    if (result.keyExists && settings.contains(kPortValue))
        result.portValue = settings.value(kPortValue).toString();
    return result;
}

bool WritePortSetting(const QString& portName) {
    QSettings settings = UserSettings();
    settings.setValue(kPortValue, portName);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

#endif

QString LastFileFolder(TFileKind kind) {
    const QString folder = UserSettings().value(FolderValue(kind)).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void StoreLastFileFolder(TFileKind kind, const QString& folder) {
    QSettings settings = UserSettings();
    settings.setValue(FolderValue(kind), folder);
    settings.sync();
}

bool AskBeforeWrite() {
    return UserSettings().value(kAskBeforeWriteValue, true).toBool();
}

void StoreAskBeforeWrite(bool ask) {
    QSettings settings = UserSettings();
    settings.setValue(kAskBeforeWriteValue, ask);
    settings.sync();
}

bool CheckWriteByReading() {
    return UserSettings().value(kCheckWriteValue, false).toBool();
}

void StoreCheckWriteByReading(bool check) {
    QSettings settings = UserSettings();
    settings.setValue(kCheckWriteValue, check);
    settings.sync();
}

QStringList RecentFileEntries() {
    return UserSettings().value(kRecentFilesValue).toStringList();
}

void StoreRecentFileEntries(const QStringList& entries) {
    QSettings settings = UserSettings();
    settings.setValue(kRecentFilesValue, entries);
    settings.sync();
}

QStringList RecentNetworkPorts() {
    QStringList ports = UserSettings().value(kNetworkPortsValue).toStringList();
    ports.removeAll(QString());
    return ports.mid(0, kRecentNetworkPorts);
}

void RememberNetworkPort(const QString& portName) {
    QStringList ports = RecentNetworkPorts();
    ports.removeAll(portName);
    ports.prepend(portName);
    QSettings settings = UserSettings();
    settings.setValue(kNetworkPortsValue, ports.mid(0, kRecentNetworkPorts));
    settings.sync();
}

QString DefaultAccessCode() {
    const QString value = ImplementationValue(kAccessCodeValue, kDefaultAccessCode).toString();
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(value).hasMatch() ? value : kDefaultAccessCode;
}

QString ServiceMailAddress() {
    const QString value = ImplementationValue(kMailValue, kDefaultServiceMail).toString().trimmed();
    return value.isEmpty() ? kDefaultServiceMail : value;
}

TSiteDatabaseSetting ReadSiteDatabaseSetting() {
    const QSettings settings = UserSettings();
    TSiteDatabaseSetting result;
    result.postgres =
        settings.value(QStringLiteral("Sites/Database")).toString().trimmed().toLower() ==
        QLatin1String("postgresql");
    result.sqliteFile = settings.value(QStringLiteral("Sites/SQLite file")).toString();
    result.host = settings.value(QStringLiteral("Sites/Host")).toString().trimmed();
    bool portOk = false;
    const int port = settings.value(QStringLiteral("Sites/Port")).toInt(&portOk);
    result.port = portOk && port > 0 && port < 65536 ? port : -1;
    result.database = settings.value(QStringLiteral("Sites/Name")).toString().trimmed();
    result.user = settings.value(QStringLiteral("Sites/User")).toString().trimmed();
    result.service = settings.value(QStringLiteral("Sites/Service")).toString().trimmed();
    return result;
}

QByteArray StoredWindowGeometry(const QString& window) {
    return UserSettings().value(QStringLiteral("Windows/%1").arg(window)).toByteArray();
}

void StoreWindowGeometry(const QString& window, const QByteArray& geometry) {
    QSettings settings = UserSettings();
    settings.setValue(QStringLiteral("Windows/%1").arg(window), geometry);
    settings.sync();
}

QString OperatorName() {
    const QString value = UserSettings().value(QStringLiteral("Operator")).toString().trimmed();
    if (!value.isEmpty())
        return value;
#ifdef Q_OS_UNIX
    // The system's user database first: a shell or service may leave the variables unset.
    {
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_name && *found->pw_name)
            return QString::fromLocal8Bit(found->pw_name);
    }
#endif
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString login = qEnvironmentVariable(variable);
        if (!login.isEmpty())
            return login;
    }
#ifdef Q_OS_UNIX
    // A user the database does not know is still someone.
    return QStringLiteral("uid %1").arg(geteuid());
#else
    return QStringLiteral("?");
#endif
}

} // namespace zorkan

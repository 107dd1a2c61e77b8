/*
 * Keeps the program's settings in QSettings stores and gives readers a usable value when one is
 * missing or malformed. The port, access code and service mail live in the store that StoreScope
 * picks; everything else goes to the user's own store. Each call opens its own QSettings object,
 * so no settings are cached here between calls. The storing functions call sync before they
 * return, so that a later reader, in another process too, need not wait for a delayed write.
 */
#include "platform/uSettings.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <vector>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace zorkan {

namespace {
// These strings are the names under which values are stored: changing one orphans what users
// already have. A slash makes a group, so both last folders sit under "Last folder".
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

// Machine-wide on Windows, per user elsewhere. Readers and the writer of the port must agree on
// this, or a stored port would not be found again.
QSettings::Scope StoreScope() {
#ifdef Q_OS_WIN
    return QSettings::SystemScope;
#else
    return QSettings::UserScope;
#endif
}

// Tells a store that does not exist from one that merely lacks a value, which contains() alone
// cannot do. On Windows the application's key is looked up among its parent's children, ignoring
// case as the registry does.
bool KeyExists(QSettings& settings) {
#ifdef Q_OS_WIN
    QSettings parent(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\") + kOrganisation,
                     QSettings::NativeFormat);
    return parent.childGroups().contains(kApplication, Qt::CaseInsensitive);
#else
    return QFileInfo::exists(settings.fileName());
#endif
}

// The user's own place, also on Windows where the port setting is the machine's.
QSettings UserSettings() {
    // QSettings cannot be copied, so the object has to be returned straight from this expression;
    // a named local would not compile.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
}

QString FolderValue(TFileKind kind) {
    return kind == TFileKind::Configuration ? kConfigFolderValue : kKeyListFolderValue;
}

} // namespace

TPortSetting ReadPortSetting() {
    QSettings settings(QSettings::NativeFormat, StoreScope(), kOrganisation, kApplication);
    TPortSetting result;
    result.keyExists = KeyExists(settings);
    // QSettings also searches fallback stores, so contains() could succeed without the
    // application's own one; keyExists rules that out.
    if (result.keyExists && settings.contains(kPortValue))
        result.portValue = settings.value(kPortValue).toString();
    return result;
}

void WritePortSetting(const QString& portName) {
    QSettings settings(QSettings::NativeFormat, StoreScope(), kOrganisation, kApplication);
    settings.setValue(kPortValue, portName);
    settings.sync();
}

// A remembered folder that has since gone, or is no folder, gives an empty string; the stored
// value stays and works again once the folder is back.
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
    // Asking is the default until the user has stored a choice.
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

// Empty entries are dropped before the cut, so they take no place from real ports.
QStringList RecentNetworkPorts() {
    QStringList ports = UserSettings().value(kNetworkPortsValue).toStringList();
    ports.removeAll(QString());
    return ports.mid(0, kRecentNetworkPorts);
}

// Removing the name before prepending it moves a known port to the front without a duplicate: A,
// B, C with C remembered becomes C, A, B. The cut comes last, so the oldest entry falls off.
void RememberNetworkPort(const QString& portName) {
    QStringList ports = RecentNetworkPorts();
    ports.removeAll(portName);
    ports.prepend(portName);
    QSettings settings = UserSettings();
    settings.setValue(kNetworkPortsValue, ports.mid(0, kRecentNetworkPorts));
    settings.sync();
}

// The code is handled as text, so "0042" keeps its zeros. Values such as "123" or "12a4" give way
// to the default.
QString DefaultAccessCode() {
    QSettings settings(QSettings::NativeFormat, StoreScope(), kOrganisation, kApplication);
    const QString value = settings.value(kAccessCodeValue, kDefaultAccessCode).toString();
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(value).hasMatch() ? value : kDefaultAccessCode;
}

// A value of blanks only counts as missing and yields the default.
QString ServiceMailAddress() {
    QSettings settings(QSettings::NativeFormat, StoreScope(), kOrganisation, kApplication);
    const QString value = settings.value(kMailValue, kDefaultServiceMail).toString().trimmed();
    return value.isEmpty() ? kDefaultServiceMail : value;
}

TSiteDatabaseSetting ReadSiteDatabaseSetting() {
    const QSettings settings = UserSettings();
    TSiteDatabaseSetting result;
    // Anything but "postgresql", in any case and with blanks around it, leaves this false, a
    // missing value included.
    result.postgres =
        settings.value(QStringLiteral("Sites/Database")).toString().trimmed().toLower() ==
        QLatin1String("postgresql");
    // Not trimmed, unlike its neighbours: blanks can be part of a file name.
    result.sqliteFile = settings.value(QStringLiteral("Sites/SQLite file")).toString();
    result.host = settings.value(QStringLiteral("Sites/Host")).toString().trimmed();
    bool portOk = false;
    const int port = settings.value(QStringLiteral("Sites/Port")).toInt(&portOk);
    // 5432 is kept; 0, 70000, text and a missing value all become -1, meaning no usable port.
    result.port = portOk && port > 0 && port < 65536 ? port : -1;
    result.database = settings.value(QStringLiteral("Sites/Name")).toString().trimmed();
    result.user = settings.value(QStringLiteral("Sites/User")).toString().trimmed();
    result.service = settings.value(QStringLiteral("Sites/Service")).toString().trimmed();
    return result;
}

// Window "main" is stored as "Windows/main"; one never stored gives an empty array.
QByteArray StoredWindowGeometry(const QString& window) {
    return UserSettings().value(QStringLiteral("Windows/%1").arg(window)).toByteArray();
}

void StoreWindowGeometry(const QString& window, const QByteArray& geometry) {
    QSettings settings = UserSettings();
    settings.setValue(QStringLiteral("Windows/%1").arg(window), geometry);
    settings.sync();
}

// Tries the stored name, then the system's sources, and ends with a fixed form, so the result is
// never empty.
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
        // A user without an entry is reported as success with found null, so both are checked. The
        // name lies in buffer and must be copied before the block ends.
        if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_name && *found->pw_name)
            return QString::fromLocal8Bit(found->pw_name);
    }
#endif
    // An unset variable reads as empty, so both cases move on to the next name.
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

#pragma once
// The persistent "COM port" value and the settings of the implementation.
// Windows: "COM port" under HKEY_LOCAL_MACHINE\Software\Zorkan\Zorkan Configuration
// Manager, or under the same key of HKEY_CURRENT_USER where the machine's key cannot be
// written (the user's value is read first); the other settings are the user's.
// Elsewhere: the user's configuration folder (XDG_CONFIG_HOME moves it).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace zorkan {

struct TPortSetting {
    bool keyExists = false;           // the settings key (file on Linux) is there
    std::optional<QString> portValue; // the "COM port" value, nothing when missing
};

TPortSetting ReadPortSetting();
// Creates the key when needed. False when the value could be stored nowhere.
bool WritePortSetting(const QString& portName);

#ifdef Q_OS_WIN
// The same on another key path below both roots (tests); machineRoot, when given, is an
// open key (HKEY) standing for HKEY_LOCAL_MACHINE.
TPortSetting ReadPortSettingAt(const QString& subkey, void* machineRoot = nullptr);
bool WritePortSettingAt(const QString& subkey, const QString& portName,
                        void* machineRoot = nullptr);
#endif

// The folder the file dialogs of a kind last used, kept for the next dialog and run.
enum class TFileKind { Configuration, KeyList };
// Empty when none is stored or the folder is gone.
QString LastFileFolder(TFileKind kind);
void StoreLastFileFolder(TFileKind kind, const QString& folder);

// Whether "За&писать" shows what it changes and asks first (on unless the user said no).
bool AskBeforeWrite();
void StoreAskBeforeWrite(bool ask);
// Whether a write is followed by reading the written blocks back and comparing them
// (off unless the user turned it on).
bool CheckWriteByReading();
void StoreCheckWriteByReading(bool check);

// The configuration files last used, newest first, as "<type code>|<path>" entries kept
// by the recent-files list.
QStringList RecentFileEntries();
void StoreRecentFileEntries(const QStringList& entries);

// The network serial servers last chosen as the port, newest first (at most
// kRecentNetworkPorts); Remember puts one in front.
constexpr int kRecentNetworkPorts = 5;
QStringList RecentNetworkPorts();
void RememberNetworkPort(const QString& portName);

// Four decimal digits that new records and clean-ups put into the access code.
QString DefaultAccessCode();
// The service mailbox of the about window's link.
QString ServiceMailAddress();

// Where the site register lives. No password: a server's comes from libpq's own
// password or service file.
struct TSiteDatabaseSetting {
    bool postgres = false; // "Sites/Database" = "postgresql"; otherwise an SQLite file
    QString sqliteFile;    // empty: the default file in the user's data folder
    QString host;          // empty: libpq's default (PGHOST, the local socket)
    int port = -1;         // -1: libpq's default
    QString database;
    QString user;
    QString service; // a service of libpq's service file
};
TSiteDatabaseSetting ReadSiteDatabaseSetting();
// The name recorded with each version; the login name unless set.
QString OperatorName();

// The size and place a resizable window had when it was last closed; empty at first.
QByteArray StoredWindowGeometry(const QString& window);
void StoreWindowGeometry(const QString& window, const QByteArray& geometry);

} // namespace zorkan

#pragma once
// "Последние файлы": the configuration files last opened, saved or loaded, newest
// first, with the panel type each was used for, kept in the settings store.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QMenu;

namespace zorkan {

struct TRecentFile {
    QString path;
    int panelTypeCode = 0;
    bool operator==(const TRecentFile&) const = default;
};

inline constexpr int kRecentFileCount = 8;

// The stored list; entries of unknown panel types are left out.
QList<TRecentFile> RecentFiles();
// Puts the file first (once) and keeps the newest eight.
void AddRecentFile(const QString& path, int panelTypeCode);
// "timbra1.dat (Панель Тимбра)".
QString RecentFileCaption(const TRecentFile& file);

// The submenu: rebuilt from the store whenever it is about to show or the list changed;
// choosing an item hands its file to the callback.
class TRecentFilesMenu : public QObject {
    Q_OBJECT
public:
    TRecentFilesMenu(QMenu* menu, std::function<void(const TRecentFile&)> open);
    void Rebuild();

private:
    QMenu* menu_;
    std::function<void(const TRecentFile&)> open_;
};

} // namespace zorkan

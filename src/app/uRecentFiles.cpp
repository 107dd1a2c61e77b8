/*
 * Keeps the list of recent files as text entries in the settings store and shows it as a submenu.
 * Reading goes through RecentFiles, which drops what it can't use, and adding rewrites the whole
 * list from that filtered result. The menu holds no list of its own: Rebuild reads the store
 * afresh and gives each action its own copy of the file to open.
 */
#include "app/uRecentFiles.h"

#include "core/uPanelTypes.h"
#include "platform/system/uSettings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStringList>

namespace zorkan {

namespace {

// "<type code>|<path>": a path may hold any character but a code holds no bar.
QString EntryOf(const TRecentFile& file) {
    // The path goes in last, so a "%1" within a file name is not taken for a place marker.
    return QStringLiteral("%1|%2").arg(file.panelTypeCode).arg(file.path);
}

} // namespace

QList<TRecentFile> RecentFiles() {
    QList<TRecentFile> files;
    for (const QString& entry : RecentFileEntries()) {
        // The first bar ends the code: "3|/a/b|c.dat" gives 3 and "/a/b|c.dat". Without a bar the
        // index is -1 and the entry is skipped below.
        const qsizetype bar = entry.indexOf(QLatin1Char('|'));
        bool numeric = false;
        const int code = entry.left(bar).toInt(&numeric);
        const QString path = entry.mid(bar + 1);
        if (bar <= 0 || !numeric || !FindPanelType(code) || path.isEmpty())
            continue;
        files.append({path, code});
        if (files.size() == kRecentFileCount)
            break;
    }
    return files;
}

void AddRecentFile(const QString& path, int panelTypeCode) {
    if (path.isEmpty() || !FindPanelType(panelTypeCode))
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList entries{EntryOf({absolute, panelTypeCode})};
    // With eight files stored, a new one is followed by the first seven others, so the oldest
    // falls out.
    for (const TRecentFile& file : RecentFiles())
        if (file.path != absolute && entries.size() < kRecentFileCount)
            entries << EntryOf(file);
    StoreRecentFileEntries(entries);
}

QString RecentFileCaption(const TRecentFile& file) {
    const auto info = FindPanelType(file.panelTypeCode);
    return QStringLiteral("%1 (%2)").arg(QFileInfo(file.path).fileName(),
                                         info ? QString::fromUtf8(info->caption) : QString());
}

TRecentFilesMenu::TRecentFilesMenu(QMenu* menu, std::function<void(const TRecentFile&)> open)
    : QObject(menu), menu_(menu), open_(std::move(open)) {
    connect(menu_, &QMenu::aboutToShow, this, &TRecentFilesMenu::Rebuild);
    // Sets the enabled state before the first showing: a disabled submenu can't be opened to
    // refresh itself.
    Rebuild();
}

void TRecentFilesMenu::Rebuild() {
    menu_->clear();
    const QList<TRecentFile> files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const TRecentFile file = files.at(i);
        // Digits as mnemonics: a name's own ampersands are shown, not taken as markers.
        QString caption = RecentFileCaption(file);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption));
        action->setObjectName(QStringLiteral("mnuRecentFile%1").arg(i + 1));
        action->setToolTip(QDir::toNativeSeparators(file.path));
        action->setStatusTip(QDir::toNativeSeparators(file.path));
        connect(action, &QAction::triggered, this, [this, file] { open_(file); });
    }
    menu_->menuAction()->setEnabled(!files.isEmpty());
}

} // namespace zorkan

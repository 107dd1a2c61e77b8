#pragma once
// What a programming window needs from the main window. The main window owns the
// record for the length of one command; windows edit it in place.

#include "core/uPanelTypes.h"
#include "editors/common/uEditGuard.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace zorkan {

// What the main window did with the record after a command succeeded (it records a
// version of the current site): a note for the window's status line, empty when it did
// nothing; failed when the record should have been kept and was not.
struct TRecordNote {
    QString text;
    bool failed = false;
};

enum class TRecordEvent { Written, Saved };

// Whose configuration a printed report shows: the current site and the site's version
// the record is; empty fields when there is none.
struct TReportSubject {
    QString siteName;
    QString siteAddress;
    QString siteContact;
    QString siteNotes;
    int versionNumber = 0; // 0: the record is no recorded version
    QDateTime versionWhen;
};

// "Печать…": shows the record (the window's, once the page on screen is stored) as a
// report over the window, with the configuration file's name (empty when it came from the
// panel) and the host's site and version.
using TPrintRoutine =
    std::function<void(QWidget& window, int panelTypeCode, TConstRecordSpan record,
                       const QString& fileName, const TReportSubject& subject)>;

class IProgramHost {
public:
    virtual ~IProgramHost() = default;

    // The record of the window's panel type (size fixed for the command).
    virtual TRecordSpan Record() = 0;
    // PanelTypeCode of the entry selected in the main window's list, -1 for none.
    virtual int SelectedPanelTypeCode() const = 0;
    virtual int FileTypeCode() const = 0;
    virtual void SetFileTypeCode(int code) = 0;
    virtual void SetKeyCheckTimerEnabled(bool on) = 0;
    virtual bool KeyCheckTimerEnabled() const = 0;
    // Writes the whole record to the panel with progress and messages.
    virtual bool WriteConfiguration() = 0;
    // The configuration file the record came from; empty after a read from the panel.
    virtual QString ConfigFilePath() const { return {}; }
    // What the command that opened the window did, for the window's status line (the
    // time is added); empty when the opening note says it all.
    virtual QString OpeningText() const {
        const QString path = ConfigFilePath();
        return path.isEmpty() ? QStringLiteral("Конфигурация считана из прибора")
                              : QStringLiteral("Загружено из %1").arg(QFileInfo(path).fileName());
    }
    // Why the window cannot know what the panel holds when it opens ("конфигурация
    // открыта из файла \"a.dat\""); empty when the record was read from the panel.
    virtual QString PanelUnknownAtOpening() const {
        const QString path = ConfigFilePath();
        return path.isEmpty() ? QString()
                              : QStringLiteral("конфигурация открыта из файла \"%1\"")
                                    .arg(QFileInfo(path).fileName());
    }
    // Reads the panel into a record of its own, the window's record untouched, with
    // progress and the read's failure message; nothing when the read failed.
    virtual std::optional<std::vector<std::uint8_t>> ReadPanel() { return std::nullopt; }
    // The window saved the record to a configuration file or loaded one.
    virtual void ConfigFileUsed(const QString& /*path*/) {}
    // Before a read, write or save that records a version: false when the user stops it
    // (the current site was recorded with another panel type and the answer was
    // "Отмена").
    virtual bool ConfirmSiteType(QWidget* /*parent*/) { return true; }
    // A write to the panel or a save to a file succeeded.
    virtual TRecordNote RecordDone(TRecordEvent) { return {}; }
    // The note of the command that opened the window (a read recorded as a version).
    virtual TRecordNote OpeningNote() const { return {}; }
    // The site and version for the title of a printed report.
    virtual TReportSubject ReportSubject() const { return {}; }
    // The configuration in words, which the window reaches only through its host: how its
    // questions on close and before a write list the changes, and what "Печать…" shows. A
    // host without them gives windows that ask nothing and print nothing.
    virtual TChangeLister ChangeLister() const { return {}; }
    virtual TPrintRoutine PrintRoutine() const { return {}; }
};

} // namespace zorkan

#pragma once
// The main window's side of the site register: the register, opened on first use, the
// current site, and the versions that reads, writes and saves record into it.

#include "core/uPanelTypes.h"
#include "editors/common/uProgramHost.h"
#include "sites/uSiteRegister.h"

#include <optional>

class QWidget;

namespace zorkan {

class TSiteRecorder {
public:
    // Opens the register unless it is open; when it cannot be opened, shows
    // "База объектов недоступна: <reason>" and returns false.
    bool EnsureOpen(QWidget* parent);
    TSiteRegister& Register() { return register_; }

    const std::optional<TSite>& Current() const { return current_; }
    void SetCurrent(std::optional<TSite> site) { current_ = std::move(site); }

    // The record as a version of the current site; an empty note with no current site.
    TRecordNote Record(int panelTypeCode, TConstRecordSpan record, TVersionSource source);

    // The version the record in hand is (the last recorded or opened one; without its
    // bytes), for a report's title; cleared when the record is let go.
    const std::optional<TSiteVersion>& LastVersion() const { return lastVersion_; }
    void SetLastVersion(std::optional<TSiteVersion> version);
    // The current site and the last version for a report's title.
    TReportSubject ReportSubject() const;

private:
    TSiteRegister register_;
    std::optional<TSite> current_;
    std::optional<TSiteVersion> lastVersion_;
};

} // namespace zorkan

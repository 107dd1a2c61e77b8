#pragma once
// A record of any panel type in words: its programming window is built hidden on a copy
// of the record (no host, no port, never on a screen) and read page by page.

#include "core/uPanelTypes.h"
#include "editors/common/uDescription.h"
#include "editors/common/uProgramHost.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace zorkan {

// A host for a window that edits its own copy of a record: nothing reaches a panel or a
// file. filePath is only what the window names as its file.
class TRecordCopyHost : public IProgramHost {
public:
    TRecordCopyHost(int code, TConstRecordSpan record, QString filePath = {})
        : code_(code), record_(record.begin(), record.end()), filePath_(std::move(filePath)) {}
    TRecordSpan Record() override { return record_; }
    int SelectedPanelTypeCode() const override { return code_; }
    int FileTypeCode() const override { return code_; }
    void SetFileTypeCode(int) override {}
    void SetKeyCheckTimerEnabled(bool) override {}
    bool KeyCheckTimerEnabled() const override { return false; }
    bool WriteConfiguration() override { return false; }
    QString ConfigFilePath() const override { return filePath_; }
    TChangeLister ChangeLister() const override;
    TPrintRoutine PrintRoutine() const override;

private:
    int code_;
    std::vector<std::uint8_t> record_;
    QString filePath_;
};

// The rows of the record as the type's window shows them; empty for a type without a
// window. The record is not touched. Works in a running QApplication on any platform.
TDescription DescribeRecord(int panelTypeCode, TConstRecordSpan record);

// The rows of a new record of the type (as "Очис&тить" would set every page).
TDescription DescribeNewRecord(int panelTypeCode);

// Only the rows of `rows` that differ from a new record of the type.
TDescription ChangedRows(int panelTypeCode, const TDescription& rows);

// The windows' questions: the lines in which two records of a type differ in words, read
// from copies of the records (the shown window is never read).
TChangeLister DescriptionChangeLister();

} // namespace zorkan

#pragma once
// A stand-in for the main window in tests of the window frame: owns a zero-filled record
// of the given type and counts the calls a window makes. It has no description, so its
// windows ask no question and print nothing (uTestHost.h has the one that describes).

#include "editors/common/uProgramHost.h"

#include <functional>
#include <vector>

namespace zorkan::test {

class TPlainTestHost : public IProgramHost {
public:
    explicit TPlainTestHost(int panelTypeCode)
        : code(panelTypeCode), fileTypeCode(panelTypeCode),
          record(static_cast<std::size_t>(RecordSizeOf(panelTypeCode)), 0) {}

    TRecordSpan Record() override { return record; }
    int SelectedPanelTypeCode() const override { return code; }
    int FileTypeCode() const override { return fileTypeCode; }
    void SetFileTypeCode(int value) override { fileTypeCode = value; }
    void SetKeyCheckTimerEnabled(bool on) override { timerEnabled = on; }
    bool KeyCheckTimerEnabled() const override { return timerEnabled; }
    bool WriteConfiguration() override {
        ++writeCalls;
        writtenRecords.push_back(record);
        return onWrite ? onWrite() : true;
    }
    TReportSubject ReportSubject() const override { return subject; }

    int code;
    int fileTypeCode;
    std::vector<std::uint8_t> record;
    bool timerEnabled = false;
    int writeCalls = 0;
    std::vector<std::vector<std::uint8_t>> writtenRecords;
    std::function<bool()> onWrite;
    TReportSubject subject;
};

} // namespace zorkan::test

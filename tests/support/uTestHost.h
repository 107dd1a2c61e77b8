#pragma once
// A stand-in for the main window in tests of the programming windows: as the main window,
// it lets the windows' questions and "Печать…" reach the description.

#include "editors/describe/uConfigReport.h"
#include "editors/describe/uDescribeRecord.h"
#include "uPlainTestHost.h"

namespace zorkan::test {

class TTestHost : public TPlainTestHost {
public:
    using TPlainTestHost::TPlainTestHost;
    TChangeLister ChangeLister() const override { return DescriptionChangeLister(); }
    TPrintRoutine PrintRoutine() const override { return ReportPrintRoutine(); }
};

} // namespace zorkan::test

#pragma once
// Creates the programming window of a panel type.

#include <memory>
#include <span>

class QWidget;

namespace zorkan {

class IProgramHost;
class TProgramFrame;

using TMakeProgramWindow = std::unique_ptr<TProgramFrame> (*)(IProgramHost& host, QWidget* parent);

// The window registered for a panel type; a test holds the registrations against the
// panel types' descriptors, one each.
struct TProgramWindowEntry {
    int panelTypeCode;
    TMakeProgramWindow make;
};
std::span<const TProgramWindowEntry> ProgramWindows();

// nullptr when the type has no window.
std::unique_ptr<TProgramFrame> CreateProgramWindow(int panelTypeCode, IProgramHost& host,
                                                   QWidget* parent);

} // namespace zorkan

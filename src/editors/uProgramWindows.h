#pragma once
// Creates the programming window of a panel type.

#include <memory>
#include <span>

class QWidget;

namespace zorkan {

class IProgramHost;
class TProgramFrame;

using TMakeProgramWindow = std::unique_ptr<TProgramFrame> (*)(IProgramHost& host, QWidget* parent);

// The window registered for a panel type and the page of the user's guide that tells it;
// a test holds the registrations against the panel types' descriptors, one each.
struct TProgramWindowEntry {
    int panelTypeCode;
    TMakeProgramWindow make;
    const char* guidePage; // file name in docs/guide
};
std::span<const TProgramWindowEntry> ProgramWindows();
// nullptr when the type has no window.
const TProgramWindowEntry* FindProgramWindow(int panelTypeCode);

// nullptr when the type has no window.
std::unique_ptr<TProgramFrame> CreateProgramWindow(int panelTypeCode, IProgramHost& host,
                                                   QWidget* parent);

} // namespace zorkan

#pragma once
// Creates the programming window of a panel type.

#include <memory>

class QWidget;

namespace zorkan {

class IProgramHost;
class TProgramFrame;

// nullptr when the type has no window.
std::unique_ptr<TProgramFrame> CreateProgramWindow(int panelTypeCode, IProgramHost& host,
                                                   QWidget* parent);

} // namespace zorkan

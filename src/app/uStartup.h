#pragma once
// The start-up sequence after the single-instance check.

#include <QString>
#include <functional>

namespace zorkan {

// Name of the single-instance hold.
QString InstanceName();

// Sets the application title, creates the windows, opens the stored port, probes the
// adapter and runs the main window until it closes. When the port cannot be opened
// or configured the port failure window is shown instead and the main window never
// appears. Needs a QApplication; returns the exit code.
// sideWork is start-up work the first window need not wait for: it runs once the main
// window has been painted, or before the port failure window shows.
int RunStartup(const std::function<void()>& sideWork = {});

// Brings the window the user works in to the front, un-minimised: the open modal window
// (programming window, port failure window, a message) or else the main window.
void RaiseProgramWindow();

} // namespace zorkan

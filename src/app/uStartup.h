#pragma once
// The start-up sequence after the single-instance check.

#include <QString>
#include <QStringList>
#include <functional>

namespace zorkan {

class TSingleInstance;

// Name of the single-instance hold.
QString InstanceName();

enum class TInstanceStart {
    Run,     // this process holds the instance
    Raised,  // a running instance took the request to come to the front
    Blocked, // another process holds the lock and no instance answered
};

// Asks a running instance first, so that one that answers is raised whatever became of
// its lock file; else takes the instance. When another process holds the lock, asks
// again for up to waitMs: a starting instance sets up its socket with its first window.
// Needs no application object (not for Windows: there the lock decides, then the ask).
TInstanceStart StartInstance(TSingleInstance& instance, int waitMs = 5000);
// The warning of a Blocked start, naming the lock file. Needs a QApplication.
void ShowInstanceBlocked(const QString& lockFile);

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

// A configuration file to open once the main window shows (the program's argument).
void SetStartupFile(const QString& path);
// A file a second start passed on: raises the program's window and opens the file there
// when no other window is open in front of the main window, else says why not.
void OpenFileInProgramWindow(const QString& path);
// The file among the program's arguments: the first that is no option; empty if none.
QString FileArgument(const QStringList& arguments);

} // namespace zorkan

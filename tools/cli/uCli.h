#pragma once
// zorkan-cli: reads a panel into a configuration file, writes a file into a panel,
// compares the two, and dumps or compares files, on the configurator's own link,
// storage and record code. Exit status: 0 success, 1 a difference, 2 a usage error,
// 3 a link or file failure (the system's own failure text on stderr).

#include <QString>
#include <QStringList>

class QTextStream;

namespace zorkan {

enum TCliExit : int { kCliOk = 0, kCliDiffers = 1, kCliUsage = 2, kCliFailure = 3 };

struct TCliSettings {
    bool progress = false; // block progress on stderr (when it is a terminal)
    QString reportTool;    // executable that renders reports (it needs the widgets)
};

// arguments without the program name.
int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err,
           const TCliSettings& settings);

// The --help text of a command ("report", ...), the general help for an unknown one.
QString CommandHelpText(const QString& command);

// Command-line name of a panel type ("lasta", "sorma-keyboard", ...) and back.
int PanelTypeOfName(const QString& name); // -1 when unknown
QString NameOfPanelType(int panelTypeCode);

} // namespace zorkan

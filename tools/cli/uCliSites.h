#pragma once
// zorkan-cli's site commands: sites, history, export, import, and --site on read and
// write, on the configurator's site register.

#include "sites/uSiteRegister.h"
#include "uCli.h"

#include <QStringList>
#include <functional>
#include <optional>

class QTextStream;

namespace zorkan {

// The exit status when the command is one of the site commands or carries --site;
// nothing for the other commands. run runs a command line without --site.
using TCliRun = std::function<int(const QStringList& arguments)>;
std::optional<int> RunSiteCommand(const QString& command, const QStringList& arguments,
                                  QTextStream& out, QTextStream& err, const TCliRun& run);

// The usage error of an output that must not be written: the register's own file (or
// its -wal, -shm) and anything that is no regular file. Nothing when path may be written.
std::optional<int> RefuseOutput(const QString& command, const QString& path, QTextStream& err);

// A version of a site (the newest for number 0) with its record, or the reason on err
// (register unavailable, no such site or version, a damaged version).
struct TSiteVersionOf {
    TSite site;
    TSiteVersion version;
};
std::optional<TSiteVersionOf> LoadSiteVersion(const QString& siteName, int number,
                                              QTextStream& err);

// The number of --version N (1, 2, ...); nothing for another text.
std::optional<int> VersionNumberOf(const QString& text);

// The lines of the site commands in the general help.
QString SiteCommandsHelp();

} // namespace zorkan

#pragma once
// The commands of zorkan-cli that need the programming windows (run in
// zorkan-cli-report, so that the rest of the tool needs no widgets): the report as an A4
// document, and a file's or two files' description in words.

#include <QString>

class QTextStream;

namespace zorkan {

struct TReportRequest {
    QString configPath;    // the configuration file; empty for a site's version
    QString siteName;      // the site whose version is reported
    int versionNumber = 0; // 0: the site's newest version
    QString pdfPath;
    bool changedOnly = false; // the rows that differ from a new record of the type
    QString note;             // the sign-off block's note
};

// 0 on success, 3 when the file, the site's version or the PDF fails (the reason on
// err; an old file at pdfPath is left as it was).
int WriteConfigurationReport(const TReportRequest& request, QTextStream& err);

// Every row of the file's description, "page › item › group › setting: value".
int DumpDescription(const QString& configPath, QTextStream& out, QTextStream& err);

// One line per row in which b differs from a ("path: a → b"); 0 when none differs, 1
// when one does, 3 when a file fails. The files are of one panel type.
int DiffFileDescriptions(const QString& pathA, const QString& pathB, QTextStream& out,
                         QTextStream& err);

} // namespace zorkan

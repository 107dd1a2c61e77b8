#pragma once
// The configuration report: every page of the panel type's programming window, filled
// from a configuration file as the window shows it, rendered into a PDF, one page per
// tab, headed with the panel type, the file name and the date.

#include <QString>

class QTextStream;

namespace zorkan {

// 0 on success, 3 when the file or the PDF fails (texts on err); needs a QApplication.
int WriteConfigurationReport(const QString& configPath, const QString& pdfPath, QTextStream& err);

} // namespace zorkan

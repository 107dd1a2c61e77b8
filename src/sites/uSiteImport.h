#pragma once
// A folder of configuration files recorded as versions, one file each.

#include <QString>
#include <vector>

namespace zorkan {

class TSiteRegister;

struct TImportedFile {
    QString fileName;
    QString siteName;
    int number = 0; // the version recorded; 0 when the file was not recorded
    QString error;  // why not: the system's load failure text and the reason
};

// Every *.dat file of the folder, in name order, as a version "импортирована из файла" of
// the site siteName, or of the site named by the file's name when siteName is empty; a
// site that is not there yet is created with the file's panel type.
std::vector<TImportedFile> ImportConfigFolder(TSiteRegister& sites, const QString& folder,
                                              const QString& siteName = {});

} // namespace zorkan

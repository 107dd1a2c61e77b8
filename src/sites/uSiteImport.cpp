/*
 * Loads the *.dat files of one folder and records each as a new version in the site register, with
 * one result entry per file. A failed load or a refused write leaves its text in that entry and
 * the loop goes on to the next file. There is no transaction around the folder: what was recorded
 * before a failure stays recorded.
 */
#include "sites/uSiteImport.h"

#include "sites/uSiteRegister.h"
#include "storage/uConfigStore.h"

#include <QDir>
#include <QFileInfo>

namespace zorkan {

std::vector<TImportedFile> ImportConfigFolder(TSiteRegister& sites, const QString& folder,
                                              const QString& siteName) {
    std::vector<TImportedFile> results;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.dat")}, QDir::Files,
                                                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
        TImportedFile& result = results.emplace_back();
        result.fileName = info.fileName();
        // completeBaseName cuts just the last suffix: "north.v2.dat" goes to the site "north.v2".
        result.siteName = siteName.isEmpty() ? info.completeBaseName() : siteName;
        // The whole record of a known panel type; a short file is refused, not padded.
        const TConfigLoad file = LoadConfigFile(info.filePath());
        if (file.status != TConfigLoadStatus::Loaded) {
            result.error = QStringLiteral("Ошибка в процессе загрузки файла конфигурации.");
            continue;
        }
        const int code = file.typeCode;
        std::optional<TSite> site = sites.SiteByName(result.siteName);
        if (!site) {
            TSite created;
            created.name = result.siteName;
            created.panelType = code;
            // When AddSite refuses, site stays empty, AddVersion is skipped and the register's
            // ErrorText still holds AddSite's reason for the message below.
            if (const auto id = sites.AddSite(created))
                site = sites.SiteById(*id);
        }
        const std::optional<TSiteVersion> version =
            site ? sites.AddVersion(site->id, code, file.image.record, TVersionSource::Imported,
                                    result.fileName)
                 : std::nullopt;
        if (version)
            result.number = version->number;
        else
            result.error = QStringLiteral("не записано в объект \"%1\": %2")
                               .arg(result.siteName, sites.ErrorText());
    }
    return results;
}

} // namespace zorkan

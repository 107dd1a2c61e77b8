#include "sites/uSiteImport.h"

#include "sites/uSiteRegister.h"
#include "storage/files/uConfigStore.h"

#include <QDir>
#include <QFileInfo>

namespace zorkan {

namespace {

// The file's name without its extension; a character no site name may hold (a line
// break, a tab) stands as U+FFFD, as the bytes of a name that is no valid text do.
QString SiteNameOfFile(const QString& fileName) {
    QString name = QFileInfo(fileName).completeBaseName();
    for (QChar& c : name)
        if (HasControlCharacter(QString(c)))
            c = QChar::ReplacementCharacter;
    return name;
}

} // namespace

std::vector<TImportedFile> ImportConfigFolder(TSiteRegister& sites, const QString& folder,
                                              const QString& siteName) {
    std::vector<TImportedFile> results;
    for (const TFolderFile& entry : ListFolderFiles(folder, QStringLiteral(".dat"))) {
        TImportedFile& result = results.emplace_back();
        result.fileName = entry.name;
        result.siteName = siteName.isEmpty() ? SiteNameOfFile(entry.name) : siteName;
        // The whole record of a known panel type; a short file is refused, not padded.
        const TConfigLoad file = LoadConfigFile(entry);
        if (file.status != TConfigLoadStatus::Loaded) {
            result.error = QStringLiteral("Ошибка в процессе загрузки файла конфигурации.");
            continue;
        }
        const int code = file.typeCode;
        std::optional<TSite> site = sites.SiteByName(result.siteName);
        if (!site && !sites.Failed()) {
            TSite created;
            created.name = result.siteName;
            created.panelType = code;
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

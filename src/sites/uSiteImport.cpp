#include "sites/uSiteImport.h"

#include "core/uConfigFile.h"
#include "core/uPanelTypes.h"
#include "platform/uFileIO.h"
#include "sites/uSiteRegister.h"

#include <QDir>
#include <QFileInfo>

namespace zorkan {

namespace {

struct TFileRecord {
    int code = -1;
    QByteArray record;
    QString error;
};

// The whole record of a known panel type; a short file is refused, not padded.
TFileRecord LoadWholeRecord(const QString& path) {
    TFileRecord result;
    const std::optional<QByteArray> data = ReadFileStart(path, 1 + kEightLoopRecordSize);
    const auto info = data && !data->isEmpty()
                          ? FindPanelType(static_cast<std::uint8_t>(data->at(0)))
                          : std::nullopt;
    const TConfigFileImage image =
        info ? ParseConfigFile(*data, info->recordSize) : TConfigFileImage{};
    if (!info || !image.complete) {
        result.error = QStringLiteral("Ошибка в процессе загрузки файла конфигурации.");
        return result;
    }
    result.code = info->code;
    result.record = image.record;
    return result;
}

} // namespace

std::vector<TImportedFile> ImportConfigFolder(TSiteRegister& sites, const QString& folder,
                                              const QString& siteName) {
    std::vector<TImportedFile> results;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.dat")}, QDir::Files,
                                                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
        TImportedFile& result = results.emplace_back();
        result.fileName = info.fileName();
        result.siteName = siteName.isEmpty() ? info.completeBaseName() : siteName;
        const TFileRecord file = LoadWholeRecord(info.filePath());
        if (!file.error.isEmpty()) {
            result.error = file.error;
            continue;
        }
        std::optional<TSite> site = sites.SiteByName(result.siteName);
        if (!site) {
            TSite created;
            created.name = result.siteName;
            created.panelType = file.code;
            if (const auto id = sites.AddSite(created))
                site = sites.SiteById(*id);
        }
        const std::optional<TSiteVersion> version =
            site ? sites.AddVersion(site->id, file.code, file.record, TVersionSource::Imported,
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

/*
 * Loads a configuration file through the storage code and turns the outcome into either a whole
 * record sized for its panel type or an explained failure on err with an empty result.
 */
#include "uCliFile.h"

#include "storage/uConfigStore.h"

#include <QTextStream>

namespace zorkan {

std::optional<TLoadedFile> LoadConfigFile(const QString& path, QTextStream& err) {
    const auto fail = [&](const QString& detail) -> std::optional<TLoadedFile> {
        err << QStringLiteral("Ошибка в процессе загрузки файла конфигурации.") << '\n'
            << path << ": " << detail << '\n';
        return std::nullopt;
    };
    // The one-argument overload from storage does the reading and answers with a status; the
    // switch below supplies the wording.
    const TConfigLoad load = zorkan::LoadConfigFile(path);
    switch (load.status) {
    case TConfigLoadStatus::Loaded:
        break;
    case TConfigLoadStatus::Empty:
        return fail(QStringLiteral("the file is empty"));
    case TConfigLoadStatus::UnknownType:
        return fail(QStringLiteral("no panel type has the type byte %1").arg(load.typeCode));
    case TConfigLoadStatus::Short:
        // A short file is refused rather than padded: a panel must not get a guessed tail.
        return fail(QStringLiteral("the file holds %1 of the %2 record bytes")
                        .arg(load.image.RecordBytesPresent())
                        .arg(load.recordSize));
    default:
        return fail(QStringLiteral("cannot be read"));
    }
    const auto info = FindPanelType(load.typeCode);
    TLoadedFile file;
    file.code = info->code;
    file.kind = info->record;
    // The buffer takes the type's full record size first, because the image is copied into a
    // record that already exists.
    file.record.assign(static_cast<std::size_t>(info->recordSize), 0);
    load.image.CopyInto(file.record);
    return file;
}

} // namespace zorkan

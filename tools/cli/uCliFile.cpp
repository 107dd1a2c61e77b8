/*
 * Turns a configuration file into the full record of its panel type, or prints the refusal and its
 * reason to err and gives nothing.
 */
#include "uCliFile.h"

#include "storage/files/uConfigStore.h"

#include <QTextStream>

namespace zorkan {

std::optional<TLoadedFile> LoadConfigFile(const QString& path, QTextStream& err) {
    const auto fail = [&](const QString& detail) -> std::optional<TLoadedFile> {
        err << QStringLiteral("Ошибка в процессе загрузки файла конфигурации.") << '\n'
            << path << ": " << detail << '\n';
        return std::nullopt;
    };
    // This is the storage overload; it answers with a status, which the switch turns into text for
    // each case but Loaded.
    const TConfigLoad load = zorkan::LoadConfigFile(path);
    switch (load.status) {
    case TConfigLoadStatus::Loaded:
        break;
    case TConfigLoadStatus::Empty:
        return fail(QStringLiteral("файл пуст"));
    case TConfigLoadStatus::UnknownType:
        return fail(QStringLiteral("байт типа %1 не принадлежит ни одному типу прибора")
                        .arg(load.typeCode));
    case TConfigLoadStatus::Short:
        // A short file is refused rather than padded: a panel must not get a guessed tail.
        return fail(QStringLiteral("в файле %1 из %2 байт записи")
                        .arg(load.image.RecordBytesPresent())
                        .arg(load.recordSize));
    default:
        return fail(QStringLiteral("файл не удаётся прочитать"));
    }
    const auto info = FindPanelType(load.typeCode);
    TLoadedFile file;
    file.code = info->code;
    file.kind = info->record;
    // The size comes from the panel type and not from the file. Short files have left above, so
    // the copy has a whole record to put in.
    file.record.assign(static_cast<std::size_t>(info->recordSize), 0);
    load.image.CopyInto(file.record);
    return file;
}

} // namespace zorkan

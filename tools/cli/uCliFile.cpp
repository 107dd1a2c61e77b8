#include "uCliFile.h"

#include "core/uConfigFile.h"
#include "platform/uFileIO.h"

#include <QTextStream>

namespace zorkan {

std::optional<TLoadedFile> LoadConfigFile(const QString& path, QTextStream& err) {
    const std::optional<QByteArray> data = ReadFileStart(path, 1 + kEightLoopRecordSize);
    const auto fail = [&](const QString& detail) -> std::optional<TLoadedFile> {
        err << QStringLiteral("Ошибка в процессе загрузки файла конфигурации.") << '\n'
            << path << ": " << detail << '\n';
        return std::nullopt;
    };
    if (!data)
        return fail(QStringLiteral("cannot be read"));
    if (data->isEmpty())
        return fail(QStringLiteral("the file is empty"));
    const auto typeByte = static_cast<std::uint8_t>(data->at(0));
    const auto info = FindPanelType(typeByte);
    if (!info)
        return fail(QStringLiteral("no panel type has the type byte %1").arg(typeByte));
    const TConfigFileImage image = ParseConfigFile(*data, info->recordSize);
    // A short file is refused rather than padded: a panel must not get a guessed tail.
    if (!image.complete)
        return fail(QStringLiteral("the file holds %1 of the %2 record bytes")
                        .arg(image.RecordBytesPresent())
                        .arg(info->recordSize));
    TLoadedFile file;
    file.code = info->code;
    file.kind = info->record;
    file.record.assign(static_cast<std::size_t>(info->recordSize), 0);
    image.CopyInto(file.record);
    return file;
}

} // namespace zorkan

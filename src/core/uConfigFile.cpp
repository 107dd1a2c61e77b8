#include "core/uConfigFile.h"

#include <algorithm>

namespace zorkan {

void TConfigFileImage::CopyInto(TRecordSpan target) const {
    // The smaller size bounds the copy, so neither buffer is overrun when they differ.
    const auto count = std::min(target.size(), static_cast<std::size_t>(record.size()));
    std::copy_n(reinterpret_cast<const std::uint8_t*>(record.constData()), count, target.begin());
}

QByteArray BuildConfigFile(int typeCode, TConstRecordSpan record) {
    QByteArray data;
    data.reserve(static_cast<qsizetype>(record.size()) + 1);
    data.append(static_cast<char>(FileTypeByteOf(typeCode)));
    data.append(reinterpret_cast<const char*>(record.data()),
                static_cast<qsizetype>(record.size()));
    return data;
}

TConfigFileImage ParseConfigFile(const QByteArray& data, int recordSize) {
    TConfigFileImage image;
    if (data.isEmpty())
        return image;
    // The byte is unsigned on disk; char may be signed here.
    image.typeCode = PanelTypeOfFileByte(static_cast<std::uint8_t>(data.at(0)));
    const qsizetype wanted = std::max(recordSize, 0);
    const qsizetype present = std::min(data.size() - 1, wanted);
    image.record = data.mid(1, present);
    image.complete = present == wanted;
    return image;
}

QString ForeignTypeText(int typeCode) {
    if (const auto info = FindPanelType(typeCode))
        return QStringLiteral("Файл содержит конфигурацию \"%1\".")
            .arg(QString::fromUtf8(info->caption));
    return QStringLiteral("Файл содержит конфигурацию неизвестного типа прибора (код %1).")
        .arg(typeCode);
}

QString ShortFileText(int bytesPresent, int recordSize) {
    return QStringLiteral("Файл содержит %1 из %2 байт конфигурации.")
        .arg(bytesPresent)
        .arg(recordSize);
}

} // namespace zorkan

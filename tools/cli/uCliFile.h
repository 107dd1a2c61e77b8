#pragma once
// Configuration files as the command-line tools take them: the whole record of a known
// panel type, or the system's load failure text.

#include "core/uPanelTypes.h"

#include <QString>
#include <optional>
#include <vector>

class QTextStream;

namespace zorkan {

struct TLoadedFile {
    int code = -1;
    TRecordKind kind = TRecordKind::Lasta;
    std::vector<std::uint8_t> record;
};

// Writes "Ошибка в процессе загрузки файла конфигурации." and the reason to err when the
// file cannot be read, names no panel type, or holds less than the whole record.
std::optional<TLoadedFile> LoadConfigFile(const QString& path, QTextStream& err);

} // namespace zorkan

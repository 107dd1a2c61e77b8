#include "storage/commands/uFileCommands.h"

#include "core/uKeyCodes.h"
#include "platform/system/uFileIO.h"
#include "platform/widgets/uMessages.h"
#include "storage/files/uConfigStore.h"

#include <QDir>

namespace zorkan {

namespace {

// informative: why, under the system's text.
void ShowError(const QString& text, QWidget* parent, const QString& informative = {}) {
    TMessage message = MessageOf(text, QStringLiteral("Ошибка"), TMsgIcon::Error);
    message.informative = informative;
    AskMessage(message, parent);
}

// A file that cannot even be opened gets the general error report with the system's reason.
void ShowCannotOpen(const QString& path, const QString& reason, QWidget* parent) {
    ShowError(QStringLiteral("Не удается открыть файл \"%1\".\n%2")
                  .arg(QDir::toNativeSeparators(path), reason),
              parent);
}

} // namespace

bool LoadConfigIntoRecord(const QString& path, int selectedTypeCode, TRecordSpan record,
                          QWidget* parent) {
    const TConfigLoad load = LoadConfigFile(path, selectedTypeCode);
    switch (load.status) {
    case TConfigLoadStatus::Loaded:
        load.image.CopyInto(record);
        return true;
    case TConfigLoadStatus::CannotOpen:
        ShowCannotOpen(path, load.error, parent);
        return false;
    case TConfigLoadStatus::OtherType:
    case TConfigLoadStatus::UnknownType:
        ShowError(QStringLiteral("Файл конфигурации не соответствует выбранному типу прибора."),
                  parent, ForeignTypeText(load.typeCode));
        return false;
    case TConfigLoadStatus::Short:
        // A file too short for the record is a failed read: its missing bytes are unknown.
        ShowError(QStringLiteral("Ошибка в процессе загрузки файла конфигурации."), parent,
                  ShortFileText(load.image.RecordBytesPresent(), load.recordSize));
        return false;
    default:
        ShowError(QStringLiteral("Ошибка в процессе загрузки файла конфигурации."), parent);
        return false;
    }
}

std::optional<QByteArray> LoadKeyListFile(const QString& path, QWidget* parent) {
    TFileRead read = ReadRegularFile(path, kKeyListFileSize);
    if (read.status == TFileReadStatus::CannotOpen) {
        ShowCannotOpen(path, read.error, parent);
        return std::nullopt;
    }
    // A short file would leave slots undefined: refuse it rather than guess.
    if (read.status != TFileReadStatus::Read || read.data.size() < kKeyListFileSize) {
        ShowError(QStringLiteral("Ошибка в процессе загрузки файла списка ключей."), parent);
        return std::nullopt;
    }
    return read.data.left(kKeyListFileSize);
}

} // namespace zorkan

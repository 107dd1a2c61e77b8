#include "storage/commands/uOpenCommand.h"

#include "core/uDefaultRecords.h"
#include "core/uPanelTypes.h"
#include "core/uRecordRelease.h"
#include "platform/system/uSettings.h"
#include "platform/widgets/uFileDialogs.h"
#include "platform/widgets/uMessages.h"
#include "storage/files/uConfigStore.h"

#include <QFileInfo>
#include <new>

namespace zorkan {

namespace {

void ShowError(const QString& text, const QString& informative = {}) {
    TMessage message = MessageOf(text, QStringLiteral("Ошибка"), TMsgIcon::Error);
    message.informative = informative;
    AskMessage(message);
}

// A mistyped name must not turn into a new configuration behind the user's back.
bool ConfirmNewFile(const QString& path, int selectedCode) {
    const auto info = FindPanelType(selectedCode);
    TMessage question = MessageOf(
        QStringLiteral("Файл \"%1\" не найден. Создать новую конфигурацию \"%2\"?")
            .arg(QFileInfo(path).fileName(), info ? QString::fromUtf8(info->caption) : QString()),
        QStringLiteral("Подтверждение"), TMsgIcon::Question);
    question.buttons = {QStringLiteral("&Создать"), QStringLiteral("&Отмена")};
    question.defaultButton = 1;
    question.escapeButton = 1;
    return AskMessage(question) == 0;
}

// Reads an existing file into the record; true when it belongs to the selected type.
bool ReadExistingFile(const QString& path, int selectedCode, std::vector<std::uint8_t>& record,
                      int& fileTypeCode) {
    const TConfigLoad load = LoadConfigFile(path, selectedCode);
    // An empty file has no type byte: nothing was loaded.
    if (load.typeCode < 0) {
        ShowError(QStringLiteral("Ошибка в процессе загрузки файла конфигурации."));
        return false;
    }
    fileTypeCode = load.typeCode;
    // A shorter file fills only the leading bytes; the rest keep the defaults.
    load.image.CopyInto(record);
    if (load.status == TConfigLoadStatus::OtherType) {
        ShowError(QStringLiteral("Файл конфигурации не соответствует выбранному типу прибора."),
                  ForeignTypeText(fileTypeCode));
        return false;
    }
    return true;
}

bool CreateNewFile(const QString& path, int selectedCode, const std::vector<std::uint8_t>& record,
                   int& fileTypeCode) {
    fileTypeCode = selectedCode;
    if (!CreateConfigFile(path, selectedCode, record)) {
        ShowError(QStringLiteral("Ошибка в процессе создания файла конфигурации."));
        return false;
    }
    return true;
}

} // namespace

void RunOpenCommand(int selectedPanelTypeCode, std::vector<std::uint8_t>& record, int& fileTypeCode,
                    const std::function<void(const QString& path)>& showWindow,
                    const QString& chosenPath) {
    const int recordSize = RecordSizeOf(selectedPanelTypeCode);
    if (recordSize <= 0)
        return;
    const bool fromDialog = chosenPath.isEmpty();
    QString path = fromDialog ? RunFileDialog(TFileDialogKind::OpenConfig) : chosenPath;
    // "Отмена" on the question about a new file goes back to the dialog with the typed
    // name, so that a typo can be mended.
    while (!path.isEmpty() && !QFileInfo::exists(path) &&
           !ConfirmNewFile(path, selectedPanelTypeCode))
        path = fromDialog ? RunFileDialog(TFileDialogKind::OpenConfig, nullptr, path) : QString();
    if (path.isEmpty())
        return;
    const bool exists = QFileInfo::exists(path);

    TRecordRelease release(record);
    try {
        record.assign(static_cast<std::size_t>(recordSize), 0);
    } catch (const std::bad_alloc&) {
        ShowError(QStringLiteral("Недостаточно памяти."));
        return;
    }
    FillNewRecord(selectedPanelTypeCode, record, PackAccessCode(DefaultAccessCode().toStdString()));

    const bool accepted = exists
                              ? ReadExistingFile(path, selectedPanelTypeCode, record, fileTypeCode)
                              : CreateNewFile(path, selectedPanelTypeCode, record, fileTypeCode);
    if (accepted && showWindow)
        showWindow(path);
}

} // namespace zorkan

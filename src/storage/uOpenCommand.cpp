/*
 * Takes the user from a chosen path to a programming window working on a filled record. The record
 * is sized and given the type's defaults first; then an existing file is laid over it, or a
 * missing one is created from it. The window opens only after that step succeeds, and the record
 * lives only until the command returns.
 */
#include "storage/uOpenCommand.h"

#include "core/uDefaultRecords.h"
#include "core/uPanelTypes.h"
#include "core/uRecordRelease.h"
#include "platform/uFileDialogs.h"
#include "platform/uMessages.h"
#include "platform/uSettings.h"
#include "storage/uConfigStore.h"

#include <QFileInfo>
#include <new>

namespace zorkan {

namespace {

void ShowError(const QString& text) {
    ShowMessageBox(text, QStringLiteral("Ошибка"), TMsgIcon::Error);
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
    // Set before the type check, so the caller learns the file's own type even when the file is
    // refused.
    fileTypeCode = load.typeCode;
    // A shorter file fills only the leading bytes; the rest keep the defaults.
    load.image.CopyInto(record);
    if (load.status == TConfigLoadStatus::OtherType) {
        ShowError(QStringLiteral("Файл конфигурации не соответствует выбранному типу прибора."));
        return false;
    }
    // A Short load also ends here and is accepted, its tail holding the defaults.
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
                    const std::function<void(const QString& path)>& showWindow) {
    const int recordSize = RecordSizeOf(selectedPanelTypeCode);
    // Leaves before the dialog for a type without a record; the cast to size_t below also needs a
    // positive size.
    if (recordSize <= 0)
        return;
    const QString path = RunFileDialog(TFileDialogKind::OpenConfig);
    if (path.isEmpty())
        return;

    // Declared before the allocation so that every later return releases the record, the
    // out-of-memory one included.
    TRecordRelease release(record);
    try {
        record.assign(static_cast<std::size_t>(recordSize), 0);
    } catch (const std::bad_alloc&) {
        ShowError(QStringLiteral("Недостаточно памяти."));
        return;
    }
    // Must precede the file step: a short file relies on these bytes for its tail, and a new file
    // is written from them.
    FillNewRecord(selectedPanelTypeCode, record, PackAccessCode(DefaultAccessCode().toStdString()));

    const bool accepted = QFileInfo::exists(path)
                              ? ReadExistingFile(path, selectedPanelTypeCode, record, fileTypeCode)
                              : CreateNewFile(path, selectedPanelTypeCode, record, fileTypeCode);
    // The release guard is still alive here, so the callback must finish with the record before it
    // returns.
    if (accepted && showWindow)
        showWindow(path);
}

} // namespace zorkan

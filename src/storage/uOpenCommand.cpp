#include "storage/uOpenCommand.h"

#include "core/uConfigFile.h"
#include "core/uDefaultRecords.h"
#include "core/uPanelTypes.h"
#include "platform/uFileDialogs.h"
#include "platform/uFileIO.h"
#include "platform/uMessages.h"
#include "platform/uSettings.h"

#include <QFileInfo>
#include <algorithm>
#include <new>

namespace zorkan {

namespace {

void ShowError(const QString& text) {
    ShowMessageBox(text, QStringLiteral("Ошибка"), TMsgIcon::Error);
}

// Clears and frees the record however the command ends.
class TRecordRelease {
public:
    explicit TRecordRelease(std::vector<std::uint8_t>& record) : record_(record) {}
    ~TRecordRelease() {
        std::fill(record_.begin(), record_.end(), std::uint8_t{0});
        record_.clear();
        record_.shrink_to_fit();
    }
    TRecordRelease(const TRecordRelease&) = delete;
    TRecordRelease& operator=(const TRecordRelease&) = delete;

private:
    std::vector<std::uint8_t>& record_;
};

// Reads an existing file into the record; true when it belongs to the selected type.
bool ReadExistingFile(const QString& path, int selectedCode, std::vector<std::uint8_t>& record,
                      int& fileTypeCode) {
    // Bytes after the record are ignored, so they are not read either.
    const std::optional<QByteArray> data =
        ReadFileStart(path, 1 + static_cast<qint64>(record.size()));
    const TConfigFileImage image =
        data ? ParseConfigFile(*data, static_cast<int>(record.size())) : TConfigFileImage{};
    // An empty file has no type byte: nothing was loaded.
    if (!image.typeCode) {
        ShowError(QStringLiteral("Ошибка в процессе загрузки файла конфигурации."));
        return false;
    }
    fileTypeCode = *image.typeCode;
    // A shorter file fills only the leading bytes; the rest keep the defaults.
    image.CopyInto(record);
    if (fileTypeCode != selectedCode) {
        ShowError(QStringLiteral("Файл конфигурации не соответствует выбранному типу прибора."));
        return false;
    }
    return true;
}

bool CreateNewFile(const QString& path, int selectedCode, const std::vector<std::uint8_t>& record,
                   int& fileTypeCode) {
    fileTypeCode = selectedCode;
    // Only a new regular file at the chosen name; a failure leaves no partial file.
    if (!WriteNewFile(path, BuildConfigFile(selectedCode, record))) {
        ShowError(QStringLiteral("Ошибка в процессе создания файла конфигурации."));
        return false;
    }
    return true;
}

} // namespace

void RunOpenCommand(int selectedPanelTypeCode, std::vector<std::uint8_t>& record, int& fileTypeCode,
                    const std::function<void(const QString& path)>& showWindow) {
    const int recordSize = RecordSizeOf(selectedPanelTypeCode);
    if (recordSize <= 0)
        return;
    const QString path = RunFileDialog(TFileDialogKind::OpenConfig);
    if (path.isEmpty())
        return;

    TRecordRelease release(record);
    try {
        record.assign(static_cast<std::size_t>(recordSize), 0);
    } catch (const std::bad_alloc&) {
        ShowError(QStringLiteral("Недостаточно памяти."));
        return;
    }
    FillNewRecord(selectedPanelTypeCode, record, PackAccessCode(DefaultAccessCode().toStdString()));

    const bool accepted = QFileInfo::exists(path)
                              ? ReadExistingFile(path, selectedPanelTypeCode, record, fileTypeCode)
                              : CreateNewFile(path, selectedPanelTypeCode, record, fileTypeCode);
    if (accepted && showWindow)
        showWindow(path);
}

} // namespace zorkan

#include "app/uSiteRecorder.h"

#include "platform/uMessages.h"

namespace zorkan {

bool TSiteRecorder::EnsureOpen(QWidget* parent) {
    if (register_.IsOpen() || register_.Open())
        return true;
    ShowMessageBox(register_.UnavailableMessage(), QStringLiteral("Ошибка"), TMsgIcon::Error,
                   parent);
    return false;
}

TRecordNote TSiteRecorder::Record(int panelTypeCode, TConstRecordSpan record,
                                  TVersionSource source) {
    if (!current_)
        return {};
    const QByteArray bytes(reinterpret_cast<const char*>(record.data()),
                           static_cast<qsizetype>(record.size()));
    std::optional<TSiteVersion> version;
    if (register_.IsOpen())
        version = register_.AddVersion(current_->id, panelTypeCode, bytes, source);
    // A server that went away in between is asked once more on a new connection.
    if (!version && register_.Open())
        version = register_.AddVersion(current_->id, panelTypeCode, bytes, source);
    SetLastVersion(version);
    if (version)
        return {QStringLiteral("записано в объект \"%1\"").arg(current_->name), false};
    return {QStringLiteral("не записано в объект \"%1\" (%2); сохраните конфигурацию в файл: "
                           "«Сохранить»")
                .arg(current_->name,
                     register_.IsOpen() ? register_.ErrorText() : register_.UnavailableMessage()),
            true};
}

void TSiteRecorder::SetLastVersion(std::optional<TSiteVersion> version) {
    if (version)
        version->record.clear();
    lastVersion_ = std::move(version);
}

TReportSubject TSiteRecorder::ReportSubject() const {
    TReportSubject subject;
    if (!current_)
        return subject;
    subject.siteName = current_->name;
    subject.siteAddress = current_->address;
    subject.siteContact = current_->contact;
    subject.siteNotes = current_->notes;
    if (lastVersion_ && lastVersion_->siteId == current_->id) {
        subject.versionNumber = lastVersion_->number;
        subject.versionWhen = lastVersion_->when;
    }
    return subject;
}

} // namespace zorkan

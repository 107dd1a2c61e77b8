/*
 * Compares the window's record with two copies and puts the questions before a close or a write.
 * Start sets both copies; Kept moves only the one behind the close question, while Written moves
 * both, so after a save the write question still lists what differs from the panel. Both
 * comparisons go through Changes, which asks the lister for words only when the bytes differ.
 */
#include "editors/common/uEditGuard.h"

#include "platform/uMessages.h"
#include "platform/uSettings.h"

#include <algorithm>

namespace zorkan {

namespace {

constexpr int kListedChanges = 12;
const QString kQuestionCaption = QStringLiteral("Подтверждение");

QString PanelCaption(int panelTypeCode) {
    const auto info = FindPanelType(panelTypeCode);
    return info ? QString::fromUtf8(info->caption) : QString();
}

} // namespace

QString ChangeListText(const QStringList& lines) {
    // 15 lines give the first 12 and then "… и ещё 3".
    QStringList shown = lines.mid(0, kListedChanges);
    if (lines.size() > kListedChanges)
        shown << QStringLiteral("… и ещё %1").arg(lines.size() - kListedChanges);
    return shown.join(QLatin1Char('\n'));
}

void TEditGuard::Start(int panelTypeCode, TConstRecordSpan record) {
    panelTypeCode_ = panelTypeCode;
    kept_.assign(record.begin(), record.end());
    inPanel_ = kept_;
}

void TEditGuard::Kept(TConstRecordSpan record) {
    kept_.assign(record.begin(), record.end());
}

void TEditGuard::Written(TConstRecordSpan record) {
    Kept(record);
    inPanel_ = kept_;
}

// An empty answer also comes back without a lister or when the sizes differ, so it does not by
// itself prove that the records are equal.
QStringList TEditGuard::Changes(const std::vector<std::uint8_t>& before,
                                TConstRecordSpan after) const {
    // Equal bytes describe alike; only a difference is worth building the descriptions.
    if (!lister_ || before.size() != after.size() ||
        std::equal(before.begin(), before.end(), after.begin()))
        return {};
    return lister_(panelTypeCode_, before, after);
}

QStringList TEditGuard::UnkeptChanges(TConstRecordSpan record) const {
    return Changes(kept_, record);
}

QStringList TEditGuard::ChangesForPanel(TConstRecordSpan record) const {
    return Changes(inPanel_, record);
}

TEditGuard::TCloseAnswer TEditGuard::AskClose(TConstRecordSpan record, QWidget* parent) const {
    const QStringList changes = UnkeptChanges(record);
    if (changes.isEmpty())
        return TCloseAnswer::Close;
    TMessage question = MessageOf(QStringLiteral("Сохранить изменения в конфигурации?"),
                                  kQuestionCaption, TMsgIcon::Question);
    question.informative = ChangeListText(changes);
    question.buttons = {QStringLiteral("&Сохранить"), QStringLiteral("&Не сохранять"),
                        QStringLiteral("&Отмена")};
    // These are positions in `buttons`, as is the answer: 2 is the cancel, so the default and the
    // escape both keep the window open.
    question.defaultButton = 2;
    question.escapeButton = 2;
    switch (AskMessage(question, parent)) {
    case 0:
        return TCloseAnswer::Save;
    case 1:
        return TCloseAnswer::Close;
    default:
        return TCloseAnswer::Stay;
    }
}

bool TEditGuard::ConfirmWrite(TConstRecordSpan record, QWidget* parent) const {
    // A window without descriptions (made outside the editors' factory) asks nothing.
    if (!lister_ || !AskBeforeWrite())
        return true;
    const QStringList changes = ChangesForPanel(record);
    TMessage question = MessageOf(
        QStringLiteral("Записать конфигурацию в прибор \"%1\"?").arg(PanelCaption(panelTypeCode_)),
        kQuestionCaption, TMsgIcon::Question);
    // With no changes the question is still asked, and says so.
    question.informative =
        changes.isEmpty() ? QStringLiteral("Изменений нет") : ChangeListText(changes);
    question.buttons = {QStringLiteral("&Записать"), QStringLiteral("&Отмена")};
    question.defaultButton = 1;
    question.escapeButton = 1;
    question.checkBox = QStringLiteral("&Не спрашивать перед записью");
    // AskMessage leaves the state of the check box in `question`, so it can be read only after the
    // answer.
    const bool write = AskMessage(question, parent) == 0;
    // A cancel changes nothing, the check box included.
    if (write && question.checked)
        StoreAskBeforeWrite(false);
    return write;
}

} // namespace zorkan

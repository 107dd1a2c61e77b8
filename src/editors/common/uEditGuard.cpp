/*
 * Keeps two copies of the record, one as last kept and one as the panel is believed to hold it,
 * and asks the user before a close or a write that would lose or change something. Start sets both
 * copies, Kept moves only the first, and Written moves both. The questions list differences
 * through the lister, which has to be set beforehand for any to be asked. A non-empty reason in
 * panelUnknown_ overrides the second copy until a read or a write settles what the panel holds.
 */
#include "editors/common/uEditGuard.h"

#include "platform/system/uSettings.h"
#include "platform/widgets/uMessages.h"

#include <algorithm>

namespace zorkan {

namespace {

constexpr int kListedChanges = 12;
// The longest row a question's box shows on one line.
constexpr int kShortRow = 60;
const QString kQuestionCaption = QStringLiteral("Подтверждение");

QString PanelCaption(int panelTypeCode) {
    const auto info = FindPanelType(panelTypeCode);
    return info ? QString::fromUtf8(info->caption) : QString();
}

} // namespace

// Of 15 lines the first 12 are shown, followed by "… и ещё 3". One line over 60 characters is
// enough to put blank lines between all of them.
QString ChangeListText(const QStringList& lines) {
    QStringList shown = lines.mid(0, kListedChanges);
    if (lines.size() > kListedChanges)
        shown << QStringLiteral("… и ещё %1").arg(lines.size() - kListedChanges);
    // A row the box wraps must not run into the next: long rows get a blank line between.
    const bool wraps = std::any_of(shown.begin(), shown.end(),
                                   [](const QString& line) { return line.size() > kShortRow; });
    return shown.join(wraps ? QStringLiteral("\n\n") : QStringLiteral("\n"));
}

void TEditGuard::Start(int panelTypeCode, TConstRecordSpan record, const QString& panelUnknown) {
    panelTypeCode_ = panelTypeCode;
    kept_.assign(record.begin(), record.end());
    inPanel_ = kept_;
    panelUnknown_ = panelUnknown;
}

// The panel's copy stays as it is: saving to a file does not alter what a later write would change
// in the panel.
void TEditGuard::Kept(TConstRecordSpan record) {
    kept_.assign(record.begin(), record.end());
}

void TEditGuard::Written(TConstRecordSpan record) {
    Kept(record);
    inPanel_ = kept_;
    panelUnknown_.clear();
}

// inPanel_ keeps its old bytes, but ConfirmWrite does not compare with them while a reason is set.
void TEditGuard::PanelUnknown(const QString& why) {
    panelUnknown_ = why;
}

// The size test has to precede std::equal, which reads as many bytes from after as before holds.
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
    // Both Enter and Escape lead to the cancel button, index 2, so a stray key loses nothing.
    question.defaultButton = 2;
    question.escapeButton = 2;
    // The answer is an index into the buttons above; reordering them means changing these cases
    // too.
    switch (AskMessage(question, parent)) {
    case 0:
        return TCloseAnswer::Save;
    case 1:
        return TCloseAnswer::Close;
    default:
        return TCloseAnswer::Stay;
    }
}

bool TEditGuard::ConfirmWrite(TConstRecordSpan record, QWidget* parent,
                              const TPanelReader& readPanel) {
    // A window without descriptions (made outside the editors' factory) asks nothing.
    if (!lister_ || !AskBeforeWrite())
        return true;
    TMessage question = MessageOf(
        QStringLiteral("Записать конфигурацию в прибор \"%1\"?").arg(PanelCaption(panelTypeCode_)),
        kQuestionCaption, TMsgIcon::Question);
    question.checkBox = QStringLiteral("&Не спрашивать перед записью");
    const QString write = QStringLiteral("&Записать");
    const QString cancel = QStringLiteral("&Отмена");
    // The rows since the window got the record say nothing of a panel whose content is
    // unknown: only a read of it can.
    if (!panelUnknown_.isEmpty()) {
        question.informative =
            QStringLiteral("Содержимое прибора неизвестно: %1.").arg(panelUnknown_);
        question.buttons = {write};
        if (readPanel)
            question.buttons << QStringLiteral("&Сравнить с прибором");
        question.buttons << cancel;
        // Cancel is always last: index 2 when the comparison is offered, index 1 when it is not.
        // That is why cancel is tested first below; an answer of 1 that gets past it can only mean
        // the comparison.
        question.defaultButton = int(question.buttons.size()) - 1;
        question.escapeButton = question.defaultButton;
        const int answer = AskMessage(question, parent);
        if (answer == question.escapeButton)
            return false;
        if (answer == 1) {
            const std::optional<std::vector<std::uint8_t>> panel = readPanel();
            // A failed read, or a record of another size, ends the write and leaves the stored
            // reason in place, so the next attempt asks the same question.
            if (!panel || panel->size() != record.size())
                return false;
            // Remembered even if the user then cancels, so the next write goes straight to the
            // list of changes without another read.
            inPanel_ = *panel;
            panelUnknown_.clear();
            const QStringList changes = ChangesForPanel(record);
            question.informative = changes.isEmpty()
                                       ? QStringLiteral("Прибор уже содержит эту конфигурацию.")
                                       : ChangeListText(changes);
            question.buttons = {write, cancel};
            question.defaultButton = 1;
            question.escapeButton = 1;
            if (AskMessage(question, parent) != 0)
                return false;
        }
    } else {
        const QStringList changes = ChangesForPanel(record);
        question.informative =
            changes.isEmpty() ? QStringLiteral("Изменений нет") : ChangeListText(changes);
        question.buttons = {write, cancel};
        question.defaultButton = 1;
        question.escapeButton = 1;
        if (AskMessage(question, parent) != 0)
            return false;
    }
    // A cancel changes nothing, the check box included.
    if (question.checked)
        StoreAskBeforeWrite(false);
    // This is only consent. The record is not taken over as the panel's content until Written is
    // called.
    return true;
}

} // namespace zorkan

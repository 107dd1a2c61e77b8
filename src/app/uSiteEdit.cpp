/*
 * Edits a copy of a site in a dialog and closes on OK once the entries pass the checks and the
 * store callback has taken them. Site builds its result from that copy plus the fields, so what
 * the dialog doesn't show, such as the id, is carried through.
 */
#include "app/uSiteEdit.h"

#include "app/uSetPortForm.h"

#include "core/uPanelTypes.h"
#include "platform/widgets/uMessages.h"
#include "ui_uSiteEdit.h"

#include <QPushButton>

namespace zorkan {

TfrmSiteEdit::TfrmSiteEdit(const TSite& site, TStore store, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSiteEdit>()), site_(site),
      store_(std::move(store)) {
    ui->setupUi(this);
    setWindowTitle(site.id == 0 ? QStringLiteral("Новый объект")
                                : QStringLiteral("Объект \"%1\"").arg(site.name));
    ui->bbxButtons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(ui->bbxButtons, &QDialogButtonBox::accepted, this, &TfrmSiteEdit::accept);
    connect(ui->bbxButtons, &QDialogButtonBox::rejected, this, &TfrmSiteEdit::reject);

    ui->cbxPanelType->addItem(QStringLiteral("не указан"), -1);
    for (const auto& type : kPanelTypes)
        ui->cbxPanelType->addItem(QString::fromUtf8(type.caption), static_cast<int>(type.code));
    // The item data is the type code, -1 for "не указан". A code that isn't listed gives index -1,
    // which is raised to 0, the same first entry.
    ui->cbxPanelType->setCurrentIndex(std::max(0, ui->cbxPanelType->findData(site.panelType)));
    ui->ebxName->setText(site.name);
    ui->ebxAddress->setText(site.address);
    ui->ebxContact->setText(site.contact);
    ui->ebxPort->setText(site.port);
    ui->memNotes->setPlainText(site.notes);
    ui->ebxName->setFocus();
}

TfrmSiteEdit::~TfrmSiteEdit() = default;

TSite TfrmSiteEdit::Site() const {
    TSite site = site_;
    site.name = ui->ebxName->text().trimmed();
    site.address = ui->ebxAddress->text().trimmed();
    site.contact = ui->ebxContact->text().trimmed();
    site.port = ui->ebxPort->text().trimmed();
    site.panelType = ui->cbxPanelType->currentData().toInt();
    site.notes = ui->memNotes->toPlainText();
    return site;
}

// Each failed check returns before QDialog::accept, so the window stays open with the entries
// kept.
void TfrmSiteEdit::accept() {
    TSite site = Site();
    if (site.name.isEmpty()) {
        ShowMessageBox(QStringLiteral("Введите имя объекта."), QStringLiteral("Ошибка"),
                       TMsgIcon::Error, this);
        ui->ebxName->setFocus();
        return;
    }
    if (RefuseNetworkAddress(site.port, this)) {
        ui->ebxPort->setFocus();
        return;
    }
    // The callback may set the id of a new site in this local copy. Copying it to site_ afterwards
    // lets Site return that id once the dialog has closed. Without a callback the entries are
    // accepted as they are.
    if (store_ && !store_(site)) {
        ui->ebxName->setFocus();
        return;
    }
    site_ = site;
    QDialog::accept();
}

} // namespace zorkan

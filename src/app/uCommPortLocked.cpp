#include "app/uCommPortLocked.h"

#include "app/uSetPortForm.h"
#include "app/uWindowPlace.h"
#include "platform/system/uSettings.h"
#include "ui_uCommPortLocked.h"

namespace zorkan {

TfrmCommPortLocked::TfrmCommPortLocked(QString& portName, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmCommPortLocked>()), portName_(portName) {
    ui->setupUi(this);
    QPalette palette = ui->Label1->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    ui->Label1->setPalette(palette);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnWorkWithoutAdapter, &QPushButton::clicked, this,
            [this] { done(kWorkWithoutAdapter); });
    FormCreate();
    ensurePolished();
    setFixedSize(sizeHint());
}

TfrmCommPortLocked::~TfrmCommPortLocked() = default;

void TfrmCommPortLocked::FormCreate() {
    ui->lblPortName->setText(QStringLiteral("Порт: ") + portName_);
    FillPortList(ui->cbxPortList, portName_);
}

void TfrmCommPortLocked::FormCloseQuery() {
    // With no port chosen the stored one stays: an adapter unplugged at start-up is not
    // in the list, and is still the port to use once it is back.
    bool refused = false;
    const QString chosen = ChosenPort(ui->cbxPortList, &refused);
    if (chosen.isEmpty())
        return;
    portName_ = chosen;
    if (!StoreChosenPort(portName_))
        ShowPortNotStored();
}

void TfrmCommPortLocked::done(int result) {
    FormCloseQuery();
    QDialog::done(result);
}

void TfrmCommPortLocked::showEvent(QShowEvent* event) {
    CentreOnScreen(this);
    QDialog::showEvent(event);
}

} // namespace zorkan

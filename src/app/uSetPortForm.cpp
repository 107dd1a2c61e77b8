#include "app/uSetPortForm.h"

#include "platform/uComPort.h"
#include "platform/uMessages.h"
#include "platform/uSettings.h"
#include "ui_uSetPortForm.h"

#include <QFileInfo>
#include <algorithm>

namespace zorkan {

namespace {
TPortListHook& Hook() {
    static TPortListHook hook;
    return hook;
}
} // namespace

void SetPortListHook(TPortListHook hook) {
    Hook() = std::move(hook);
}

QStringList PortListFor(const QString& portName) {
    QStringList ports = Hook() ? Hook()() : TComPort::ListPorts();
    const QFileInfo path(portName);
    if (!portName.isEmpty() && path.isAbsolute() && path.exists() &&
        !ports.contains(portName, Qt::CaseSensitive))
        ports.append(portName);
    std::stable_sort(ports.begin(), ports.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return ports;
}

void FillPortList(QComboBox* list, const QString& portName) {
    list->clear();
    list->addItems(PortListFor(portName));
    if (list->count() > 0)
        list->setCurrentIndex(list->findText(portName, Qt::MatchFixedString));
    else
        list->setEnabled(false);
}

TfrmSetCOMPortForm::TfrmSetCOMPortForm(QString& portName, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmSetCOMPortForm>()), portName_(portName) {
    ui->setupUi(this);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmSetCOMPortForm::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    ensurePolished();
    setFixedSize(sizeHint());
}

TfrmSetCOMPortForm::~TfrmSetCOMPortForm() = default;

void ShowPortNotStored() {
    ShowMessageBox(QStringLiteral("Не удалось сохранить выбранный COM порт: параметры программы "
                                  "недоступны для записи."),
                   QStringLiteral("Ошибка"), TMsgIcon::Error);
}

void TfrmSetCOMPortForm::FormCreate() {
    FillPortList(ui->cbxPortList, portName_);
}

void TfrmSetCOMPortForm::btnOKClick() {
    portName_ = ui->cbxPortList->currentIndex() >= 0 ? ui->cbxPortList->currentText() : QString();
    if (!WritePortSetting(portName_)) {
        // The choice would be gone at the next start: the user hears of it now.
        ShowPortNotStored();
        reject();
        return;
    }
    ShowMessageBox(QStringLiteral("Измененные параметры вступят в силу при следующем запуске "
                                  "программы."),
                   QStringLiteral("Внимание"), TMsgIcon::Information);
    accept();
}

} // namespace zorkan

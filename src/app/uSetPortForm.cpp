/*
 * Builds the list of ports a user can pick from, checks and stores the pick, and runs the small
 * dialog around these steps. FillPortList merges local ports with remembered network servers;
 * ChosenPort reads the result back and StoreChosenPort writes it to the settings. The dialog
 * writes through a reference to its caller's port name, so that string must outlive the dialog.
 */
#include "app/uSetPortForm.h"

#include "platform/system/uComPort.h"
#include "platform/system/uNetPort.h"
#include "platform/system/uSettings.h"
#include "platform/widgets/uMessages.h"
#include "ui_uSetPortForm.h"

#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>

namespace zorkan {

namespace {
TPortListHook& Hook() {
    static TPortListHook hook;
    return hook;
}
} // namespace

// An empty hook brings back the list of the serial port layer.
void SetPortListHook(TPortListHook hook) {
    Hook() = std::move(hook);
}

// A plain name such as "COM1" is no absolute path and is not added when the system doesn't list
// it; an existing "/dev/pts/3" is.
QStringList PortListFor(const QString& portName) {
    QStringList ports = Hook() ? Hook()() : TComPort::ListPorts();
    const QFileInfo path(portName);
    if (!portName.isEmpty() && path.isAbsolute() && path.exists() &&
        !ports.contains(portName, Qt::CaseSensitive))
        ports.append(portName);
    // Plain text order, so COM10 comes before COM2.
    std::stable_sort(ports.begin(), ports.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return ports;
}

void FillPortList(QComboBox* list, const QString& portName) {
    list->clear();
    // A network serial server is typed in; what is typed is not added to the list.
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(PortListFor(portName));
    QStringList servers = RecentNetworkPorts();
    // The address in use may be missing from the remembered ones; it is put first so that it can
    // be selected below.
    if (IsNetworkPortName(portName) && !servers.contains(portName))
        servers.prepend(portName);
    for (const QString& server : servers)
        if (list->findText(server, Qt::MatchFixedString) < 0)
            list->addItem(server);
    // Needed even when nothing matches: a combo box selects its first item when filled, and index
    // -1 undoes that, leaving the field empty with its hint showing.
    list->setCurrentIndex(list->findText(portName, Qt::MatchFixedString));
    list->lineEdit()->setPlaceholderText(QStringLiteral("или tcp://адрес:порт"));
}

bool RefuseNetworkAddress(const QString& name, QWidget* parent) {
    if (!IsNetworkPortName(name) || ParseNetAddress(name))
        return false;
    TMessage message = MessageOf(QStringLiteral("Неверный адрес сервера: %1").arg(name),
                                 QStringLiteral("Ошибка"), TMsgIcon::Error);
    message.informative = QStringLiteral("Адрес задаётся так: tcp://АДРЕС:ПОРТ или "
                                         "rfc2217://АДРЕС:ПОРТ (IPv6 в квадратных скобках).");
    AskMessage(message, parent);
    return true;
}

// The result is empty both for no choice and for a refused address; *refused tells them apart, so
// the pointer must not be null.
QString ChosenPort(const QComboBox* list, bool* refused) {
    const QString name = list->currentText().trimmed();
    *refused = RefuseNetworkAddress(name, list->window());
    return *refused ? QString() : name;
}

// The result speaks for the setting alone; a network address is remembered either way.
bool StoreChosenPort(const QString& portName) {
    const bool stored = WritePortSetting(portName);
    if (IsNetworkPortName(portName))
        RememberNetworkPort(portName);
    return stored;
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

// A refused address leaves the window open with nothing changed. Otherwise the caller's name
// changes before the setting is written, so after a failed write it still holds the new choice
// although the dialog ends as rejected.
void TfrmSetCOMPortForm::btnOKClick() {
    bool refused = false;
    const QString chosen = ChosenPort(ui->cbxPortList, &refused);
    if (refused)
        return;
    portName_ = chosen;
    if (!StoreChosenPort(portName_)) {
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

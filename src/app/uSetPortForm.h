#pragma once
// The port selection window and the port list that both port windows show.

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QComboBox;

namespace zorkan {

namespace Ui {
class TfrmSetCOMPortForm;
}

// The serial ports present, sorted as text. A port name that is a path to an existing
// device the system does not list (a pseudo-terminal on Linux) is listed as well, so
// the port in use can be seen and kept.
QStringList PortListFor(const QString& portName);
// Fills a port list with the local ports and the network servers last chosen, and
// selects portName (nothing when it is not listed). A network address can be typed.
void FillPortList(QComboBox* list, const QString& portName);
// True (after a message) when name is a network address that cannot be used.
bool RefuseNetworkAddress(const QString& name, QWidget* parent);
// The port chosen or typed in the list, empty when none. A network address that cannot
// be used is refused with a message (*refused set).
QString ChosenPort(const QComboBox* list, bool* refused);
// Stores the chosen port as the setting; a network one is offered first from now on.
void StoreChosenPort(const QString& portName);

// When set, the hook gives the system's port names instead of the serial port layer.
using TPortListHook = std::function<QStringList()>;
void SetPortListHook(TPortListHook hook);

class TfrmSetCOMPortForm : public QDialog {
    Q_OBJECT
public:
    // portName is the main window's; OK changes it and the setting.
    explicit TfrmSetCOMPortForm(QString& portName, QWidget* parent = nullptr);
    ~TfrmSetCOMPortForm() override;

public slots:
    void btnOKClick();

private:
    void FormCreate();

    std::unique_ptr<Ui::TfrmSetCOMPortForm> ui;
    QString& portName_;
};

} // namespace zorkan

#pragma once
// Shown instead of the main window when the stored port cannot be opened: the user
// picks the port for the next start, which is stored however the window is closed.

#include <QDialog>
#include <memory>

namespace zorkan {

namespace Ui {
class TfrmCommPortLocked;
}

class TfrmCommPortLocked : public QDialog {
    Q_OBJECT
public:
    // portName is the main window's; closing stores the chosen port into it and the setting.
    explicit TfrmCommPortLocked(QString& portName, QWidget* parent = nullptr);
    ~TfrmCommPortLocked() override;

    // Every way of closing (button, title bar, Escape) ends here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormCloseQuery();

    std::unique_ptr<Ui::TfrmCommPortLocked> ui;
    QString& portName_;
};

} // namespace zorkan

#pragma once
// Shown instead of the main window when the stored port cannot be opened: it names that
// port, and the port the user picks is stored however the window is closed (with none
// picked, the stored one stays).
// "Работать без адаптера" ends it with kWorkWithoutAdapter: the main window then opens
// with the port closed; every other way of closing ends the program.

#include <QDialog>
#include <memory>

namespace zorkan {

namespace Ui {
class TfrmCommPortLocked;
}

class TfrmCommPortLocked : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWorkWithoutAdapter = QDialog::Accepted + 1;

    // portName is the main window's; closing stores a chosen port into it and the setting.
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

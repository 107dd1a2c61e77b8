#pragma once
// Progress of a read or write transfer: shown without being modal over the active
// window and repainted when the engine asks while the transfer blocks the GUI thread.

#include "link/uTransfer.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace zorkan {

namespace Ui {
class TfrmProgress;
}

class TfrmProgress : public QWidget, public ITransferProgress {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* owner = nullptr);
    ~TfrmProgress() override;

    // What the next transfer does ("Чтение конфигурации") and the window it sits over
    // (the main window when none is given).
    void SetTask(const QString& task, QWidget* over);

    void Begin(int maximum) override;
    void Advance() override;
    void Repaint() override;
    void End() override;

    int Position() const;
    // "Чтение конфигурации: блок 12 из 53".
    QString TaskText() const;

private:
    void ShowTaskText();

    std::unique_ptr<Ui::TfrmProgress> ui;
    QString task_;
    QPointer<QWidget> over_;
};

} // namespace zorkan

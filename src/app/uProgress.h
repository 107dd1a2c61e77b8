#pragma once
// Progress of a read or write transfer: shown without being modal over the active
// window and repainted when the engine asks while the transfer blocks the GUI thread.

#include "link/uTransfer.h"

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

    void Begin(int maximum) override;
    void Advance() override;
    void Repaint() override;
    void End() override;

    int Position() const;
    int Maximum() const;

private:
    std::unique_ptr<Ui::TfrmProgress> ui;
};

} // namespace zorkan

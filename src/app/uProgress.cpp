#include "app/uProgress.h"

#include "app/uWindowPlace.h"
#include "ui_uProgress.h"

#include <QApplication>
#include <QEventLoop>
#include <algorithm>

namespace zorkan {

TfrmProgress::TfrmProgress(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TfrmProgress>()) {
    ui->setupUi(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    ensurePolished();
    setFixedSize(sizeHint());
}

TfrmProgress::~TfrmProgress() = default;

void TfrmProgress::Begin(int maximum) {
    ui->pbProgress->setRange(0, std::max(0, maximum));
    ui->pbProgress->setValue(0);
    QWidget* owner = QApplication::activeWindow();
    if (!owner || owner == this)
        owner = parentWidget();
    CentreOnWindow(this, owner);
    show();
    raise();
    Repaint();
}

void TfrmProgress::Advance() {
    QProgressBar* bar = ui->pbProgress;
    if (bar->value() >= bar->maximum())
        return;
    // The bar would paint itself at once; the engine chooses when to paint.
    bar->setUpdatesEnabled(false);
    bar->setValue(bar->value() + 1);
    bar->setUpdatesEnabled(true);
}

void TfrmProgress::End() {
    hide();
}

int TfrmProgress::Position() const {
    return ui->pbProgress->value();
}
int TfrmProgress::Maximum() const {
    return ui->pbProgress->maximum();
}

// Paints and lets the window system show it, but runs no timer and takes no input,
// so nothing else can start while the transfer holds the line.
void TfrmProgress::Repaint() {
    ui->pbProgress->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

} // namespace zorkan

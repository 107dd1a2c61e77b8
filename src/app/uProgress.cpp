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
    // Room for the longest text, so that the window keeps its size as the count runs.
    ui->lblTask->setMinimumWidth(ui->lblTask->fontMetrics().horizontalAdvance(
        QStringLiteral("Чтение конфигурации: блок 888 из 888")));
    ensurePolished();
    setFixedSize(sizeHint());
}

TfrmProgress::~TfrmProgress() = default;

void TfrmProgress::SetTask(const QString& task, QWidget* over) {
    task_ = task;
    over_ = over;
}

QString TfrmProgress::TaskText() const {
    return ui->lblTask->text();
}

void TfrmProgress::ShowTaskText() {
    const QProgressBar* bar = ui->pbProgress;
    // The block on the line: the one after those done.
    const int block = std::min(bar->value() + 1, bar->maximum());
    ui->lblTask->setText(
        bar->maximum() > 0 && !task_.isEmpty()
            ? QStringLiteral("%1: блок %2 из %3").arg(task_).arg(block).arg(bar->maximum())
            : task_);
}

void TfrmProgress::Begin(int maximum) {
    ui->pbProgress->setRange(0, std::max(0, maximum));
    ui->pbProgress->setValue(0);
    ShowTaskText();
    QWidget* owner = over_ ? over_.data() : parentWidget();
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
    // A label only schedules its paint: Repaint paints it.
    ShowTaskText();
}

void TfrmProgress::End() {
    hide();
}

int TfrmProgress::Position() const {
    return ui->pbProgress->value();
}

// Paints and lets the window system show it, but runs no timer and takes no input,
// so nothing else can start while the transfer holds the line.
void TfrmProgress::Repaint() {
    ui->lblTask->repaint();
    ui->pbProgress->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

} // namespace zorkan

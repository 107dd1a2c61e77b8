/*
 * Steps the number in an attached line edit from two arrow buttons or from the Up and Down keys,
 * which an event filter on the edit catches. Both routes end in Step, which reads the current
 * number through Position and writes the neighbour back through SetPosition. The edit's text is
 * the main state; position_ only stands in when that text is no number.
 */
#include "editors/common/uUpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zorkan {

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setObjectName(QStringLiteral("btnUp"));
    down_->setObjectName(QStringLiteral("btnDown"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {up_, down_}) {
        button->setArrowType(button == up_ ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        // Keeps the keyboard focus in the edit while an arrow is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(16, 11);
        layout->addWidget(button);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TUpDown::SetAssociate(QLineEdit* edit) {
    if (associate_ != nullptr)
        associate_->removeEventFilter(this);
    associate_ = edit;
    if (associate_ != nullptr)
        associate_->installEventFilter(this);
}

int TUpDown::Position() const {
    // Typed text wins over position_: with range 0 to 100, a typed 250 reads as 100, so Step(-1)
    // writes 99.
    if (associate_ != nullptr) {
        bool ok = false;
        const int shown = associate_->text().toInt(&ok);
        if (ok)
            return std::clamp(shown, min_, max_);
    }
    return position_;
}

void TUpDown::SetPosition(int value) {
    position_ = std::clamp(value, min_, max_);
    if (associate_ != nullptr)
        associate_->setText(QString::number(position_));
}

void TUpDown::Step(int delta) {
    if (!isEnabled())
        return;
    SetPosition(Position() + delta);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == associate_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Consumed even when Step changes nothing, at a limit or while disabled.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zorkan

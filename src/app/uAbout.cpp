/*
 * Fills and runs the about window: the memory figures are read once, while the dialog is
 * constructed, and two plain functions turn them into text. The developer label acts as a link
 * through an event filter, which passes a left click on to OpenMailLink. Texts, fonts and icon go
 * in before the size is fixed from the size hint, so the order in the constructor matters.
 */
#include "app/uAbout.h"

#include "app/uAppIcon.h"
#include "app/uWindowPlace.h"
#include "platform/system/uSystemInfo.h"
#include "platform/system/uVersion.h"
#include "platform/widgets/uMailLink.h"
#include "ui_uAbout.h"

#include <QMouseEvent>

namespace zorkan {

// 1536 bytes are 1 KB with a remainder of 512, shown as 2 KB; below 512 bytes only " KB" is left.
QString PhysMemText(std::uint64_t totalBytes) {
    // Format "#,###": rounded, no decimals, and nothing at all for zero.
    const std::uint64_t kiloBytes = totalBytes / 1024 + (totalBytes % 1024 >= 512 ? 1 : 0);
    QString digits = kiloBytes == 0 ? QString() : QString::number(kiloBytes);
    // Runs from right to left, so a comma put in does not shift the places still to come: 16777216
    // gets them at 5 and 2 and reads 16,777,216.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits + QStringLiteral(" KB");
}

QString MemoryLoadText(int percent) {
    return QString::asprintf("%d %%", percent);
}

TfrmAboutBox::TfrmAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmAboutBox>()) {
    ui->setupUi(this);
    ui->ProgramIcon->setPixmap(AppIconPixmap(64));

    QFont bold = ui->stcProjectTitle->font();
    bold.setBold(true);
    ui->stcProjectTitle->setFont(bold);
    ui->StaticText1->setFont(bold);

    QFont link = ui->lblDeveloper->font();
    link.setUnderline(true);
    ui->lblDeveloper->setFont(link);
    QPalette palette = ui->lblDeveloper->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    ui->lblDeveloper->setPalette(palette);
    ui->lblDeveloper->setCursor(Qt::PointingHandCursor);
    ui->lblDeveloper->installEventFilter(this);

    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
    ensurePolished();
    setFixedSize(sizeHint());
}

// Defaulted here, where Ui::TfrmAboutBox is complete, because the unique_ptr needs the full type
// to delete it.
TfrmAboutBox::~TfrmAboutBox() = default;

void TfrmAboutBox::FormCreate() {
    // When no reading is available both fields stay blank instead of showing zeros.
    const std::optional<TMemoryStatus> memory = ReadMemoryStatus();
    ui->PhysMem->setText(memory ? PhysMemText(memory->totalPhysicalBytes) : QString());
    ui->FreeRes->setText(memory ? MemoryLoadText(memory->memoryLoadPercent) : QString());
    ui->StaticText1->setText(ProductVersionText());
}

void TfrmAboutBox::lblDeveloperClick() {
    OpenMailLink();
}

bool TfrmAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->lblDeveloper && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lblDeveloperClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAboutBox::showEvent(QShowEvent* event) {
    CentreOnScreen(this);
    QDialog::showEvent(event);
}

} // namespace zorkan

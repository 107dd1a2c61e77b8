#pragma once
// "Сравнить": the rows in which two versions of a site differ, in words, as the panel
// type's programming window shows them.

#include "sites/uSiteRegister.h"

#include <QDialog>
#include <memory>

namespace zorkan {

namespace Ui {
class TfrmVersionCompare;
}

class TfrmVersionCompare : public QDialog {
    Q_OBJECT
public:
    // older and newer are versions of one site, of one panel type, with their records.
    TfrmVersionCompare(const TSite& site, const TSiteVersion& older, const TSiteVersion& newer,
                       QWidget* parent = nullptr);
    ~TfrmVersionCompare() override;

    // The rows shown: where, the older value, the newer value.
    QStringList Rows() const;

private:
    std::unique_ptr<Ui::TfrmVersionCompare> ui;
};

} // namespace zorkan

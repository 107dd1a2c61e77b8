#pragma once
// A site's name, address, contact, panel type and notes, for "Новый объект" and
// "Изменить".

#include "sites/uSiteRegister.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace zorkan {

namespace Ui {
class TfrmSiteEdit;
}

class TfrmSiteEdit : public QDialog {
    Q_OBJECT
public:
    // store keeps the site in the register; false (with its message shown) keeps the
    // window open.
    using TStore = std::function<bool(TSite&)>; // sets the id of a new site
    TfrmSiteEdit(const TSite& site, TStore store, QWidget* parent = nullptr);
    ~TfrmSiteEdit() override;

    TSite Site() const;

public slots:
    void accept() override;

private:
    std::unique_ptr<Ui::TfrmSiteEdit> ui;
    TSite site_;
    TStore store_;
};

} // namespace zorkan

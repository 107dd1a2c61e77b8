#pragma once
// Programming window of the two-loop Ласта panel: device page, loop page and the
// three key pages over the 245-byte record.

#include "editors/common/uProgramFrame.h"

#include <memory>

namespace Ui {
class TLastaPages;
}

namespace zorkan {

class TListSelector;

class TfrmProgramLastaForm : public TProgramFrame {
    Q_OBJECT
public:
    explicit TfrmProgramLastaForm(IProgramHost& host, QWidget* parent = nullptr);
    ~TfrmProgramLastaForm() override;

    int ShownLoop() const;
    bool PageChangedFlag() const { return pageChangedFlag_; }

protected:
    void KeyListLoadedFromFile(TKeyList* list) override;

private:
    std::unique_ptr<::Ui::TLastaPages> ui;
    const TListSelector* loopList_ = nullptr;
    // A control of the device or loop page changed since they were last stored.
    bool pageChangedFlag_ = false;
};

} // namespace zorkan

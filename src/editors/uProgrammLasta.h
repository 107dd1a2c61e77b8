#pragma once
// Programming window of the two-loop Ласта panel: device page, loop page and the
// three key pages over the 245-byte record.

#include "editors/common/uCouplingGuard.h"
#include "editors/common/uPageFields.h"
#include "editors/common/uProgramFrame.h"

#include <memory>
#include <vector>

namespace Ui {
class TLastaPages;
}

namespace zorkan {

class TKeyList;
class TLineFields;
class TListPage;

class TfrmProgramLastaForm : public TProgramFrame {
    Q_OBJECT
public:
    explicit TfrmProgramLastaForm(IProgramHost& host, QWidget* parent = nullptr);
    ~TfrmProgramLastaForm() override;

    void ShowDevicePage();
    void StoreDevicePage();
    // Shows the loop that the loop list selects.
    void ShowLoopPage();
    void StoreLoopPage(int loop);

    int ShownLoop() const;
    bool PageChangedFlag() const { return pageChangedFlag_; }

protected:
    void KeyListLoadedFromFile(TKeyList* list) override;

private:
    void BindChangeHandlers();

    // Every change of a control on the device and loop pages.
    void PageControlChange();
    void chkAlertTimeNotLimitedClick(bool checked);
    void ebxSoundSygnalLengthChange();
    void chkConfirmationButtonNotUsedClick();
    void ebxConfirmationTimeChange();

    std::unique_ptr<::Ui::TLastaPages> ui;
    std::vector<TBitField> deviceBits_; // byte 7, device page
    std::vector<TBitField> tamperBits_; // byte 7, loop page
    std::vector<TBitField> loopBits_;   // bytes 0 and 1
    TCouplingGuard guard_;
    TListPage* loops_ = nullptr;
    TLineFields* line_ = nullptr;
    bool pageChangedFlag_ = false;
};

} // namespace zorkan

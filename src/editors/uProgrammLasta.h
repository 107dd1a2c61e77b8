#pragma once
// Programming window of the two-loop Ласта panel: device page, loop page and the
// three key pages over the 245-byte record.

#include "editors/common/uProgramFrame.h"

#include <cstdint>
#include <memory>
#include <vector>

class QAbstractButton;

namespace Ui {
class TLastaPages;
}

namespace zorkan {

class TKeyList;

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
    void EnableLineControls(bool on);

    int ShownLoop() const { return shownLoop_; }
    bool PageChangedFlag() const { return pageChangedFlag_; }

protected:
    void ShowAllPages() override;
    bool LeavePage(int index) override;
    void CleanUpPage(int index) override;
    void KeyListLoadedFromFile(TKeyList* list) override;

private:
    // One bit of a record byte shown by a check box, or by a pair of radios
    // (onButton for the set bit, offButton for the clear one).
    struct TBitControl {
        QAbstractButton* onButton;
        QAbstractButton* offButton;
        unsigned bit;
    };

    void BindChangeHandlers();
    void SelectLoopInList(int loop);
    void ShowBits(const std::vector<TBitControl>& fields, std::uint8_t value);
    std::uint8_t StoreBits(const std::vector<TBitControl>& fields, std::uint8_t value) const;

    // Every change of a control on the device and loop pages.
    void PageControlChange();
    void rbtnStandAloneModeClick(bool checked);
    void rbtnALESYAModeClick(bool checked);
    void chkNotCodeLineTypeClick(bool checked);
    void ebxLineCodeChange();
    void chkAlertTimeNotLimitedClick(bool checked);
    void ebxSoundSygnalLengthChange();
    void chkConfirmationButtonNotUsedClick();
    void ebxConfirmationTimeChange();
    void lbxLoopListClick(int row);

    std::unique_ptr<::Ui::TLastaPages> ui;
    std::vector<TBitControl> deviceNumberBits_; // byte 7, device page
    std::vector<TBitControl> deviceOptionBits_; // byte 7, device page
    std::vector<TBitControl> tamperBits_;       // byte 7, loop page
    std::vector<TBitControl> loopBits_;         // bytes 0 and 1
    int shownLoop_ = 0;
    bool pageChangedFlag_ = false;
    // Set while a page is filled or a coupling runs: the changes made then are
    // not the user's and run no further coupling.
    bool updating_ = false;
};

} // namespace zorkan

#pragma once
// Programming window of the four-loop panel: device, loops, relays and sounders,
// and the owner, response-team and technician key lists.

#include "editors/common/uProgramFrame.h"

#include <QString>
#include <initializer_list>
#include <memory>

class QListWidget;

namespace Ui {
class TfrmProgramOrvelForm;
}

namespace zorkan {

// Shown line code <-> byte 16 of the record.
int OrvelLineCodeToStored(int shown);
int OrvelLineCodeToShown(int stored);

// Item texts of the pick lists, generated from their rules.
QString DelayItemText(int index, bool verification); // index x 15 s
QString ConfirmationTimeItemText(int index);         // index x 15 s

class TFourLoopPage;

class TfrmProgramOrvelForm : public TProgramFrame {
    Q_OBJECT
public:
    explicit TfrmProgramOrvelForm(IProgramHost& host, QWidget* parent = nullptr);
    ~TfrmProgramOrvelForm() override;

    int ShownLoop() const { return shownLoop_; }
    int ShownRelay() const { return shownRelay_; }
    int ShownSoundDevice() const { return shownSoundDevice_; }

protected:
    void ShowAllPages() override;
    bool LeavePage(int index) override;
    void StorePage(int index) override;
    void CleanUpPage(int index) override;

private:
    // Device page.
    void ShowDevicePage();
    void StoreDevicePage();
    void EnableLineControls(bool on);
    void ShowKeySplit(int p);
    void SetLineCode(int shown);
    void rbtnStandAloneModeClick();
    void rbtnALESYAModeClick();
    void chkNotCodeLineTypeClick(bool checked);
    void ebxLineCodeChange();
    void cbxConfirmationButtonTimeSelect(int index);
    void EnableConfirmationZones(bool on);

    // Loop page.
    void ShowLoopPage();
    void StoreLoopPage(int loop);
    void lbxLoopListClick(int row);

    // Relay and sounder page.
    void ShowRelayPage();
    void StoreRelayPage(int relay);
    void ShowSoundPage();
    void StoreSoundPage(int device);
    void EnableRelayEvents(bool on);
    void RelayOrSounderListClick();

    void SelectFirstItems(std::initializer_list<QListWidget*> lists);

    std::unique_ptr<::Ui::TfrmProgramOrvelForm> ui;
    std::unique_ptr<TFourLoopPage> loops_;
    int shownLoop_ = 0;
    int shownRelay_ = 0;
    int shownSoundDevice_ = 0;
    bool updating_ = false; // a page is being filled or a coupling runs
};

} // namespace zorkan

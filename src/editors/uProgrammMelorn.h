#pragma once
// Programming window of the four-loop radio panel: device, loops, relays with the
// disarm confirmation button, the notification system, and the owner,
// response-team and technician key lists.

#include "editors/common/uProgramFrame.h"

#include <QSet>
#include <cstddef>
#include <memory>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace Ui {
class TfrmProgramMelornForm;
}

namespace zorkan {

class TFourLoopPage;

class TfrmProgramMelornForm : public TProgramFrame {
    Q_OBJECT
public:
    explicit TfrmProgramMelornForm(IProgramHost& host, QWidget* parent = nullptr);
    ~TfrmProgramMelornForm() override;

    // The checked mode button; omNone when none is checked.
    enum TOperatingMode { omNone, omStandAlone, omPIMA, omRF, omMAYAK };

    int ShownLoop() const { return shownLoop_; }
    int ShownRelay() const { return shownRelay_; }

protected:
    void ShowAllPages() override;
    bool LeavePage(int index) override;
    void StorePage(int index) override;
    void CleanUpPage(int index) override;
    void FormActivate() override;

private:
    void SelectFirstItems();

    // Device page.
    void ShowDevicePage();
    void StoreDevicePage();
    TOperatingMode CheckedMode() const;
    // Enable rules of the notification page for the mode, then ShowAlarmSystemPage.
    void ApplyOperatingMode(TOperatingMode mode);

    // Loop page.
    void ShowLoopPage();
    void StoreLoopPage(int loop);
    void lbxLoopListClick(int row);

    // Relay page with the confirmation button.
    void ShowRelayPage();
    void StoreRelayPage(int relay);
    void ApplyRelayEnableRules(int relay);
    void ShowConfirmationButton();
    void StoreConfirmationButton();
    void cbxConfirmationButtonTimeChange(int index);
    void SetPageChanged();
    void lbxRelayListClick(int row);

    // Notification page.
    void ShowAlarmSystemPage();
    void StoreAlarmSystemPage();

    // Two-digit decimal bytes in a box: shown as their hex digits; a byte the box
    // cannot hold leaves the box empty and is kept by the store until the user edits it.
    void ShowDecimal(QLineEdit* box, std::size_t offset, std::size_t count);
    void StoreDecimal(QLineEdit* box, std::size_t offset, std::size_t count);

    std::unique_ptr<::Ui::TfrmProgramMelornForm> ui;
    std::unique_ptr<TFourLoopPage> loops_;
    int shownLoop_ = 0;
    int shownRelay_ = 0;
    bool updating_ = false; // a page is being filled: couplings stay quiet
    QSet<QLineEdit*> unshown_;
};

} // namespace zorkan

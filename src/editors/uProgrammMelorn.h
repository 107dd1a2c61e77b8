#pragma once
// Programming window of the four-loop radio panel: device, loops, relays with the
// disarm confirmation button, the notification system, and the owner,
// response-team and technician key lists.

#include "editors/common/uCouplingGuard.h"
#include "editors/common/uProgramFrame.h"

#include <cstddef>
#include <map>
#include <memory>

namespace Ui {
class TfrmProgramMelornForm;
}

namespace zorkan {

namespace fourloop {
class TLoopPage;
}
class TDecimalField;
class TListPage;

class TfrmProgramMelornForm : public TProgramFrame {
    Q_OBJECT
public:
    explicit TfrmProgramMelornForm(IProgramHost& host, QWidget* parent = nullptr);
    ~TfrmProgramMelornForm() override;

    // The checked mode button; omNone when none is checked.
    enum TOperatingMode { omNone, omStandAlone, omPIMA, omRF, omMAYAK };

    int ShownLoop() const;
    int ShownRelay() const;

protected:
    void FormActivate() override;

private:
    // Device page.
    void ShowDevicePage();
    void StoreDevicePage();
    TOperatingMode CheckedMode() const;
    // Enable rules of the notification page for the mode, then ShowAlarmSystemPage.
    void ApplyOperatingMode(TOperatingMode mode);

    // Loop page.
    void ShowLoopPage();

    // Relay page with the confirmation button.
    void ShowRelayPage();
    void StoreRelayPage(int relay);
    void ApplyRelayEnableRules(int relay);
    void ShowConfirmationButton();
    void StoreConfirmationButton();
    void cbxConfirmationButtonTimeChange(int index);
    void SetPageChanged();

    // Notification page.
    void ShowAlarmSystemPage();
    void StoreAlarmSystemPage();

    // The two-digit decimal box of the bytes from offset on.
    TDecimalField& Decimal(std::size_t offset) const;

    std::unique_ptr<::Ui::TfrmProgramMelornForm> ui;
    std::unique_ptr<fourloop::TLoopPage> loops_;
    TCouplingGuard guard_;
    std::map<std::size_t, TDecimalField*> decimals_; // owned by their boxes
    TListPage* loopList_ = nullptr;
    TListPage* relayList_ = nullptr;
};

} // namespace zorkan

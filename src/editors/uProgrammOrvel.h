#pragma once
// Programming window of the four-loop panel: device, loops, relays and sounders,
// and the owner, response-team and technician key lists.

#include "editors/common/uCouplingGuard.h"
#include "editors/common/uProgramFrame.h"

#include <QString>
#include <memory>

namespace Ui {
class TfrmProgramOrvelForm;
}

namespace zorkan {

namespace fourloop {
class TLoopPage;
}
class TDecimalField;
class TLineFields;
class TListPage;

// Item texts of the pick lists, generated from their rules.
QString DelayItemText(int index, bool verification); // index x 15 s
QString ConfirmationTimeItemText(int index);         // index x 15 s

class TfrmProgramOrvelForm : public TProgramFrame {
    Q_OBJECT
public:
    explicit TfrmProgramOrvelForm(IProgramHost& host, QWidget* parent = nullptr);
    ~TfrmProgramOrvelForm() override;

    int ShownLoop() const;
    int ShownRelay() const;
    int ShownSoundDevice() const;

private:
    // Device page.
    void ShowDevicePage();
    void StoreDevicePage();
    void ShowKeySplit(int p);
    void cbxConfirmationButtonTimeSelect(int index);
    void EnableConfirmationZones(bool on);

    // Loop page.
    void ShowLoopPage();

    // Relay and sounder page: a click in either list stores and shows both.
    void ShowRelayPage();
    void StoreRelayPage(int relay);
    void ShowSoundPage();
    void StoreSoundPage(int device);
    void EnableRelayEvents(bool on);

    std::unique_ptr<::Ui::TfrmProgramOrvelForm> ui;
    std::unique_ptr<fourloop::TLoopPage> loops_;
    TCouplingGuard guard_;
    TDecimalField* accessCode_ = nullptr;
    TLineFields* line_ = nullptr;
    TListPage* loopList_ = nullptr;
    TListPage* relayList_ = nullptr;
    TListPage* soundList_ = nullptr;
};

} // namespace zorkan

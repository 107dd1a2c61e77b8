#pragma once
// Programming window of the four-loop radio panel: device, loops, relays with the
// disarm confirmation button, the notification system, and the owner,
// response-team and technician key lists.

#include "editors/common/uProgramFrame.h"

#include <memory>

namespace Ui {
class TfrmProgramMelornForm;
}

namespace zorkan {

namespace fourloop {
class TLoopPage;
}
class TListSelector;

class TfrmProgramMelornForm : public TProgramFrame {
    Q_OBJECT
public:
    explicit TfrmProgramMelornForm(IProgramHost& host, QWidget* parent = nullptr);
    ~TfrmProgramMelornForm() override;

    int ShownLoop() const;
    int ShownRelay() const;

protected:
    void FormActivate() override;

private:
    std::unique_ptr<::Ui::TfrmProgramMelornForm> ui;
    fourloop::TLoopPage* loops_ = nullptr;
    const TListSelector* relayList_ = nullptr;
};

} // namespace zorkan

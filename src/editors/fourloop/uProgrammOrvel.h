#pragma once
// Programming window of the four-loop panel: device, loops, relays and sounders,
// and the owner, response-team and technician key lists.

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
class TListSelector;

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
    std::unique_ptr<::Ui::TfrmProgramOrvelForm> ui;
    fourloop::TLoopPage* loops_ = nullptr;
    const TListSelector* relayList_ = nullptr;
    const TListSelector* soundList_ = nullptr;
};

} // namespace zorkan

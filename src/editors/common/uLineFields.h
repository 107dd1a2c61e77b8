#pragma once
// The АСОС "Алеся" line of a device page (two-loop and four-loop panels): stand-alone or
// "Алеся" mode, the line code (0: not a code line, 255: stand-alone) and the controls
// that only a line has. The couplings between them act on the user's changes only.

#include <QObject>
#include <vector>

class QAbstractButton;
class QWidget;

namespace zorkan {

class TCouplingGuard;
class TumNumberEdit;

struct TLineControls {
    QAbstractButton* standAlone;
    QAbstractButton* alesya;
    TumNumberEdit* lineCode;
    QAbstractButton* notCodeLine;
    std::vector<QWidget*> lineOnly; // enabled with the mode, like lineCode and notCodeLine
};

// The line controls of a form; both forms name them alike.
template <typename TUi> TLineControls LineControls(const TUi& ui) {
    return {ui.rbtnStandAloneMode,
            ui.rbtnALESYAMode,
            ui.ebxLineCode,
            ui.chkNotCodeLineType,
            {ui.rbtnFirstDeviceOnLine, ui.rbtnSecondDeviceOnLine, ui.chkAlarmLimitation}};
}

class TLineFields : public QObject {
    Q_OBJECT
public:
    TLineFields(TLineControls controls, TCouplingGuard& guard, QObject* parent);

    // The shown line code and what follows from it; the caller holds the guard.
    void Show(int shownCode);

private:
    void EnableLineControls(bool on);
    void ShowMode(int shownCode);

    TLineControls c_;
};

} // namespace zorkan

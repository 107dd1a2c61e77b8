#pragma once
// The main window: panel-type list, the Read and Open commands, the serial port and
// the one configuration record, which it owns for the length of one command.

#include "app/uSiteRecorder.h"
#include "editors/common/uProgramHost.h"
#include "link/uPanelSession.h"
#include "platform/system/uPort.h"

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QTimer;

namespace zorkan {

namespace Ui {
class TfrmMainForm;
}

class TfrmProgress;
class TfrmSites;
class TProgramFrame;
class TRecentFilesMenu;
struct TRecentFile;

// Makes the programming window of a panel type; nullptr when the type has none.
using TProgramWindowFactory =
    std::function<std::unique_ptr<TProgramFrame>(int panelTypeCode, IProgramHost&, QWidget*)>;

class TfrmMainForm : public QMainWindow, public IProgramHost {
    Q_OBJECT
public:
    explicit TfrmMainForm(QWidget* parent = nullptr);
    // Start-up: opens the port named in the setting and runs CheckAdapter, building the
    // window while the check's commands are on the line. portOpened is what OpenPort
    // returned.
    struct TCheckAtStart {
        bool portOpened = false;
    };
    explicit TfrmMainForm(TCheckAtStart& check, QWidget* parent = nullptr);
    ~TfrmMainForm() override;

    TPort& ComPort() { return session_.Port(); }
    TAdapterLink& Link() { return session_.Link(); }
    // Made on first use; start-up makes it after the port selection window.
    TfrmProgress& Progress();
    QTimer* KeyCheckTimer() const { return keyCheckTimer_; }

    // The port to open; the port windows change it for the next start.
    QString& PortName() { return portName_; }
    const QString& PortName() const { return portName_; }

    // The panel type whose programming window is shown (the windows are modal, so at most
    // one), -1 for none.
    int OpenWindowType() const { return openWindowType_; }
    bool ProgramWindowOpen() const { return openWindowType_ >= 0; }
    // The programming window while it is shown, else nullptr.
    TProgramFrame* OpenProgramWindow() const { return programWindow_; }
    bool HasRecord() const { return !record_.empty(); }
    // The editors' factory unless replaced (tests put stand-in windows here).
    void SetProgramWindowFactory(TProgramWindowFactory factory);

    // The start-up probe of the adapter and the panel, with its warnings.
    TCheckResult CheckAdapter(const TWhileOnLine& whileOnLine = {});
    // Closes the port, opens the one named by PortName and runs CheckAdapter. False on a
    // system-level port error; the port is then closed.
    bool OpenPort(const TWhileOnLine& whileProbing = {});
    // Fills PortName from the setting, creating it with "COM1" on a first run.
    void LoadPortSetting();
    // One poll of the key reader into the active key list of the open window.
    void PollKeyReader();

    // IProgramHost
    TRecordSpan Record() override { return record_; }
    int SelectedPanelTypeCode() const override;
    int FileTypeCode() const override { return fileTypeCode_; }
    void SetFileTypeCode(int code) override { fileTypeCode_ = code; }
    void SetKeyCheckTimerEnabled(bool on) override;
    bool KeyCheckTimerEnabled() const override;
    bool WriteConfiguration() override;
    QString ConfigFilePath() const override { return configFilePath_; }
    void ConfigFileUsed(const QString& path) override;
    TRecordNote RecordDone(TRecordEvent event) override;
    bool ConfirmSiteType(QWidget* parent) override;
    TReportSubject ReportSubject() const override { return sites_.ReportSubject(); }
    TChangeLister ChangeLister() const override;
    TPrintRoutine PrintRoutine() const override;
    TRecordNote OpeningNote() const override { return openingNote_; }
    // A version from the register is no read and no file: its note says what it is.
    QString OpeningText() const override {
        return openingVersion_ ? QString() : IProgramHost::OpeningText();
    }
    QString PanelUnknownAtOpening() const override {
        return openingVersion_ ? openingVersionText_ : IProgramHost::PanelUnknownAtOpening();
    }
    std::optional<std::vector<std::uint8_t>> ReadPanel() override;

    // The site register and the current site; the sites window once it was opened.
    TSiteRecorder& Sites() { return sites_; }
    TfrmSites* SitesWindow() const { return sitesWindow_; }

signals:
    // The window has closed; the program ends.
    void Closed();

public slots:
    void lstDeviceTypeClick();
    void mnuMainMenu_Action_LoadConfigClick();
    void mnuMainMenu_Action_EditConfigClick();
    // "Последние файлы": the Open command on a listed file, its type selected first.
    void OpenRecentFile(const TRecentFile& file);
    // The Open command on a file the program was started with (a file opened from the
    // desktop): the file's type byte selects the list entry; a file of no listed type
    // goes to the Open command of the selected one, which refuses it with its message.
    void OpenFileArgument(const QString& path);
    void mnuMainMenu_Action_COMPortClick();
    // Takes up a replugged adapter or a newly chosen port without a restart.
    void mnuMainMenu_Action_ReconnectClick();
    // The sites window ("Объекты…"); non-modal.
    void mnuMainMenu_Action_SitesClick();
    void mnuMainMenu_AboutClick();
    void mnuMainMenu_Action_ExitClick();
    void tmrKeyCheckTimerTimer();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMainForm(QWidget* parent, TCheckAtStart* check);
    void BuildWindow();
    // After a write with "Проверять запись чтением" on: false (with its message) when the
    // panel does not give back what was written.
    bool CheckWrittenByReading(int panelTypeCode);
    void FormCreate();
    void FillDeviceTypeList();
    void KeepOneEntrySelected();
    // Open flag, modal run and release of the type's window on the current record.
    void RunProgramWindow(int panelTypeCode);
    void ReadConfiguration();
    // The progress window's task and the window it sits over: the programming window
    // while one is shown.
    void PrepareProgress(const QString& task);
    void OpenConfiguration(const QString& chosenPath);
    // The status bar's line text.
    void ShowLineState(TLineState state);
    // A warning or failure of the panel session, as a message box.
    void ShowSessionMessage(const TSessionMessage& message);
    // A failed read or write; a failure of the line offers "Переподключить" beside OK.
    void ShowTransferFailure(const QString& text, const QString& caption,
                             const QString& informative, bool lineFailure);
    void BuildMenuAdditions();
    std::optional<int> SelectedCode() const;
    // Records the record as a version of the current site (nothing without one).
    TRecordNote RecordForSite(TVersionSource source);
    void ShowCurrentSite();
    // A chosen site that keeps its port offers to take up the line there.
    void OfferSitePort();
    void OpenSiteVersion(const TSite& site, const TSiteVersion& version);

    std::unique_ptr<Ui::TfrmMainForm> ui;
    TPanelSession session_;
    QTimer* keyCheckTimer_ = nullptr;
    TfrmProgress* progress_ = nullptr;
    QString portName_;
    std::vector<std::uint8_t> record_;
    int fileTypeCode_ = 0;
    QString configFilePath_;
    int openWindowType_ = -1;
    TProgramFrame* programWindow_ = nullptr;
    TProgramWindowFactory windowFactory_;
    QLabel* lineStatus_ = nullptr;
    TRecentFilesMenu* recentFiles_ = nullptr;
    QAction* askBeforeWrite_ = nullptr;
    QAction* checkWrite_ = nullptr;
    bool transferRunning_ = false;
    int lastSelectedRow_ = 0;
    bool placed_ = false;
    TSiteRecorder sites_;
    TfrmSites* sitesWindow_ = nullptr;
    TRecordNote openingNote_;
    bool openingVersion_ = false;
    QString openingVersionText_;
};

} // namespace zorkan

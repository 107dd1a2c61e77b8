#pragma once
// What a programming window needs from the main window. The main window owns the
// record for the length of one command; windows edit it in place.

#include "core/uPanelTypes.h"

#include <QString>

namespace zorkan {

class IProgramHost {
public:
    virtual ~IProgramHost() = default;

    // The record of the window's panel type (size fixed for the command).
    virtual TRecordSpan Record() = 0;
    // PanelTypeCode of the entry selected in the main window's list, -1 for none.
    virtual int SelectedPanelTypeCode() const = 0;
    virtual int FileTypeCode() const = 0;
    virtual void SetFileTypeCode(int code) = 0;
    virtual void SetKeyCheckTimerEnabled(bool on) = 0;
    virtual bool KeyCheckTimerEnabled() const = 0;
    // Writes the whole record to the panel with progress and messages.
    virtual bool WriteConfiguration() = 0;
    // The configuration file the record came from; empty after a read from the panel.
    virtual QString ConfigFilePath() const { return {}; }
    // The window saved the record to a configuration file or loaded one.
    virtual void ConfigFileUsed(const QString& /*path*/) {}
};

} // namespace zorkan

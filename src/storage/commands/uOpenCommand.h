#pragma once
// The main window's Open command: opens a configuration file of the selected panel
// type, or creates one holding the type's default record.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace zorkan {

// The Open command: dialog, record allocation, the type's new-record routine, read-and-check
// or create-and-write, its messages; showWindow runs the programming window on the record
// with the chosen file's path (it is called only when the file was accepted). The record is
// released on return. A name that does not exist is created only when the user confirms.
// chosenPath, when given, stands for the dialog's answer (the recent-files menu).
void RunOpenCommand(int selectedPanelTypeCode, std::vector<std::uint8_t>& record, int& fileTypeCode,
                    const std::function<void(const QString& path)>& showWindow,
                    const QString& chosenPath = {});

} // namespace zorkan

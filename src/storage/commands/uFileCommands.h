#pragma once
// What the programming windows' file commands show: the load of a configuration file
// into the window's record and the read of a key-list file (*.kld), each with the
// system's messages.

#include "core/uPanelTypes.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QWidget;

namespace zorkan {

// A programming window's "&Загрузить" of the chosen file: the record takes the file when
// it holds the whole record of the selected type; otherwise the system's message is
// shown and the record stays as it was.
bool LoadConfigIntoRecord(const QString& path, int selectedTypeCode, TRecordSpan record,
                          QWidget* parent);

// The 128 bytes of a key-list file; nothing after the system's message when it cannot
// be read or is shorter (its missing slots would be guessed).
std::optional<QByteArray> LoadKeyListFile(const QString& path, QWidget* parent);

} // namespace zorkan

#pragma once
// Key-list files (*.kld): exactly 128 bytes, no header, 16 key slots of eight bytes; slot
// k holds row k of the list, and the slots after a list's last row are zero. Every window
// uses the same slot form, so a list saved in one panel type's window loads into
// another's.

#include "core/uKeyCodes.h"
#include "core/uKeyListCodec.h"
#include "core/uPanelTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zorkan {

// The file of a list of eight-byte slots (rows of them from the area's start; rows the
// area has no whole slot for give zero slots).
QByteArray WriteKeyListFile(TConstRecordSpan area, int rows);
// The file of a list kept as texts (the six-byte areas lack the family code, which the
// file takes from the text); a text that is no key code gives a zero slot.
QByteArray WriteKeyListFile(const QStringList& texts);

// File slots 0..rows-1 (at most 16) into the eight-byte slots of the area; a file shorter
// than a slot reads zeros for its missing bytes; rows after the file's 16, and rows the
// area has no whole slot for, stay.
void ReadKeyListFile(const QByteArray& file, TRecordSpan area, int rows);
// The key text of file slots 0..rows-1 (at most 16), as the rows show them.
QStringList KeyListFileTexts(const QByteArray& file, int rows);

// The file of a list: its slots in the record, or, where the codec makes files from
// texts, the rows' code texts.
QByteArray KeyListFileOf(const TKeyListArea& list, TConstRecordSpan record,
                         const QStringList& codes);

// What loading a file into a list changed: the list's slots in the record (the list is
// then filled again from it), or, where the codec takes files as texts, only the code
// texts of its rows, the record untouched.
struct TKeyListFileLoad {
    bool recordChanged = false;
    QStringList codes;
};
TKeyListFileLoad LoadKeyListFile(const TKeyListArea& list, const QByteArray& file,
                                 TRecordSpan record);

} // namespace zorkan

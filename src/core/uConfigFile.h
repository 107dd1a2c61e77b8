#pragma once
// Configuration files (*.dat): one type byte, then the record byte for byte.
// No header, no length field: the record size comes from the selected panel type.

#include "core/uPanelTypes.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zorkan {

// What a file holds, bounded by the record size of the type it is read for.
struct TConfigFileImage {
    std::optional<int> typeCode; // nothing for an empty file
    QByteArray record;           // the record bytes present, at most the record size
    bool complete = false;       // the file held the whole record (bytes after it are ignored)

    int RecordBytesPresent() const { return static_cast<int>(record.size()); }

    // Copies the bytes present over the leading bytes of the record; the rest keep theirs.
    void CopyInto(TRecordSpan target) const;
};

// The type's file type byte followed by the record.
QByteArray BuildConfigFile(int typeCode, TConstRecordSpan record);

TConfigFileImage ParseConfigFile(const QByteArray& data, int recordSize);

// Why a file is refused, as the informative text under the refusal: the panel type it
// holds, or how many of the record bytes it holds.
QString ForeignTypeText(int typeCode);
QString ShortFileText(int bytesPresent, int recordSize);

} // namespace zorkan

#pragma once
// Configuration files (*.dat) on disk: the one loader that the programming windows, the
// Open command and the command-line tools share, and the save. No widgets: the tools
// use it too.

#include "core/uConfigFile.h"
#include "core/uPanelTypes.h"
#include "platform/system/uFileIO.h"

#include <QString>

namespace zorkan {

// What the loader found, in the order it checks.
enum class TConfigLoadStatus {
    Loaded,      // the whole record of the type
    CannotOpen,  // missing, not permitted...: error holds the system's reason
    ReadFailed,  // no regular file, or the read failed
    Empty,       // no type byte
    UnknownType, // (any type) no panel type has the type byte
    OtherType,   // the type byte names another type than the expected one
    Short,       // fewer bytes than the record: the missing ones are unknown
};

struct TConfigLoad {
    TConfigLoadStatus status = TConfigLoadStatus::ReadFailed;
    int typeCode = -1;      // the type byte, once read
    int recordSize = 0;     // of the expected type, or of the file's type
    TConfigFileImage image; // the record bytes present (bounded by recordSize)
    QString error;          // the system's reason for CannotOpen
};

// For LoadConfigFile: a file of whichever panel type its type byte names.
constexpr int kAnyPanelType = -1;

// Reads the type byte and at most the record of a configuration file; bytes after the
// record are neither read nor used.
TConfigLoad LoadConfigFile(const QString& path, int expectedTypeCode = kAnyPanelType);
// The same, of any type, for a file of a folder's listing.
TConfigLoad LoadConfigFile(const TFolderFile& file);

// Type byte and record, written beside and renamed into place: a failure leaves no
// partial file and keeps the one it would replace.
bool SaveConfigFile(const QString& path, int typeCode, TConstRecordSpan record);

// A new configuration file: only a new regular file at that very name (never through a
// link, never over an existing file); a failure leaves no partial file.
bool CreateConfigFile(const QString& path, int typeCode, TConstRecordSpan record);

} // namespace zorkan

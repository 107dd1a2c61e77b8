/*
 * Turns a configuration file into a status, a type code and a record image, and writes one from a
 * type code and a record. Both loaders share one template, which returns at the first failed check
 * and leaves later fields at their defaults. Both writers build the same bytes and differ only in
 * how the file reaches its name.
 */
#include "storage/files/uConfigStore.h"

#include "platform/system/uFileIO.h"

#include <algorithm>

namespace zorkan {

namespace {

constexpr int LargestRecordSize() {
    int size = 0;
    for (const auto& type : kPanelTypes)
        size = std::max(size, type.recordSize);
    return size;
}

} // namespace

namespace {

template <typename TPath> TConfigLoad LoadConfig(const TPath& path, int expectedTypeCode) {
    TConfigLoad load;
    const bool anyType = expectedTypeCode == kAnyPanelType;
    load.recordSize = anyType ? LargestRecordSize() : RecordSizeOf(expectedTypeCode);
    // One type byte plus the record: a size of 100 allows 101 bytes. A negative size counts as 0,
    // so the type byte is still read.
    TFileRead read = ReadRegularFile(path, 1 + static_cast<qint64>(std::max(load.recordSize, 0)));
    if (read.status == TFileReadStatus::CannotOpen) {
        load.status = TConfigLoadStatus::CannotOpen;
        load.error = read.error;
        return load;
    }
    if (read.status != TFileReadStatus::Read) {
        load.status = TConfigLoadStatus::ReadFailed;
        return load;
    }
    if (read.data.isEmpty()) {
        load.status = TConfigLoadStatus::Empty;
        return load;
    }
    // The byte is unsigned on disk; char may be signed here.
    load.typeCode = PanelTypeOfFileByte(static_cast<std::uint8_t>(read.data.at(0)));
    if (anyType) {
        const auto info = FindPanelType(load.typeCode);
        if (!info) {
            load.status = TConfigLoadStatus::UnknownType;
            return load;
        }
        // Replaces the largest size, which only bounded the read; against it, a whole file of a
        // smaller type would count as short.
        load.recordSize = info->recordSize;
    }
    // Parsed before the types are compared, so an OtherType result also carries an image, bounded
    // by the expected type's size.
    load.image = ParseConfigFile(read.data, load.recordSize);
    // The type byte decides first: a file of another panel type has another length.
    if (!anyType && load.typeCode != expectedTypeCode)
        load.status = TConfigLoadStatus::OtherType;
    else
        load.status = load.image.complete ? TConfigLoadStatus::Loaded : TConfigLoadStatus::Short;
    return load;
}

} // namespace

TConfigLoad LoadConfigFile(const QString& path, int expectedTypeCode) {
    return LoadConfig(path, expectedTypeCode);
}

// With no expected type, OtherType cannot result here.
TConfigLoad LoadConfigFile(const TFolderFile& file) {
    return LoadConfig(file, kAnyPanelType);
}

bool SaveConfigFile(const QString& path, int typeCode, TConstRecordSpan record) {
    return SaveFileAtomically(path, BuildConfigFile(typeCode, record));
}

bool CreateConfigFile(const QString& path, int typeCode, TConstRecordSpan record) {
    return WriteNewFile(path, BuildConfigFile(typeCode, record));
}

} // namespace zorkan

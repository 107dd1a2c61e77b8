#include "platform/uFileIO.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace zorkan {

std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.read(std::max<qint64>(maxBytes, 0));
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

bool SaveFileAtomically(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write can surface only at flush, and commit() would still rename the
    // truncated temporary into place.
    if (file.write(data) != data.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace zorkan

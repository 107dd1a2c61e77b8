/*
 * Splits a number of seconds into hours, minutes and seconds: 3750 gives "1 ч. 2 мин. 30 сек.",
 * and 0 gives an empty text.
 */
#include "editors/common/uDurationText.h"

#include <QStringList>

namespace zorkan {

QString DurationText(int seconds) {
    QStringList parts;
    if (const int h = seconds / 3600)
        parts << QStringLiteral("%1 ч.").arg(h);
    if (const int m = seconds % 3600 / 60)
        parts << QStringLiteral("%1 мин.").arg(m);
    if (const int s = seconds % 60)
        parts << QStringLiteral("%1 сек.").arg(s);
    return parts.join(QLatin1Char(' '));
}

} // namespace zorkan

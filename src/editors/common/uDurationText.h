#pragma once
// Text of a time span in the pick lists of the programming windows.

#include <QString>

namespace zorkan {

// "1 ч. 2 мин. 30 сек.": each part only when not zero.
QString DurationText(int seconds);

} // namespace zorkan

#pragma once
// Layout of the 245-byte two-loop record.

#include "core/uFieldTable.h"
#include "core/uKeyListLayout.h"
#include "core/uPanelTypes.h"

#include <array>
#include <cstddef>

namespace zorkan::lasta {

constexpr std::size_t kLoopSettings = 0; // loop n (from 0) at kLoopSettings + n
constexpr int kLoopCount = 2;
constexpr std::size_t kLineCode = 4;
constexpr std::size_t kSoundLength = 5;
constexpr std::size_t kConfirmationTime = 6;
constexpr std::size_t kDeviceFlags = 7;
constexpr std::size_t kAutorepair = 8;
constexpr std::size_t kReserved = 9; // two bytes, written 0 by the device page
constexpr std::size_t kReservedSize = 2;

// Plain settings. Byte 7 is shared: the device page has bits 7, 3, 2, 1, the loop page
// bits 5 and 4 (bits 6 and 0 no control shows).
namespace field {
using enum TFieldKind;
inline constexpr char kDevicePage[] = "Прибор";
inline constexpr char kLoopPage[] = "Шлейфы";
inline constexpr char kAlesya[] = "Параметры согласования с АСОС \"Алеся\"";
inline constexpr char kSoundConfirm[] = "Звуковое оповещение";
inline constexpr char kTamper[] = "Настройки тампера";
inline constexpr char kSounderMode[] = "Режим работы СЗУ";

// clang-format off
inline constexpr TField kDeviceFields[] = {
    {"ebxLineCode", kLineCode, 0xFF, 0, kDevicePage, "Линия связи с АСОС \"Алеся\"",
     "Код линии АСОС \"Алеся\"", Number, 0, nullptr, "LineCode"},
    {"rbtnSecondDeviceOnLine", kDeviceFlags, 0x80, 0, kDevicePage, "", "Номер прибора на линии",
     Check, 0, "rbtnFirstDeviceOnLine", "DeviceFlags"},
    {"chkLoopAutorepair", kAutorepair, 0xFF, 0, kDevicePage, "", "Автовосстановление шлейфов",
     Check, 128, nullptr, "Autorepair"},
    {"chkAlarmLimitation", kDeviceFlags, 0x02, 0, kDevicePage, kAlesya,
     "Ограничение количества сработок"},
    {"chkSoundConfirmGuardZone", kDeviceFlags, 0x08, 0, kDevicePage, kSoundConfirm,
     "Подтверждение звуком постановки на охрану/снятия с охраны для охранной зоны"},
    {"chkSoundConfirmAlertZone", kDeviceFlags, 0x04, 0, kDevicePage, kSoundConfirm,
     "Подтверждение звуком постановки на охрану/снятия с охраны для тревожной зоны"},
};

// The loop page's own fields, beside those of the loop it shows.
inline constexpr TField kLoopPageFields[] = {
    {"chkTamperOnPCN", kDeviceFlags, 0x20, 0, kLoopPage, kTamper,
     "Работа тампера на реле ПЦН \"Нева-10М\", \"Центр-М\""},
    {"chkBeeperInConstMode", kDeviceFlags, 0x10, 0, kLoopPage, kTamper,
     "Включение тампером встроенного зуммера и СЗУ в постоянном режиме"},
    {"ebxConfirmationTime", kConfirmationTime, 0xFF, 0, kLoopPage,
     "Настройки кнопки подтверждения снятия", "Время подтверждения (сек.)", Number, 0, nullptr,
     "ConfirmationTime"},
};

// One loop's settings byte; bits 0, 2 and 3 no control shows.
inline constexpr TField kLoopFields[] = {
    {"rbAlertLoopType", 0, 0x02, 0, kLoopPage, "", "Тип шлейфа", Check, 0, "rbGuardLoopType"},
    {"rb60LoopReaction", 0, 0x80, 0, kLoopPage, "", "Время реакции шлейфа", Check, 0,
     "rb250LoopReaction"},
    {"chkPulseMode", 0, 0x20, 0, kLoopPage, kSounderMode, "Прерывистый режим"},
    {"chkConstMode", 0, 0x40, 0, kLoopPage, kSounderMode, "Постоянный режим"},
    {"chkLoopToPCN", 0, 0x10, 0, kLoopPage, "", "Работа на реле ПЦН"},
};
// clang-format on
} // namespace field

inline constexpr TFieldSet kDeviceFields{field::kDeviceFields};
inline constexpr TFieldSet kLoopPageFields{field::kLoopPageFields};
inline constexpr TFieldSet kLoopFields{.fields = field::kLoopFields,
                                       .offset = kLoopSettings,
                                       .itemSize = 1,
                                       .items = kLoopCount,
                                       .region = "LoopSettings",
                                       .firstNumber = 1};
// Every set, for the new record and the record regions.
inline constexpr TFieldSet kFieldSets[] = {kDeviceFields, kLoopPageFields, kLoopFields};

// Owner, response-team and technician keys, in page order.
inline constexpr std::array<TKeyListLayout, 3> kKeyLists{{
    {11, 15, &kLastaAreaCodec, 1, kOwnerKeyCaption},
    {101, 12, &kLastaAreaCodec, 1, kResponseKeyCaption},
    {173, 12, &kLastaAreaCodec, 1, kTechnicianKeyCaption},
}};
constexpr std::size_t kOwnerKeys = kKeyLists[0].offset;
constexpr std::size_t kResponseKeys = kKeyLists[1].offset;
constexpr std::size_t kTechnicianKeys = kKeyLists[2].offset;

static_assert(kKeyLists[0].End() == kResponseKeys && kKeyLists[1].End() == kTechnicianKeys);
static_assert(kKeyLists[2].End() == static_cast<std::size_t>(kLastaRecordSize));

} // namespace zorkan::lasta

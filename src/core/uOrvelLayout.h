#pragma once
// Layout of the 404-byte four-loop record; bytes 0-11 are uFourLoopLayout.h's.

#include "core/uFieldTable.h"
#include "core/uFourLoopLayout.h"
#include "core/uKeyListLayout.h"
#include "core/uPanelTypes.h"

#include <array>
#include <cstddef>

namespace zorkan::orvel {

using namespace fourloop;

constexpr std::size_t kSounderEvents = 12; // buzzer, then siren
constexpr int kSounderCount = 2;
constexpr std::size_t kRelays = 14; // relay 1, then relay 2
constexpr int kRelayCount = 2;
constexpr std::size_t kLineCode = 16;
constexpr std::size_t kLineFlags = 17;
constexpr std::size_t kOwnerKeySplit = 18;
constexpr std::size_t kLoopAutorepair = 19;

// Plain settings; the access code, the line code, the key split, the confirmation button,
// the loop bits of bytes 2-5 and the relay modes are rules of their pages.
namespace field {
using enum TFieldKind;
inline constexpr char kDevicePage[] = "Прибор";
inline constexpr char kOutputPage[] = "Реле и сирены";
inline constexpr char kAlesya[] = "Параметры согласования с АСОС \"Алеся\"";
inline constexpr char kDelays[] = "Задержки входа-выхода / время верификации";
inline constexpr char kRelayZone[] = "Соответствие \"реле - зона\"";
// The sounder groups are retitled with the shown sounder; these are the buzzer's.
inline constexpr char kSounderMode[] = "Режим работы зуммера";
inline constexpr char kSounderAlerts[] = "Настройки зуммера";

// clang-format off
inline constexpr TField kDeviceFields[] = {
    {"rbtnSecondDeviceOnLine", kLineFlags, 0x01, 0, kDevicePage, kAlesya, "Номер прибора на линии",
     Check, 0, "rbtnFirstDeviceOnLine", "LineFlags"},
    {"chkAlarmLimitation", kLineFlags, 0x10, 0, kDevicePage, kAlesya,
     "Ограничение количества сработок"},
    // 150 is on; the page's clean-up leaves it.
    {.control = "chkLoopAutorepair", .offset = kLoopAutorepair, .mask = 0xFF, .defaultValue = 0,
     .page = kDevicePage, .group = "", .label = "Автовосстановление шлейфов", .value = 150,
     .region = "LoopAutorepair", .cleanedUp = false},
};

// One loop's delay byte; the entry list shows a smoke loop's verification time.
inline constexpr TField kLoopDelayFields[] = {
    {"cbxEnterDelayList", 0, 0xF0, 0, "Шлейфы", kDelays, "Задержка на вход", Choice},
    {"cbxExitDelayList", 0, 0x0F, 0, "Шлейфы", kDelays, "Задержка на выход", Choice},
};

// The page's own field beside the relay and the sounder it shows.
inline constexpr TField kOutputPageFields[] = {
    {"cbxSyreneMode", kSoundingTime, 0xFF, 1, kOutputPage,
     "Продолжительность времени звучания сирены и зуммера", "Время звучания", Choice, 0, nullptr,
     "SoundingTime"},
};

// One relay's byte; bits 4-7 (the mode) are the page's rule.
inline constexpr TField kRelayFields[] = {
    {"chkEventForLoop1", 0, 0x01, 0x01, kOutputPage, kRelayZone, "Событие для шлейфа 1"},
    {"chkEventForLoop2", 0, 0x02, 0x02, kOutputPage, kRelayZone, "Событие для шлейфа 2"},
    {"chkEventForLoop3", 0, 0x04, 0x04, kOutputPage, kRelayZone, "Событие для шлейфа 3"},
    {"chkEventForLoop4", 0, 0x08, 0x08, kOutputPage, kRelayZone, "Событие для шлейфа 4"},
};

// One sounder's byte (the buzzer's, then the siren's).
inline constexpr TField kSounderFields[] = {
    {"chkAlertForLoop1", 0, 0x01, 0x01, kOutputPage, kSounderAlerts, "Тревога в шлейфе 1"},
    {"chkAlertForLoop2", 0, 0x02, 0x02, kOutputPage, kSounderAlerts, "Тревога в шлейфе 2"},
    {"chkAlertForLoop3", 0, 0x04, 0x04, kOutputPage, kSounderAlerts, "Тревога в шлейфе 3"},
    {"chkAlertForLoop4", 0, 0x08, 0x08, kOutputPage, kSounderAlerts, "Тревога в шлейфе 4"},
    {"chkTamperMode", 0, 0x10, 0x10, kOutputPage, kSounderMode, "Тампер прибора"},
    // The siren's is "Неисправность пож. шлейфов".
    {"chkLoopCutOffMode", 0, 0x20, 0x20, kOutputPage, kSounderMode, "Обрыв сирены"},
    {"chkPowerLowMode", 0, 0x40, 0x40, kOutputPage, kSounderMode, "Отсутствие сетевого питания"},
    {"chkBatteryLowMode", 0, 0x80, 0x80, kOutputPage, kSounderMode, "Разряд АКБ"},
};
// clang-format on
} // namespace field

inline constexpr TFieldSet kDeviceFields{field::kDeviceFields};
inline constexpr TFieldSet kLoopDelayFields = fourloop::LoopDelaySet(field::kLoopDelayFields);
inline constexpr TFieldSet kOutputPageFields{field::kOutputPageFields};
inline constexpr TFieldSet kRelayFields{.fields = field::kRelayFields,
                                        .offset = kRelays,
                                        .itemSize = 1,
                                        .items = kRelayCount,
                                        .region = "Relays"};
// The buzzer's and the siren's bytes are regions of their own ("BuzzerEvents", "SirenEvents").
inline constexpr TFieldSet kSounderFields{.fields = field::kSounderFields,
                                          .offset = kSounderEvents,
                                          .itemSize = 1,
                                          .items = kSounderCount};
// Every set, for the new record and the record regions.
inline constexpr TFieldSet kFieldSets[] = {kDeviceFields, kLoopDelayFields, kOutputPageFields,
                                           kRelayFields, kSounderFields};

// Owner, response-team and technician keys, in page order.
inline constexpr std::array<TKeyListLayout, 3> kKeyLists{{
    {20, 16, &kKeySlotCodec, 0, kOwnerKeyCaption},
    {148, 16, &kKeySlotCodec, 0, kResponseKeyCaption},
    {276, 16, &kKeySlotCodec, 0, kTechnicianKeyCaption},
}};

static_assert(kSounderEvents == kSoundingTime + 1 && kLoopAutorepair + 1 == kKeyLists[0].offset);
static_assert(kKeyLists[2].End() == static_cast<std::size_t>(kOrvelRecordSize));

} // namespace zorkan::orvel

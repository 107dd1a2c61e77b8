#pragma once
// Layout of the 327-byte four-loop radio record; bytes 0-11 are uFourLoopLayout.h's.

#include "core/uFieldTable.h"
#include "core/uFourLoopLayout.h"
#include "core/uKeyListLayout.h"
#include "core/uPanelTypes.h"

#include <array>
#include <cstddef>

namespace zorkan::melorn {

using namespace fourloop;

constexpr std::size_t kRelays = 12; // relays 1-4, one byte each; relay 5 has bits of kFlags
constexpr int kRelayBytes = 4;
constexpr std::size_t kFlags = 16;
constexpr std::size_t kStationNumber = 17; // two bytes
constexpr std::size_t kDeviceNumber = 19;  // two bytes
constexpr std::size_t kAutoTestTime = 21;
constexpr std::size_t kPacketCount = 22; // PIMA and МАЯК
constexpr std::size_t kRepeatAlarmTime = 23;
constexpr std::size_t kRFPacketCount = 24;
constexpr std::size_t kRFPacketsRepeat = 25;
constexpr std::size_t kTimeAbsendControlPower = 26;
constexpr std::size_t kTimeControlBattery = 27;
constexpr std::size_t kTimeAbsendControlTamper = 28;
constexpr std::size_t kOperatingMode = 29;
constexpr std::size_t kAdditionalFlags = 30;

// Plain settings. Byte 16 is shared by three pages: the device page has bits 5, 4, 3, 2, 1
// (bit 2 is cleaned up by the notification page), the relay page bits 6 and 0 (code), the
// notification page bit 7. The access code, station and device numbers (two bytes each), the
// operating mode, the relay modes, the confirmation button and the mode-dependent
// notification settings are rules of their pages.
namespace field {
using enum TFieldKind;
inline constexpr char kDevicePage[] = "Прибор";
inline constexpr char kRelayPage[] = "Реле";
inline constexpr char kAlarmSystemPage[] = "Система оповещения";
inline constexpr char kExtra[] = "Дополнительные настройки";
inline constexpr char kTimes[] = "Временные интервалы";
inline constexpr char kRelayZone[] = "Соответствие \"реле - зона\"";

// clang-format off
inline constexpr TField kDeviceFields[] = {
    {"rbtnMechanicKey", kFlags, 0x10, 0, kDevicePage, "", "Тип ключа", Check, 0,
     "rbtnElectronicKey", "Flags"},
    {"chkAutorepairInAlarm", kFlags, 0x20, 0, kDevicePage, kExtra, "Автовосстановление в тревоге"},
    {"chkMasterToGZKey", kFlags, 0x08, 0, kDevicePage, kExtra,
     "Режим выполнения ключем \"Хозяин\" функций ключа \"Группа задержания\""},
    {"chkUDCutOutControl", kFlags, 0x02, 0, kDevicePage, kExtra,
     "Включить контроль обрыва светодиодов УД"},
    {"nebxTimeAbsendControlPower", kTimeAbsendControlPower, 0xFF, 0x14, kDevicePage, kTimes,
     "Интервал отсутствия контроля 220 В (мин.)", Decimal, 0, nullptr, "TimeAbsendControlPower"},
    {"nebxTimeControlBattery", kTimeControlBattery, 0xFF, 0x06, kDevicePage, kTimes,
     "Период заряда (контроля) аккумулятора (мин.)", Decimal, 0, nullptr, "TimeControlBattery"},
    {"nebxTimeAbsendControlTamper", kTimeAbsendControlTamper, 0xFF, 0x01, kDevicePage, kTimes,
     "Интервал отсутствия контроля тампера (мин.)", Decimal, 0, nullptr,
     "TimeAbsendControlTamper"},
    // The page's clean-up leaves these: the notification page's takes bit 2, none byte 30.
    {.control = "chkLoopAutorepair", .offset = kFlags, .mask = 0x04, .defaultValue = 0,
     .page = kDevicePage, .group = kExtra, .label = "Автовосстановление шлейфов",
     .cleanedUp = false},
    {.control = "chkUseSZUAsIndic", .offset = kAdditionalFlags, .mask = 0x10, .defaultValue = 0,
     .page = kDevicePage, .group = kExtra,
     .label = "Использование выхода СЗУ в качестве индикатора \"На охране\"",
     .region = "AdditionalFlags", .cleanedUp = false},
    {.control = "chkBlockIndic", .offset = kAdditionalFlags, .mask = 0x20, .defaultValue = 0,
     .page = kDevicePage, .group = kExtra,
     .label = "Блокировка индикации неисправностей охранных шлейфов не на охране",
     .cleanedUp = false},
    {.control = "chkInstanceVolt", .offset = kAdditionalFlags, .mask = 0x40, .defaultValue = 0,
     .page = kDevicePage, .group = kExtra,
     .label = "Привязка выдачи сообщения о пропадании напряжения сети к автотесту",
     .cleanedUp = false},
    {.control = "chkSZUKey", .offset = kAdditionalFlags, .mask = 0x80, .defaultValue = 0,
     .page = kDevicePage, .group = kExtra, .label = "Подача сигнала СЗУ при счит. ключа",
     .cleanedUp = false},
    {.control = "chkKvitGSM", .offset = kAdditionalFlags, .mask = 0x01, .defaultValue = 0,
     .page = kDevicePage, .group = kExtra, .label = "Квитирование GSM / Ethernet",
     .cleanedUp = false},
};

// One loop's delay byte; the entry list shows a smoke loop's verification time.
inline constexpr TField kLoopDelayFields[] = {
    {"cbxEnterDelayList", 0, 0xF0, 0, "Шлейфы", "", "Задержка на вход", Choice},
    {"cbxExitDelayList", 0, 0x0F, 0, "Шлейфы", "", "Задержка на выход", Choice},
};

// One relay's byte (relays 1-4; relay 5 has none); bits 4-7 (the mode) are the page's rule.
inline constexpr TField kRelayFields[] = {
    {"chkEventForLoop1", 0, 0x01, 0, kRelayPage, kRelayZone, "Событие для шлейфа 1"},
    {"chkEventForLoop2", 0, 0x02, 0, kRelayPage, kRelayZone, "Событие для шлейфа 2"},
    {"chkEventForLoop3", 0, 0x04, 0, kRelayPage, kRelayZone, "Событие для шлейфа 3"},
    {"chkEventForLoop4", 0, 0x08, 0, kRelayPage, kRelayZone, "Событие для шлейфа 4"},
};

// Relay 5's one setting, shown with every relay, stored with relay 5.
inline constexpr TField kRelay5Fields[] = {
    {"chkRelay5ByNoPower", kFlags, 0x40, 0, kRelayPage, "",
     "Срабатывание реле N5 при отсутствии сети 220 В"},
};

// Shown and stored in every mode.
inline constexpr TField kAlarmSystemFields[] = {
    {"cbxSyreneMode", kSoundingTime, 0xFF, 1, kAlarmSystemPage, "Настройки сирены и зуммера",
     "Время звучания", Choice, 0, nullptr, "SoundingTime"},
};

// Shown and stored in every mode but the stand-alone one.
inline constexpr TField kNotifyingFields[] = {
    {"umAutoTestTime", kAutoTestTime, 0xFF, 0x10, kAlarmSystemPage, "Автотест", "Время автотеста",
     Decimal, 0, nullptr, "AutoTestTime"},
    {"chkAutoTestTimeInHours", kFlags, 0x80, 0, kAlarmSystemPage, "Автотест",
     "Время задано в часах"},
};
// clang-format on
} // namespace field

inline constexpr TFieldSet kDeviceFields{field::kDeviceFields};
inline constexpr TFieldSet kLoopDelayFields = fourloop::LoopDelaySet(field::kLoopDelayFields);
inline constexpr TFieldSet kRelayFields{.fields = field::kRelayFields,
                                        .offset = kRelays,
                                        .itemSize = 1,
                                        .items = kRelayBytes,
                                        .region = "Relays"};
inline constexpr TFieldSet kRelay5Fields{field::kRelay5Fields};
inline constexpr TFieldSet kAlarmSystemFields{field::kAlarmSystemFields};
inline constexpr TFieldSet kNotifyingFields{field::kNotifyingFields};
// Every set, for the new record and the record regions.
inline constexpr TFieldSet kFieldSets[] = {kDeviceFields, kLoopDelayFields,   kRelayFields,
                                           kRelay5Fields, kAlarmSystemFields, kNotifyingFields};

// Owner, response-team and technician keys, in page order.
inline constexpr std::array<TKeyListLayout, 3> kKeyLists{{
    {31, 15, &kKeySlotCodec, 1, kOwnerKeyCaption},
    {151, 10, &kKeySlotCodec, 1, kResponseKeyCaption},
    {231, 12, &kKeySlotCodec, 1, kTechnicianKeyCaption},
}};

static_assert(kRelays + kRelayBytes == kFlags && kAdditionalFlags + 1 == kKeyLists[0].offset);
static_assert(kKeyLists[2].End() == static_cast<std::size_t>(kMelornRecordSize));

} // namespace zorkan::melorn

#pragma once
// Layout of the 854-byte record shared by the eight-loop family (Тимбра, Тимбра
// (версия 2), Сорма in its console and keyboard variants), and the table of what
// distinguishes the variants. The block map, the default record, the windows and the
// tests all take their offsets from here.

#include "core/uFieldTable.h"
#include "core/uKeyListLayout.h"
#include "core/uPanelTypes.h"

#include <array>
#include <cstddef>
#include <optional>

namespace zorkan::eightloop {

// ---- Record map ----
constexpr std::size_t kDeviceFlags = 0;
constexpr std::size_t kGroupStartAddress = 1;
constexpr std::size_t kPointNumber = 2;    // main direction number
constexpr std::size_t kPointNumberAdd = 3; // additional direction number

constexpr std::size_t kLoops = 4; // loop n (from 0) at kLoops + kLoopSize * n
constexpr std::size_t kLoopSize = 2;
constexpr int kMaxLoops = 32;
constexpr std::size_t kLoopReaction = 1; // in a loop: reaction, delays, verification

constexpr std::size_t kZones = 68; // zone z at kZones + kZoneSize * z
constexpr std::size_t kZoneSize = 5;
constexpr int kMaxZones = 16;
constexpr std::size_t kZoneFlags = 0;    // in a zone: the disarm buttons
constexpr std::size_t kZoneLoopMask = 1; // four mask bytes

constexpr std::size_t kRelays = 148; // relay n (from 0) at kRelays + kRelaySize * n
constexpr std::size_t kRelaySize = 6;
constexpr int kMaxRelays = 8;
constexpr std::size_t kRelayEvents = 1;   // in a relay, after the mode and kind byte
constexpr std::size_t kRelayLoopMask = 2; // four mask bytes

constexpr std::size_t kSpareByte = 196; // never shown nor transferred

constexpr std::size_t kSoundDevices = 197; // device d at kSoundDevices + kSoundDeviceSize * d
constexpr std::size_t kSoundDeviceSize = 5;
constexpr int kMaxSoundDevices = 6;
constexpr std::size_t kSoundDeviceEvents = 0;
constexpr std::size_t kSoundDeviceLoopMask = 1; // four mask bytes

constexpr std::size_t kTimeSettings = 227; // twelve bytes, one per duration
constexpr std::size_t kTimeSettingsSize = 12;

constexpr std::size_t kKeyZoneMap = 239;     // zone of owner key k at kKeyZoneMap + k
constexpr std::size_t kAgreementTable = 271; // card numbers of owner key k at 271 + 2k
constexpr std::size_t kAgreementSize = 2;

constexpr int kOwnerKeyCount = 32;
constexpr int kResponseKeyCount = 16;
constexpr int kTechnicianKeyCount = 16;
constexpr std::size_t kKeySlotSize = 8;
constexpr std::size_t kOwnerKeyTable = 335;
constexpr std::size_t kResponseKeyTable = 591;
constexpr std::size_t kTechnicianKeyTable = 719;

constexpr std::size_t kAccessCode = 847;   // two bytes; the keyboard variant uses 847-853
constexpr std::size_t kCarriedBytes = 849; // five bytes
constexpr std::size_t kCarriedSize = 5;
constexpr std::size_t kKeyboardAccessCodeSize = 7;

static_assert(kAccessCode + 2 + kCarriedSize == static_cast<std::size_t>(kEightLoopRecordSize));
static_assert(kTechnicianKeyTable + kTechnicianKeyCount * kKeySlotSize == kAccessCode);

constexpr std::size_t LoopOffset(int loop) {
    return kLoops + kLoopSize * static_cast<std::size_t>(loop);
}
constexpr std::size_t ZoneOffset(int zone) {
    return kZones + kZoneSize * static_cast<std::size_t>(zone);
}
constexpr std::size_t RelayOffset(int relay) {
    return kRelays + kRelaySize * static_cast<std::size_t>(relay);
}
constexpr std::size_t SoundDeviceOffset(int device) {
    return kSoundDevices + kSoundDeviceSize * static_cast<std::size_t>(device);
}

// ---- Variants ----
enum class TVariant { Timbra, Timbra2, SormaConsole, SormaKeyboard };

// Every difference between the variants is a column; the windows read columns instead of
// testing the variant.
struct TVariantInfo {
    TVariant variant;
    PanelTypeCode panelTypeCode;
    const char* formName;        // window object name
    const char* caption;         // UTF-8
    const char* activeCaption;   // UTF-8, set once the window is active; nullptr: caption
    const char* pageControlName; // page control object name
    int loops;                   // loops shown in every loop list
    int zones;                   // zones in the zone list
    int relays;
    int soundDevices;
    int firstZoneNumber;     // zones shown from 0 or from 1
    int firstOwnerKeyNumber; // owner keys shown from 0 or from 1
    bool hasPinCodes;        // keyboard variant: PIN codes in the key slots

    // Device page.
    int deviceButtons;          // loop-count and mode buttons: 2 (8/16 loops) or 4 (to 32)
    bool troubleSignal;         // "trouble" bit 6 of DeviceFlags
    bool remoteGuard;           // DeviceFlags bit 2 is remote guard (else sound by attention)
    bool countFromPanel;        // the loop count is the panel's: 16 is not offered and any
                                // stored count shows on the buttons
    bool keepsWarningLinesBit;  // the store keeps DeviceFlags' warning-lines bit
    std::size_t accessCodeSize; // bytes from kAccessCode: 2 (two-digit decimal) or 7 digits
    bool zeroesCarriedBytes;    // the device page's store zeroes kCarriedBytes
    // Loop page.
    int smokeLoops;                // loops that offer the two-wire smoke type
    bool verificationStaysEnabled; // five states leave "verification" enabled (unticked)
    // Zone and key-zone pages.
    int disarmButtons; // disarm buttons per zone: 1 or 2
    bool keyNoZoneLine; // the key-zone list ends with "Без соответствия зоне охраны"
    // Key pages.
    bool ownerKeyGrid; // the owner keys in a grid (sgMasterKeyList)
    bool keyListMenu;  // the response-team and technician pages have the key-list menu
    // Relay and sound pages.
    bool szo1;             // relay kind 9 "Дублирование работы СЗО1"
    bool relay4Open;       // relay 4 is always "Нормально разомкнутое"
    bool noModeStoresZero; // no mode button selected stores 0 (else 8)
    bool line4Break;       // bit 3: "Неисправность шлейфа реле №4"
    bool siren2;           // bit 3: "Обрыв сирены №2"; siren 2 and button 2 times
    bool bliksWarningLines; // sirens' "Работа с модулем БЛИКС", "Внимание" in any loop
    std::array<const char*, kMaxSoundDevices> soundDeviceNames; // UTF-8
};

namespace variants {

constexpr std::array<const char*, kMaxSoundDevices> kTimbraDevices{
    "Зуммер (постоянный режим)", "Зуммер (пульсирующий режим)", "Сирена  (постоянный режим)",
    "Сирена  (пульсирующий режим)"};
constexpr std::array<const char*, kMaxSoundDevices> kTimbra2Devices{
    "Зуммер (постоянный)", "Зуммер (пульсирующий)", "Сирена  (постоянный)",
    "Сирена  (пульсирующий)"};
constexpr std::array<const char*, kMaxSoundDevices> kSormaDevices{
    "Зуммер (постоянный режим)",     "Зуммер (пульсирующий режим)",
    "Сирена № 1 (постоянный режим)", "Сирена № 1 (пульсирующий режим)",
    "Сирена № 2 (постоянный режим)", "Сирена № 2 (пульсирующий режим)"};

// The Сорма console and keyboard differ in captions and the key slots only.
constexpr TVariantInfo Sorma(TVariant variant, PanelTypeCode code, const char* activeCaption,
                             bool keyboard) {
    return {.variant = variant,
            .panelTypeCode = code,
            .formName = "frmProgramSormaForm",
            .caption = "Режим программирования - Сорма",
            .activeCaption = activeCaption,
            .pageControlName = "pgcSormaProgramMode",
            .loops = 32,
            .zones = 16,
            .relays = 8,
            .soundDevices = 6,
            .firstZoneNumber = 0,
            .firstOwnerKeyNumber = 0,
            .hasPinCodes = keyboard,
            .deviceButtons = 4,
            .troubleSignal = true,
            .remoteGuard = false,
            .countFromPanel = false,
            .keepsWarningLinesBit = false,
            .accessCodeSize = keyboard ? std::size_t{7} : std::size_t{2},
            .zeroesCarriedBytes = !keyboard,
            .smokeLoops = 32,
            .verificationStaysEnabled = true,
            .disarmButtons = 2,
            .keyNoZoneLine = false,
            .ownerKeyGrid = true,
            .keyListMenu = true,
            .szo1 = false,
            .relay4Open = false,
            .noModeStoresZero = false,
            .line4Break = false,
            .siren2 = true,
            .bliksWarningLines = false,
            .soundDeviceNames = kSormaDevices};
}

} // namespace variants

inline constexpr std::array<TVariantInfo, 4> kVariants{{
    {.variant = TVariant::Timbra,
     .panelTypeCode = ptTimbra,
     .formName = "frmProgramTimbraForm",
     .caption = "Режим программирования - Тимбра",
     .activeCaption = nullptr,
     .pageControlName = "pgcTimbraProgramMode",
     .loops = 16,
     .zones = 8,
     .relays = 4,
     .soundDevices = 4,
     .firstZoneNumber = 0,
     .firstOwnerKeyNumber = 0,
     .hasPinCodes = false,
     .deviceButtons = 2,
     .troubleSignal = false,
     .remoteGuard = false,
     .countFromPanel = false,
     .keepsWarningLinesBit = false,
     .accessCodeSize = 2,
     .zeroesCarriedBytes = false,
     .smokeLoops = 8,
     .verificationStaysEnabled = false,
     .disarmButtons = 1,
     .keyNoZoneLine = false,
     .ownerKeyGrid = false,
     .keyListMenu = false,
     .szo1 = false,
     .relay4Open = false,
     .noModeStoresZero = false,
     .line4Break = false,
     .siren2 = false,
     .bliksWarningLines = false,
     .soundDeviceNames = variants::kTimbraDevices},
    {.variant = TVariant::Timbra2,
     .panelTypeCode = ptTimbra2,
     .formName = "frmProgramTimbra2Form",
     .caption = "Режим программирования - Тимбра (версия 2)",
     .activeCaption = nullptr,
     .pageControlName = "pgcTimbraProgramMode",
     .loops = 8,
     .zones = 8,
     .relays = 4,
     .soundDevices = 4,
     .firstZoneNumber = 1,
     .firstOwnerKeyNumber = 1,
     .hasPinCodes = false,
     .deviceButtons = 2,
     .troubleSignal = false,
     .remoteGuard = true,
     .countFromPanel = true,
     .keepsWarningLinesBit = true,
     .accessCodeSize = 2,
     .zeroesCarriedBytes = false,
     .smokeLoops = 8,
     .verificationStaysEnabled = false,
     .disarmButtons = 1,
     .keyNoZoneLine = true,
     .ownerKeyGrid = false,
     .keyListMenu = false,
     .szo1 = true,
     .relay4Open = true,
     .noModeStoresZero = true,
     .line4Break = true,
     .siren2 = false,
     .bliksWarningLines = true,
     .soundDeviceNames = variants::kTimbra2Devices},
    variants::Sorma(TVariant::SormaConsole, ptSormaConsole,
                    "Режим программирования - Сорма (пульт)", false),
    variants::Sorma(TVariant::SormaKeyboard, ptSormaKeyboard,
                    "Режим программирования - Сорма (клавиатура)", true),
}};

// VariantInfo indexes the table by the variant.
static_assert([] {
    for (std::size_t i = 0; i < kVariants.size(); ++i)
        if (kVariants[i].variant != static_cast<TVariant>(i))
            return false;
    return true;
}());

constexpr const TVariantInfo& VariantInfo(TVariant variant) {
    return kVariants[static_cast<std::size_t>(variant)];
}

// Variant of a panel type code of the family; nothing for other codes.
constexpr std::optional<TVariant> VariantOfPanelType(int panelTypeCode) {
    for (const auto& info : kVariants)
        if (info.panelTypeCode == panelTypeCode)
            return info.variant;
    return std::nullopt;
}

// Every panel type of the family has its variant.
static_assert([] {
    for (const auto& type : kPanelTypes)
        if (type.record == TRecordKind::EightLoop && !VariantOfPanelType(type.code))
            return false;
    return true;
}());

constexpr bool IsSorma(TVariant variant) {
    return variant == TVariant::SormaConsole || variant == TVariant::SormaKeyboard;
}

// ---- Plain settings ----
// One row per plain control of the family's pages, a table per page (and list), each in
// the page's reading order. A row of a list page holds the byte within the item. A row
// that only some variants have names the variant column that keeps it (the window drops
// the controls of the others). The new record takes the rows' defaults; all are 0, as the
// rest of a new record but the access code.
constexpr bool EveryVariant(const TVariantInfo&) {
    return true;
}

struct TVariantField {
    TField field;
    bool (*applies)(const TVariantInfo&) = EveryVariant;
};

namespace fields {

inline constexpr const char* kDevicePage = "Прибор";
inline constexpr const char* kLoopPage = "Шлейфы";
inline constexpr const char* kZonePage = "Зоны";
inline constexpr const char* kRelayPage = "Реле";
inline constexpr const char* kSoundPage = "Звуковая сигнализация";
inline constexpr const char* kTimePage = "Временные параметры";
inline constexpr const char* kSorterPage = "Сортировщик ключей для режима \"Алеся\"";

inline constexpr const char* kEvents = "События";
inline constexpr const char* kZoneProperties = "Свойства зоны охраны";
inline constexpr const char* kSoundLength = "Продолжительность звуковой сигнализации";
inline constexpr const char* kFire = "Параметры пожарной и дымовой сигнализации";
inline constexpr const char* kEntryExit = "Параметры задержки на вход/выход";
inline constexpr const char* kDisarm = "Параметры подтверждения снятия";
inline constexpr const char* kSorter = "Сортировщик ключей режима согласования с АСОС \"Алеся\"";
inline constexpr const char* kReaction = "Время реакции шлейфов";

constexpr bool RemoteGuard(const TVariantInfo& v) {
    return v.remoteGuard;
}
constexpr bool TroubleSignal(const TVariantInfo& v) {
    return v.troubleSignal;
}
constexpr bool OneDisarmButton(const TVariantInfo& v) {
    return v.disarmButtons == 1;
}
constexpr bool TwoDisarmButtons(const TVariantInfo& v) {
    return v.disarmButtons == 2;
}
constexpr bool Siren2(const TVariantInfo& v) {
    return v.siren2;
}
constexpr bool NoSiren2(const TVariantInfo& v) {
    return !v.siren2;
}
constexpr bool Line4Break(const TVariantInfo& v) {
    return v.line4Break;
}
constexpr bool Bliks(const TVariantInfo& v) {
    return v.bliksWarningLines;
}

using enum TFieldKind;

// Columns: control, byte, mask, default, page, group, label, kind, value; variant column.
// clang-format off
inline constexpr TVariantField kDeviceRows[] = {
    {{"chkRemoteGuard",   kDeviceFlags, 0x04, 0, kDevicePage, "", "Дистанционная постановка на охрану / снятие с охраны"}, RemoteGuard},
    {{"chkTroubleSygnal", kDeviceFlags, 0x80, 0, kDevicePage, "", "Сигнал \"Неисправность\""}, TroubleSignal},
};

inline constexpr TVariantField kLoopRows[] = {
    {{"rbLoopReaction50",  kLoopReaction, 0x03, 0, kLoopPage, "", kReaction, Radio, 0}},
    {{"rbLoopReaction250", kLoopReaction, 0x03, 0, kLoopPage, "", kReaction, Radio, 1}},
    {{"rbLoopReaction500", kLoopReaction, 0x03, 0, kLoopPage, "", kReaction, Radio, 2}},
    {{"rbLoopReaction750", kLoopReaction, 0x03, 0, kLoopPage, "", kReaction, Radio, 3}},
};

inline constexpr TVariantField kZoneRows[] = {
    {{"chkResetButton1", kZoneFlags, 0x01, 0, kZonePage, kZoneProperties, "Кнопка снятия"}, OneDisarmButton},
    {{"chkResetButton1", kZoneFlags, 0x01, 0, kZonePage, kZoneProperties, "Кнопка снятия №1"}, TwoDisarmButtons},
    {{"chkResetButton2", kZoneFlags, 0x02, 0, kZonePage, kZoneProperties, "Кнопка снятия №2"}, TwoDisarmButtons},
};

inline constexpr TVariantField kRelayRows[] = {
    {{"chkTamperEvent",       kRelayEvents, 0x01, 0, kRelayPage, kEvents, "Тампер прибора"}},
    {{"chkTryKeyEvent",       kRelayEvents, 0x02, 0, kRelayPage, kEvents, "Подбор ключа"}},
    {{"chkSyren1CutOutEvent", kRelayEvents, 0x04, 0, kRelayPage, kEvents, "Обрыв сирены №1"}},
    {{"chkSyren2CutOutEvent", kRelayEvents, 0x08, 0, kRelayPage, kEvents, "Обрыв сирены №2"}, Siren2},
    {{"chkLine4Break",        kRelayEvents, 0x08, 0, kRelayPage, kEvents, "Неисправность шлейфа реле №4"}, Line4Break},
    {{"chkForceEvent",        kRelayEvents, 0x10, 0, kRelayPage, kEvents, "Принуждение"}},
    {{"chkPowerLowEvent",     kRelayEvents, 0x20, 0, kRelayPage, kEvents, "Отсутствие сетевого питания"}},
    {{"chkBatteryLowEvent",   kRelayEvents, 0x40, 0, kRelayPage, kEvents, "Разряд АКБ"}},
};

inline constexpr TVariantField kSoundRows[] = {
    {{"chkDeviceTamper",  kSoundDeviceEvents, 0x01, 0, kSoundPage, kEvents, "Тампер прибора"}},
    {{"chkKeyTry",        kSoundDeviceEvents, 0x02, 0, kSoundPage, kEvents, "Подбор ключа"}},
    {{"chkAlarm1Cutout",  kSoundDeviceEvents, 0x04, 0, kSoundPage, kEvents, "Обрыв сирены №1"}},
    {{"chkAlarm2Cutout",  kSoundDeviceEvents, 0x08, 0, kSoundPage, kEvents, "Обрыв сирены №2"}, Siren2},
    {{"chkLine4BreakSir", kSoundDeviceEvents, 0x08, 0, kSoundPage, kEvents, "Неисправность шлейфа реле №4"}, Line4Break},
    {{"chkUseForce",      kSoundDeviceEvents, 0x10, 0, kSoundPage, kEvents, "Принуждение"}},
    {{"chkPowerOff",      kSoundDeviceEvents, 0x20, 0, kSoundPage, kEvents, "Отсутствие сетевого питания"}},
    {{"chkBatteryOff",    kSoundDeviceEvents, 0x40, 0, kSoundPage, kEvents, "Разряд АКБ"}},
    {{"chkBLIKS",         kSoundDeviceEvents, 0x80, 0, kSoundPage, kEvents, "Работа с модулем БЛИКС"}, Bliks},
};

inline constexpr TVariantField kTimeRows[] = {
    {{"ebxBeeperSoundLength",           kTimeSettings + 0,  0xFF, 0, kTimePage, kSoundLength, "Зуммер (0-255 мин.)", Number}},
    {{"ebxAlarm1SoundLength",           kTimeSettings + 1,  0xFF, 0, kTimePage, kSoundLength, "Сирена №1 (0-255 мин.)", Number}},
    {{"ebxAlarm2SoundLength",           kTimeSettings + 2,  0xFF, 0, kTimePage, kSoundLength, "Сирена №2 (0-255 мин.)", Number}, Siren2},
    {{"ebxConfirmationTimeSmokeSensor", kTimeSettings + 9,  0xFF, 0, kTimePage, kFire, "Время подтверждения тревоги в шлейфе дымовых датчиков (0-255 сек.)", Number}},
    {{"ebxDelayFireAutomatics",         kTimeSettings + 10, 0xFF, 0, kTimePage, kFire, "Время задержки сработки реле пожарной автоматики (0-255 сек.)", Number}},
    {{"ebxActivationFireAutomatics",    kTimeSettings + 11, 0xFF, 0, kTimePage, kFire, "Время сработки реле пожарной автоматики (0-255 сек.)", Number}},
    {{"ebxExit1Delay",                  kTimeSettings + 3,  0xFF, 0, kTimePage, kEntryExit, "Задержка на выход 1 (0-255 сек.)", Number}},
    {{"ebxEntrance1Delay",              kTimeSettings + 4,  0xFF, 0, kTimePage, kEntryExit, "Задержка на вход 1 (0-255 сек.)", Number}},
    {{"ebxExit2Delay",                  kTimeSettings + 5,  0xFF, 0, kTimePage, kEntryExit, "Задержка на выход 2 (0-255 сек.)", Number}},
    {{"ebxEntrance2Delay",              kTimeSettings + 6,  0xFF, 0, kTimePage, kEntryExit, "Задержка на вход 2 (0-255 сек.)", Number}},
    {{"ebxConfirmationTime1",           kTimeSettings + 7,  0xFF, 0, kTimePage, kDisarm, "Время подтверждения снятия - Кнопка снятия (0-255 сек.)", Number}, NoSiren2},
    {{"ebxConfirmationTime1",           kTimeSettings + 7,  0xFF, 0, kTimePage, kDisarm, "Время подтверждения снятия - Кнопка снятия №1 (0-255 сек.)", Number}, Siren2},
    {{"ebxConfirmationTime2",           kTimeSettings + 8,  0xFF, 0, kTimePage, kDisarm, "Время подтверждения снятия - Кнопка снятия №2 (0-255 сек.)", Number}, Siren2},
};

// The two bytes of an owner key's agreement pair, a card number in each half.
inline constexpr TVariantField kSorterRows[] = {
    {{"cbxCardCode1", 0, 0x0F, 0, kSorterPage, kSorter, "№ ключа для карточки 1", Choice}},
    {{"cbxCardCode2", 0, 0xF0, 0, kSorterPage, kSorter, "№ ключа для карточки 2", Choice}},
    {{"cbxCardCode3", 1, 0x0F, 0, kSorterPage, kSorter, "№ ключа для карточки 3", Choice}},
    {{"cbxCardCode4", 1, 0xF0, 0, kSorterPage, kSorter, "№ ключа для карточки 4", Choice}},
};
// clang-format on

// Every page's rows of every variant, in page order.
inline constexpr std::span<const TVariantField> kPageRows[] = {
    kDeviceRows, kLoopRows, kZoneRows, kRelayRows, kSoundRows, kTimeRows, kSorterRows};

constexpr bool Applies(const TVariantField& row, TVariant variant) {
    return row.applies(VariantInfo(variant));
}

template <const auto& Rows> constexpr std::size_t CountOf(TVariant variant) {
    std::size_t n = 0;
    for (const TVariantField& row : Rows)
        n += Applies(row, variant) ? 1 : 0;
    return n;
}

// The rows of one variant, in table order.
template <TVariant V, const auto& Rows>
inline constexpr auto kRowsOf = [] {
    std::array<TField, CountOf<Rows>(V)> out{};
    std::size_t n = 0;
    for (const TVariantField& row : Rows)
        if (Applies(row, V))
            out[n++] = row.field;
    return out;
}();

template <const auto& Rows> constexpr TFieldTable TableOf(TVariant variant) {
    switch (variant) {
    case TVariant::Timbra:
        return kRowsOf<TVariant::Timbra, Rows>;
    case TVariant::Timbra2:
        return kRowsOf<TVariant::Timbra2, Rows>;
    case TVariant::SormaConsole:
        return kRowsOf<TVariant::SormaConsole, Rows>;
    case TVariant::SormaKeyboard:
        return kRowsOf<TVariant::SormaKeyboard, Rows>;
    }
    return {};
}

} // namespace fields

// The plain settings of each page of a variant. Item sets count every item of the record
// (a variant shows fewer); their regions are the record regions of those items. Record
// fields name no region: their bytes keep their hand-written regions.
constexpr TFieldSet DeviceFields(TVariant variant) {
    return {.fields = fields::TableOf<fields::kDeviceRows>(variant)};
}
constexpr TFieldSet LoopFields(TVariant variant) {
    return {.fields = fields::TableOf<fields::kLoopRows>(variant),
            .offset = kLoops,
            .itemSize = kLoopSize,
            .items = kMaxLoops,
            .region = "LoopRecord",
            .firstNumber = 1};
}
constexpr TFieldSet ZoneFields(TVariant variant) {
    return {.fields = fields::TableOf<fields::kZoneRows>(variant),
            .offset = kZones,
            .itemSize = kZoneSize,
            .items = kMaxZones,
            .region = "ZoneRecord",
            .firstNumber = 0};
}
constexpr TFieldSet RelayFields(TVariant variant) {
    return {.fields = fields::TableOf<fields::kRelayRows>(variant),
            .offset = kRelays,
            .itemSize = kRelaySize,
            .items = kMaxRelays,
            .region = "RelayRecord",
            .firstNumber = 1};
}
constexpr TFieldSet SoundFields(TVariant variant) {
    return {.fields = fields::TableOf<fields::kSoundRows>(variant),
            .offset = kSoundDevices,
            .itemSize = kSoundDeviceSize,
            .items = kMaxSoundDevices,
            .region = "SoundDeviceRecord",
            .firstNumber = 0};
}
constexpr TFieldSet TimeFields(TVariant variant) {
    return {.fields = fields::TableOf<fields::kTimeRows>(variant)};
}
constexpr TFieldSet SorterFields(TVariant variant) {
    return {.fields = fields::TableOf<fields::kSorterRows>(variant),
            .offset = kAgreementTable,
            .itemSize = kAgreementSize,
            .items = kOwnerKeyCount,
            .region = "AgreementTable",
            .firstNumber = 0};
}

// Every page's set of a variant, in page order.
constexpr std::array<TFieldSet, 7> FieldSets(TVariant variant) {
    return {DeviceFields(variant), LoopFields(variant), ZoneFields(variant),  RelayFields(variant),
            SoundFields(variant),  TimeFields(variant), SorterFields(variant)};
}

// Rows of different variants that share bits agree on their default, so a setting starts
// the same in every variant that shows it.
static_assert([] {
    for (const auto rows : fields::kPageRows)
        for (const TVariantField& a : rows)
            for (const TVariantField& b : rows) {
                const unsigned shared = a.field.mask & b.field.mask;
                if (a.field.offset == b.field.offset &&
                    (a.field.defaultValue & shared) != (b.field.defaultValue & shared))
                    return false;
            }
    return true;
}());

// ---- Key lists ----
enum class TKeyListKind { Owner, Response, Technician };

// Owner, response-team and technician lists, in page order; the owner rows are numbered
// from the variant's first owner key number. The keyboard variant keeps PIN codes in the
// key slots, its owner grid in a column of their own.
constexpr std::array<TKeyListLayout, 3> KeyLists(TVariant variant) {
    const TVariantInfo& info = VariantInfo(variant);
    const TKeyListCodec* codec = info.hasPinCodes ? &kPinOrKeySlotCodec : &kKeySlotCodec;
    const TKeyListCodec* ownerCodec =
        info.hasPinCodes && info.ownerKeyGrid ? &kPinColumnSlotCodec : codec;
    return {
        {{kOwnerKeyTable, kOwnerKeyCount, ownerCodec, info.firstOwnerKeyNumber, kOwnerKeyCaption},
         {kResponseKeyTable, kResponseKeyCount, codec, 0, kResponseKeyCaption},
         {kTechnicianKeyTable, kTechnicianKeyCount, codec, 0, kTechnicianKeyCaption}}};
}

} // namespace zorkan::eightloop

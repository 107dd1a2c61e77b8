#pragma once
// Small helpers of the programming pages: controls that mirror bits of a byte,
// generated pick lists, groups of controls enabled together.

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

class QAbstractButton;
class QComboBox;
class QWidget;

namespace zorkan {

// A check box or radio that mirrors one bit of a byte; a radio pair has offControl
// for the clear bit.
struct TBitField {
    QAbstractButton* control;
    unsigned bit;
    QAbstractButton* offControl = nullptr;
};

void ShowBits(std::uint8_t value, std::span<const TBitField> fields);
// value with the fields' bits replaced by their controls' states.
std::uint8_t StoreBits(std::uint8_t value, std::span<const TBitField> fields);

// Replaces a list's items by count generated texts, keeping the selected index; a
// list with no selection gets `unselected` (-1 keeps none). Emits no signal.
void FillItems(QComboBox* list, int count, const std::function<QString(int)>& text,
               int unselected = -1);

void SetEnabled(std::initializer_list<QWidget*> widgets, bool on);

// Radio buttons can only be unchecked all together with their exclusivity off.
void UncheckButtons(std::initializer_list<QAbstractButton*> buttons);

} // namespace zorkan

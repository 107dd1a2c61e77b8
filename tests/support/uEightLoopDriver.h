#pragma once
// Drives one of the eight-loop windows (Тимбра, Тимбра (версия 2), Сорма пульт /
// клавиатура) through its widgets; a test body written once runs on any of them.

#include "core/uDefaultRecords.h"
#include "core/uEightLoopLayout.h"
#include "editors/common/uCheckList.h"
#include "editors/eightloop/uProgrammSorma.h"
#include "editors/eightloop/uProgrammTimbra.h"
#include "editors/eightloop/uProgrammTimbra2.h"
#include "uWindowDriver.h"

#include <QTest>
#include <set>

namespace zorkan::test {

enum { pgDevice, pgLoops, pgZones, pgRelays, pgSound, pgTimes, pgKeyZones };

// A new record of the variant, with the given bytes replaced.
inline TBytes EightLoopRecord(int code, std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
    TBytes record(static_cast<std::size_t>(kEightLoopRecordSize), 0);
    ClearEightLoopRecord(record, code, PackAccessCode("1234"));
    return With(record, bytes);
}

template <class TForm> struct TEightLoopDriver : TWindowDriver<TForm> {
    using Base = TWindowDriver<TForm>;
    TEightLoopDriver(int code, const TBytes& record) : Base(code, PageControlName(code), record) {}

    static const char* PageControlName(int code) {
        return eightloop::VariantInfo(*eightloop::VariantOfPanelType(code)).pageControlName;
    }

    // Clicks the tab; the page being left may refuse.
    void ClickTab(int index) const { Base::GoToPage(index); }
    void GoToPage(int index) const {
        Base::GoToPage(index);
        QCOMPARE(this->Pages()->currentIndex(), index);
    }
    // Stores the active page by leaving it for another and coming back.
    void StoreActivePage() const {
        const int page = this->Pages()->currentIndex();
        GoToPage(page == pgDevice ? pgLoops : pgDevice);
        GoToPage(page);
    }
    bool Exists(const char* name) const {
        return this->form->template findChild<QWidget*>(QString::fromLatin1(name)) != nullptr;
    }
    TCheckListBox* CheckList(const char* name) const {
        return this->template Get<TCheckListBox>(name);
    }
    // Lines (from 0) ticked in a check list.
    std::set<int> Ticked(const char* name) const {
        std::set<int> lines;
        for (int i = 0; i < CheckList(name)->count(); ++i)
            if (CheckList(name)->IsChecked(i))
                lines.insert(i);
        return lines;
    }
    // Ticks or unticks a line as the user does: the line becomes current, Space toggles.
    void ToggleLine(const char* name, int line) const {
        TCheckListBox* list = CheckList(name);
        list->setFocus();
        list->setCurrentRow(line);
        QTest::keyClick(list, Qt::Key_Space);
    }
};

// Runs body(driver) over a window of the panel type `code` holding `record`.
template <class F> void WithEightLoopWindow(int code, const TBytes& record, F&& body) {
    switch (code) {
    case ptTimbra: {
        TEightLoopDriver<TfrmProgramTimbraForm> w(code, record);
        body(w);
        break;
    }
    case ptTimbra2: {
        TEightLoopDriver<TfrmProgramTimbra2Form> w(code, record);
        body(w);
        break;
    }
    default: {
        TEightLoopDriver<TfrmProgramSormaForm> w(code, record);
        body(w);
        break;
    }
    }
}

} // namespace zorkan::test

#pragma once
// Drives an eight-loop window (Тимбра, Тимбра (версия 2), Сорма пульт / клавиатура) as
// the main window makes it for a panel type code, through its widgets, over a
// stand-in main window.

#include "core/uDefaultRecords.h"
#include "core/uPanelTypes.h"
#include "editors/common/uCheckList.h"
#include "editors/common/uProgramFrame.h"
#include "editors/uProgramWindows.h"
#include "platform/uPageControl.h"
#include "uTestHost.h"
#include "uUserActions.h"
#include "uWindowDriver.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <memory>
#include <set>

namespace zorkan::test {

// A new record of the panel type (as the Open command makes it), with bytes replaced.
inline TBytes NewEightLoopRecord(int code,
                                 std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
    TBytes record(static_cast<std::size_t>(kEightLoopRecordSize), 0);
    ClearEightLoopRecord(record, code, PackAccessCode("1234"));
    return With(record, bytes);
}

struct TEightLoop {
    TTestHost host;
    std::unique_ptr<TProgramFrame> form;

    TEightLoop(int code, const TBytes& record) : host(code) {
        if (!record.empty())
            host.record = record;
        Reopen();
    }
    // A new window over the record as it is now.
    void Reopen() {
        form.reset();
        form = CreateProgramWindow(host.code, host, nullptr);
        form->show();
    }
    QWidget* Focused() const { return form->focusWidget(); }

    template <class T> T* Get(const char* name) const { return Find<T>(form.get(), name); }
    bool Has(const char* name) const {
        return form->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr;
    }
    bool Checked(const char* name) const { return Get<QAbstractButton>(name)->isChecked(); }
    bool Enabled(const char* name) const { return Get<QWidget>(name)->isEnabled(); }
    QString Text(const char* name) const { return Get<QLineEdit>(name)->text(); }
    QString LabelText(const char* name) const { return Get<QLabel>(name)->text(); }
    QString Title(const char* name) const { return Get<QGroupBox>(name)->title(); }
    std::uint8_t Byte(std::size_t offset) const { return host.record[offset]; }
    TBytes Bytes(std::size_t offset, std::size_t count) const {
        return {host.record.begin() + static_cast<std::ptrdiff_t>(offset),
                host.record.begin() + static_cast<std::ptrdiff_t>(offset + count)};
    }
    TPageControl* Pages() const { return form->PageControl(); }

    void Click(const char* name) const { test::Click(Get<QAbstractButton>(name)); }
    void Type(const char* name, const char* text) const {
        auto* edit = Get<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        if (*text == '\0')
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    // Clicks a tab; the page being left may refuse.
    void GoToPage(int index) const { ClickTab(Pages(), index); }
    // Clicks a tab that must open.
    void LeaveTo(int page) const {
        GoToPage(page);
        QCOMPARE(Pages()->currentIndex(), page);
    }
    void SelectRow(const char* list, int row) const {
        auto* widget = Get<QListWidget>(list);
        widget->scrollToItem(widget->item(row));
        test::SelectRow(widget, row);
        QCOMPARE(Get<QListWidget>(list)->currentRow(), row);
    }
    // Toggles a line of a check list as the user does, with Space on the current line.
    void ToggleLine(const char* list, int line) const {
        auto* box = Get<TCheckListBox>(list);
        box->setFocus();
        box->setCurrentRow(line);
        QTest::keyClick(box, Qt::Key_Space);
    }
    // Lines (from 0) ticked in a check list.
    std::set<int> Ticked(const char* list) const {
        const auto* box = Get<TCheckListBox>(list);
        std::set<int> lines;
        for (int i = 0; i < box->count(); ++i)
            if (box->IsChecked(i))
                lines.insert(i);
        return lines;
    }
    void CleanUp() const { test::Click(Get<QAbstractButton>("btnCleanUp")); }
};

} // namespace zorkan::test

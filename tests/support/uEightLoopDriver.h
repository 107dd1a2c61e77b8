#pragma once
// Drives an eight-loop window (Тимбра, Тимбра (версия 2), Сорма пульт / клавиатура) as
// the main window makes it for a panel type code, through its widgets, over a
// stand-in main window.

#include "core/uDefaultRecords.h"
#include "core/uEightLoopLayout.h"
#include "core/uPanelTypes.h"
#include "editors/common/uCheckList.h"
#include "editors/common/uProgramFrame.h"
#include "editors/uProgramWindows.h"
#include "platform/widgets/uPageControl.h"
#include "uTestHost.h"
#include "uUserActions.h"
#include "uWindowDriver.h"

#include <QGroupBox>
#include <QListWidget>
#include <QTest>

#include <memory>
#include <set>

namespace zorkan::test {

// A new record of the panel type (as the Open command makes it), with bytes replaced.
inline TBytes NewEightLoopRecord(int code,
                                 std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
    TBytes record(static_cast<std::size_t>(kEightLoopRecordSize), 0);
    FillNewRecord(code, record, PackAccessCode("1234"));
    return With(record, bytes);
}

struct TEightLoop : TWidgetDriver {
    TTestHost host;
    std::unique_ptr<TProgramFrame> form;

    TEightLoop(int code, const TBytes& record)
        : TWidgetDriver(nullptr, PagesName(code)), host(code) {
        FailOnQtWarnings();
        if (!record.empty())
            host.record = record;
        Reopen();
    }
    static const char* PagesName(int code) {
        return eightloop::VariantInfo(*eightloop::VariantOfPanelType(code)).pageControlName;
    }
    // A new window over the record as it is now.
    void Reopen() {
        form.reset();
        form = CreateProgramWindow(host.code, host, nullptr);
        SetWindow(form.get());
        form->show();
    }
    QWidget* Focused() const { return form->focusWidget(); }

    bool Has(const char* name) const {
        return form->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr;
    }
    QString Title(const char* name) const { return Get<QGroupBox>(name)->title(); }
    std::uint8_t Byte(std::size_t offset) const { return host.record[offset]; }
    TBytes Bytes(std::size_t offset, std::size_t count) const {
        return {host.record.begin() + static_cast<std::ptrdiff_t>(offset),
                host.record.begin() + static_cast<std::ptrdiff_t>(offset + count)};
    }

    // Clicks a tab that must open.
    void LeaveTo(int page) const {
        GoToPage(page);
        QCOMPARE(Pages()->currentIndex(), page);
    }
    // Selects a row of a list, scrolled into view first (the Сорма lists are long).
    void SelectRow(const char* list, int row) const {
        auto* widget = Get<QListWidget>(list);
        widget->scrollToItem(widget->item(row));
        Select(list, row);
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
};

} // namespace zorkan::test

#pragma once
// Drives a window through its widgets, found by their object names, as the user would:
// the programming windows over a stand-in main window, and any window of the shell.

#include "platform/widgets/uPageControl.h"
#include "uTestHost.h"
#include "uTestUtil.h"
#include "uUserActions.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace zorkan::test {

using TBytes = std::vector<std::uint8_t>;

// record with the given bytes replaced.
inline TBytes With(TBytes record, std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
    for (const auto& [offset, value] : bytes)
        record[static_cast<std::size_t>(offset)] = value;
    return record;
}

// The user's actions on the controls of one window.
class TWidgetDriver {
public:
    TWidgetDriver(QWidget* window, const char* pagesName)
        : window_(window), pagesName_(pagesName) {}

    QWidget* Window() const { return window_; }
    template <class T> T* Get(const char* name) const { return Find<T>(window_, name); }
    QAbstractButton* Button(const char* name) const { return Get<QAbstractButton>(name); }
    bool Checked(const char* name) const { return Button(name)->isChecked(); }
    bool Enabled(const char* name) const { return Get<QWidget>(name)->isEnabled(); }
    QString Text(const char* name) const { return Get<QLineEdit>(name)->text(); }
    QString LabelText(const char* name) const { return Get<QLabel>(name)->text(); }
    QComboBox* Combo(const char* name) const { return Get<QComboBox>(name); }
    TPageControl* Pages() const { return Get<TPageControl>(pagesName_); }

    // Clicks the tab.
    void GoToPage(int index) const { ClickTab(Pages(), index); }
    void Click(const char* name) const { test::Click(Button(name)); }
    // Replaces the whole text of an edit box by typing; an empty text erases it.
    void Type(const char* name, const char* text) const {
        TypeInto(Get<QLineEdit>(name), QString::fromLatin1(text));
    }
    // Picks an item of a pick list with the keyboard.
    void Pick(const char* name, int index) const {
        test::Pick(Combo(name), index);
        QCOMPARE(Combo(name)->currentIndex(), index);
    }
    // Clicks a row of a list.
    void ClickRow(const char* listName, int row) const {
        SelectRow(Get<QListWidget>(listName), row);
    }
    void Select(const char* listName, int row) const {
        ClickRow(listName, row);
        QCOMPARE(Get<QListWidget>(listName)->currentRow(), row);
    }
    void PressButton(const char* name) const {
        QTest::mouseClick(Get<QPushButton>(name), Qt::LeftButton);
    }
    void CleanUp() const { PressButton("btnCleanUp"); }

protected:
    void SetWindow(QWidget* window) { window_ = window; }

private:
    QWidget* window_;
    const char* pagesName_;
};

// A programming window over a stand-in main window that owns the record.
template <class TForm> struct TWindowDriver : TWidgetDriver {
    TTestHost host;
    std::unique_ptr<TForm> form;

    // An empty record leaves the host's zero-filled one.
    TWindowDriver(int panelTypeCode, const char* pages, const TBytes& record)
        : TWidgetDriver(nullptr, pages), host(panelTypeCode) {
        FailOnQtWarnings();
        if (!record.empty())
            host.record = record;
        form = std::make_unique<TForm>(host);
        SetWindow(form.get());
        form->show();
    }

    std::uint8_t Byte(int offset) const { return host.record[static_cast<std::size_t>(offset)]; }
};

} // namespace zorkan::test

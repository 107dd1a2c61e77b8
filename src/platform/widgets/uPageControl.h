#pragma once
// A tab widget whose page change can be refused before the new page shows: the
// tab bar asks before it handles a click, a key, the wheel or a mnemonic, and the
// widget asks before Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn/PgUp and programmatic changes.

#include <QTabBar>
#include <QTabWidget>
#include <functional>

namespace zorkan {

class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);

    // Asked with the active index and the wanted one; false keeps the active page.
    using TChangingHandler = std::function<bool(int current, int next)>;
    void SetChangingHandler(TChangingHandler handler);

    // Programmatic change through the same question; true when the page is now active.
    bool SetActivePage(int index);

    // Used by the tab bar: asks the handler, then switches.
    bool RequestPage(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    // Sees Ctrl+Tab and Ctrl+PgUp/PgDn sent to any widget on the pages before it does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A change that bypassed the question (QTabWidget::setCurrentIndex called
    // directly) is asked afterwards, and undone when refused.
    void PageChangedUnasked(int index);

    TChangingHandler handler_;
    int shownIndex_ = -1;
    bool asking_ = false;
};

} // namespace zorkan

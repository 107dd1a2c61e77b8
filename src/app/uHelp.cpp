/*
 * Shows the built-in guide in one shared, non-modal window and picks the page that fits the window
 * the user is in. An F1 press caught by the application-wide filter goes through HelpTopicOf,
 * which yields a page and a heading, to ShowHelp, which opens or re-parents the window and lets
 * ShowTopic load and scroll. Contents clicks and search results end in ShowTopic as well. The
 * page's file name is the key that ties the contents list, the search results and the browser's
 * source together. InstallHelpKey has to run once the application object exists.
 */
#include "app/uHelp.h"

#include "app/uAbout.h"
#include "app/uCommPortLocked.h"
#include "app/uMain.h"
#include "app/uSetPortForm.h"
#include "app/uSiteEdit.h"
#include "app/uSites.h"
#include "app/uVersionCompare.h"
#include "editors/common/uProgramFrame.h"
#include "editors/common/uScreenFit.h"
#include "editors/uProgramWindows.h"
#include "platform/widgets/uPageControl.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorkan {

namespace {

// The guide's pages are built into the program (the build adds the pictures of the
// windows beside them).
const QString kRoot = QStringLiteral(":/guide/");

// The contents: the order in which the pages are read.
const char* const kPageOrder[] = {
    "index.md",     "start.md",   "read-write.md", "lasta.md", "orvel-melorn.md",
    "eightloop.md", "keys.md",    "key-reader.md", "sites.md", "report.md",
    "cli.md",       "network.md", "faults.md",
};

// Takes the first line that starts with "# "; a "## " line does not match, since its second
// character is not a space. A page without such a line gets an empty title.
QString TitleOf(const QString& text) {
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("# ")))
            return line.mid(2).trimmed();
    return QString();
}

// The doubled "&&" is parked as \x01 while single ampersands are removed, then comes back as one:
// "A&&B &C" becomes "A&B C". Removing first would lose the real ampersand.
QString PlainCaption(QString text) {
    // "За&писать" reads "Записать"; a doubled "&&" is one "&".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The QPointer turns null when the window is destroyed, for instance together with the modal
// window that owns it, so OpenHelpWindow can tell that a new one is needed.
QPointer<THelpWindow>& HelpWindow() {
    static QPointer<THelpWindow> window;
    return window;
}

// F1 in any of the program's windows, also in a modal one.
class THelpKey : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, this sees the events of all its objects, hence the widget test
    // before the casts. Only F1 without modifiers is taken; returning true stops the key from
    // reaching the widget or its parents, which would otherwise ask for help again.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        const auto* widget = static_cast<QWidget*>(watched);
        // The help window's own F1 shows the contents.
        if (qobject_cast<const THelpWindow*>(widget->window())) {
            ShowHelp({QStringLiteral("index.md"), {}});
            return true;
        }
        ShowHelp(HelpTopicOf(widget));
        return true;
    }
};

} // namespace

// A page that is absent or empty is left out, so the contents list and the search offer only pages
// that have text.
QList<THelpPage> HelpPages() {
    QList<THelpPage> pages;
    for (const char* file : kPageOrder) {
        const QString name = QString::fromLatin1(file);
        const QString text = HelpPageText(name);
        if (!text.isEmpty())
            pages.push_back({name, TitleOf(text)});
    }
    return pages;
}

// A page that cannot be opened gives the same empty string as an empty one. The bytes are decoded
// as UTF-8.
QString HelpPageText(const QString& file) {
    QFile page(kRoot + file);
    if (!page.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(page.readAll());
}

// Walks outward from the widget's own window through the windows that own it and stops at the
// first one known. A file dialog over the sites window thus leads to sites.md. A null widget, or a
// chain with no known window, leads to faults.md.
THelpTopic HelpTopicOf(const QWidget* widget) {
    // A message box or a file dialog has no page: the window it stands over has.
    for (const QWidget* window = widget ? widget->window() : nullptr; window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (const auto* frame = dynamic_cast<const TProgramFrame*>(window)) {
            const TProgramWindowEntry* entry = FindProgramWindow(frame->PanelTypeCode());
            // A panel type without an entry falls back to lasta.md.
            const QString file = QString::fromLatin1(entry ? entry->guidePage : "lasta.md");
            const TPageControl* pages = frame->PageControl();
            const QString tab =
                pages ? PlainCaption(pages->tabText(pages->currentIndex())) : QString();
            // The key lists work alike in every window: one page tells them.
            if (tab.startsWith(QStringLiteral("Ключи \"")))
                return {QStringLiteral("keys.md"), tab};
            // The tab's caption serves as the heading to look for, so a section of the guide must
            // be titled exactly like its tab to be found; otherwise the page opens at its start.
            return {file, tab};
        }
        if (dynamic_cast<const TfrmMainForm*>(window))
            return {QStringLiteral("start.md"), QStringLiteral("Главное окно")};
        if (dynamic_cast<const TfrmSites*>(window) || dynamic_cast<const TfrmSiteEdit*>(window) ||
            dynamic_cast<const TfrmVersionCompare*>(window))
            return {QStringLiteral("sites.md"), {}};
        if (dynamic_cast<const TfrmSetCOMPortForm*>(window) ||
            dynamic_cast<const TfrmCommPortLocked*>(window))
            return {QStringLiteral("start.md"), QStringLiteral("Порт адаптера")};
        if (qobject_cast<const QPrintPreviewDialog*>(window))
            return {QStringLiteral("report.md"), QStringLiteral("Печать из окна программирования")};
        if (dynamic_cast<const TfrmAboutBox*>(window))
            return {QStringLiteral("index.md"), {}};
    }
    return {QStringLiteral("faults.md"), {}};
}

THelpWindow::THelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Справка - Зоркан Конфигуратор"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setModal(false);

    btnBack_ = new QToolButton(this);
    btnBack_->setObjectName(QStringLiteral("btnBack"));
    btnBack_->setText(QStringLiteral("← Назад"));
    btnBack_->setToolTip(QStringLiteral("Назад (Alt+Влево)"));
    btnBack_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    btnForward_ = new QToolButton(this);
    btnForward_->setObjectName(QStringLiteral("btnForward"));
    btnForward_->setText(QStringLiteral("Вперёд →"));
    btnForward_->setToolTip(QStringLiteral("Вперёд (Alt+Вправо)"));
    btnForward_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    auto* home = new QToolButton(this);
    home->setObjectName(QStringLiteral("btnContents"));
    home->setText(QStringLiteral("Содержание"));
    edtSearch_ = new QLineEdit(this);
    edtSearch_->setObjectName(QStringLiteral("edtSearch"));
    edtSearch_->setPlaceholderText(QStringLiteral("Поиск по справке"));
    edtSearch_->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel(QStringLiteral("&Поиск:"), this);
    searchLabel->setBuddy(edtSearch_);

    lstContents_ = new QListWidget(this);
    lstContents_->setObjectName(QStringLiteral("lstContents"));
    for (const THelpPage& page : HelpPages()) {
        auto* item = new QListWidgetItem(page.title, lstContents_);
        item->setData(Qt::UserRole, page.file);
    }
    // Every title whole: a contents list that scrolls sideways hides where a page is.
    lstContents_->setMinimumWidth(lstContents_->sizeHintForColumn(0) +
                                  2 * lstContents_->frameWidth() + 8);
    lstFound_ = new QListWidget(this);
    lstFound_->setObjectName(QStringLiteral("lstFound"));
    lstFound_->hide();

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("txtPage"));
    // Relative links and picture names in the pages are looked up here.
    browser_->setSearchPaths({kRoot});
    // Links between pages are followed inside the browser; external addresses are not opened.
    browser_->setOpenExternalLinks(false);
    browser_->setOpenLinks(true);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(lstContents_);
    sideLayout->addWidget(lstFound_);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(side);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 3);

    auto* bar = new QHBoxLayout;
    bar->addWidget(btnBack_);
    bar->addWidget(btnForward_);
    bar->addWidget(home);
    bar->addStretch();
    bar->addWidget(searchLabel);
    bar->addWidget(edtSearch_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);

    // There is no history yet, and the browser signals only later changes, so both buttons start
    // out disabled by hand.
    btnBack_->setEnabled(false);
    btnForward_->setEnabled(false);
    connect(btnBack_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(btnForward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, btnBack_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, btnForward_, &QToolButton::setEnabled);
    connect(home, &QToolButton::clicked, this, [this] {
        ShowTopic({QStringLiteral("index.md"), {}});
    });
    // Activation covers the keyboard, the click below covers the mouse. Where one action raises
    // both signals, the second call finds the page already loaded and just scrolls to its start.
    connect(lstContents_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        ShowTopic({item->data(Qt::UserRole).toString(), {}});
    });
    connect(lstContents_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        ShowTopic({item->data(Qt::UserRole).toString(), {}});
    });
    connect(edtSearch_, &QLineEdit::textChanged, this, &THelpWindow::edtSearchChange);
    connect(lstFound_, &QListWidget::currentRowChanged, this, &THelpWindow::ShowFound);
    // The source also changes through links in the text and through Back and Forward, so the
    // contents row is set from here and not from the click handlers.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl&) {
        const QString page = CurrentPage();
        for (int row = 0; row < lstContents_->count(); ++row)
            if (lstContents_->item(row)->data(Qt::UserRole).toString() == page) {
                // Moves the mark without the list announcing the change.
                const QSignalBlocker quiet(lstContents_);
                lstContents_->setCurrentRow(row);
            }
    });
    resize(1000, 640);
    KeepOnScreen(this);
}

// "keys.md" becomes "qrc:/guide/keys.md". A page already shown is not loaded again, which also
// keeps it from entering the history twice; the scrolling is still done, as the heading may
// differ.
void THelpWindow::ShowTopic(const THelpTopic& topic) {
    const QUrl url(QStringLiteral("qrc") + kRoot + topic.page);
    if (browser_->source() != url)
        browser_->setSource(url, QTextDocument::MarkdownResource);
    ScrollToHeading(topic.heading);
}

// The first heading whose trimmed text equals the given one wins; letter case counts. An empty
// heading means the top of the page.
void THelpWindow::ScrollToHeading(const QString& heading) {
    if (heading.isEmpty()) {
        browser_->moveCursor(QTextCursor::Start);
        browser_->verticalScrollBar()->setValue(0);
        return;
    }
    QTextDocument* document = browser_->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Level 0 is ordinary text, so a paragraph that happens to repeat the title is passed
        // over.
        if (block.blockFormat().headingLevel() == 0 || block.text().trimmed() != heading)
            continue;
        // Setting the cursor may itself scroll, just far enough to make it visible. The scroll bar
        // is therefore set afterwards, or the heading could end up at the bottom of the view.
        browser_->setTextCursor(QTextCursor(block));
        // The section's heading at the top of the view.
        const QRectF rect = document->documentLayout()->blockBoundingRect(block);
        browser_->verticalScrollBar()->setValue(static_cast<int>(rect.top()));
        return;
    }
    browser_->moveCursor(QTextCursor::Start);
}

// Gives the last part of the address, such as "keys.md", in the same form as the names stored in
// the contents list.
QString THelpWindow::CurrentPage() const {
    return browser_->source().fileName();
}

// Searches backward from the cursor, starting with its own block, so a cursor placed on a heading
// by ScrollToHeading reports that heading. Above the first heading the result is empty.
QString THelpWindow::CurrentHeading() const {
    for (QTextBlock block = browser_->textCursor().block(); block.isValid();
         block = block.previous())
        if (block.blockFormat().headingLevel() > 0)
            return block.text().trimmed();
    return QString();
}

// A page matches when it contains each word somewhere, in any order and letter case, also as part
// of a longer word: "порт адапт" matches a page with "Порт адаптера". The raw Markdown is
// searched, markup included. Results keep the contents order, and a blank query finds nothing.
QStringList THelpWindow::Search(const QString& query) {
    const QStringList words = query.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList found;
    if (words.isEmpty())
        return found;
    for (const THelpPage& page : HelpPages()) {
        const QString text = HelpPageText(page.file);
        bool all = true;
        for (const QString& word : words)
            all = all && text.contains(word, Qt::CaseInsensitive);
        if (all)
            found << page.file;
    }
    return found;
}

void THelpWindow::edtSearchChange(const QString& text) {
    lstFound_->clear();
    const QStringList pages = Search(text);
    lstFound_->setVisible(!text.trimmed().isEmpty());
    if (text.trimmed().isEmpty())
        return;
    if (pages.isEmpty()) {
        auto* none = new QListWidgetItem(QStringLiteral("Ничего не найдено"), lstFound_);
        // This row can be neither selected nor clicked, and it carries no file name, which
        // ShowFound would need.
        none->setFlags(Qt::NoItemFlags);
        return;
    }
    for (const QString& file : pages) {
        auto* item = new QListWidgetItem(TitleOf(HelpPageText(file)), lstFound_);
        item->setData(Qt::UserRole, file);
    }
}

// Clearing the list can report row -1, for which item() returns null; that and the "nothing found"
// row are ignored.
void THelpWindow::ShowFound(int row) {
    const QListWidgetItem* item = lstFound_->item(row);
    if (!item || item->data(Qt::UserRole).toString().isEmpty())
        return;
    ShowTopic({item->data(Qt::UserRole).toString(), {}});
    // The first place of the first word, marked.
    const QString word = edtSearch_->text().simplified().section(QLatin1Char(' '), 0, 0);
    // The search runs forward from the cursor, so it has to begin at the start. It covers the
    // rendered text, so a word that Search met only in the markup is not marked.
    browser_->moveCursor(QTextCursor::Start);
    browser_->find(word);
}

// Returns the one help window, shown and in front, owned by the active modal window or, when there
// is none, by nobody.
THelpWindow* OpenHelpWindow() {
    QPointer<THelpWindow>& window = HelpWindow();
    // Over a modal window the help must be its child, or the modal window blocks it.
    QWidget* owner = QApplication::activeModalWidget();
    // The help window cannot become its own parent, so it is returned as it is.
    if (window && window == owner)
        return window;
    if (!window)
        window = new THelpWindow(owner);
    else if (window->parentWidget() != owner) {
        // setParent hides the window and can move it, so its place is saved and restored, and
        // show() below is needed again. The flags are passed along because without them it would
        // turn into a plain child widget inside the owner.
        const QRect place = window->geometry();
        window->setParent(owner, window->windowFlags());
        window->setGeometry(place);
    }
    // Closing only hides the window, so the next call finds it with its page and history.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

THelpWindow* ShowHelp(const THelpTopic& topic) {
    THelpWindow* window = OpenHelpWindow();
    window->ShowTopic(topic);
    return window;
}

// Repeated calls do nothing after the first. The filter belongs to qApp, which must already exist,
// and is deleted with it.
void InstallHelpKey() {
    static THelpKey* key = nullptr;
    if (key)
        return;
    key = new THelpKey(qApp);
    qApp->installEventFilter(key);
}

} // namespace zorkan

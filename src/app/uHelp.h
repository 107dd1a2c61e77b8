#pragma once
// The user's guide inside the program: Markdown pages (built into the program with the
// pictures of the real windows) in a help window with contents, search over the pages,
// back and forward and links between pages. F1 in any window opens the page of that
// window, at the section of the page on screen in a programming window.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;
class QWidget;

namespace zorkan {

// A page of the guide and the heading of a section in it (empty: the page's top).
struct THelpTopic {
    QString page; // "eightloop.md"
    QString heading;
};

// The guide's pages in the order of its contents, with their titles (the first heading).
struct THelpPage {
    QString file;
    QString title;
};
QList<THelpPage> HelpPages();
// The Markdown text of a page of the guide; empty when there is none.
QString HelpPageText(const QString& file);

// The topic of the window `widget` belongs to (the focus widget's window in a key press).
THelpTopic HelpTopicOf(const QWidget* widget);

class THelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    void ShowTopic(const THelpTopic& topic);
    // The page on screen ("sites.md") and the heading of the section at the cursor.
    QString CurrentPage() const;
    QString CurrentHeading() const;
    QTextBrowser* Browser() const { return browser_; }

    // The pages (files) whose text holds every word of the query, any case.
    static QStringList Search(const QString& query);

private:
    void edtSearchChange(const QString& text);
    void ShowFound(int row);
    void ScrollToHeading(const QString& heading);

    QTextBrowser* browser_ = nullptr;
    QListWidget* lstContents_ = nullptr;
    QLineEdit* edtSearch_ = nullptr;
    QListWidget* lstFound_ = nullptr;
    QToolButton* btnBack_ = nullptr;
    QToolButton* btnForward_ = nullptr;
};

// The one help window, opened over the window in front; F1 anywhere calls it.
THelpWindow* ShowHelp(const THelpTopic& topic);
THelpWindow* OpenHelpWindow();
// F1 in every window of the program opens the help window on that window's page.
void InstallHelpKey();

} // namespace zorkan

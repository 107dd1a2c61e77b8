// zorkan-guide: the user's guide as the build makes it. Takes pictures of the real
// windows, built offscreen on the simulator's sample records (every page of every
// programming window, the main window), writes the resource list that builds the
// Markdown pages and the pictures into the program, and the same pages as HTML for
// reading outside it. Fails when a page names a picture that was not made.
//   zorkan-guide SOURCE_DIR OUT_DIR

#include "app/uMain.h"
#include "app/uSiteRecorder.h"
#include "app/uSites.h"
#include "editors/common/uProgramFrame.h"
#include "editors/common/uProgramHost.h"
#include "editors/describe/uDescribeRecord.h"
#include "editors/uProgramWindows.h"
#include "platform/system/uSettings.h"
#include "platform/widgets/uMessages.h"
#include "platform/widgets/uPageControl.h"
#include "uSampleImages.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTableView>
#include <QTextDocument>
#include <QTextStream>
#include <QTreeWidget>

namespace {

using namespace zorkan;

bool Save(QWidget& widget, const QString& path, QTextStream& err) {
    QApplication::processEvents();
    if (widget.grab().save(path, "PNG"))
        return true;
    err << "zorkan-guide: cannot write " << path << '\n';
    return false;
}

bool WriteText(const QString& path, const QByteArray& text, QTextStream& err) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    err << "zorkan-guide: cannot write " << path << ": " << file.errorString() << '\n';
    return false;
}

// The sites window on a register of its own, made afresh in the private data folder
// the build gives (never the user's): one site with two versions of the sample record.
bool ShootSites(const QString& images, QStringList& made, QTextStream& err) {
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME"))
        return true;
    const QString file = DefaultSiteDatabaseFile();
    if (!file.startsWith(qEnvironmentVariable("XDG_DATA_HOME")))
        return true;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
    {
        TSiteRegister sites;
        sites.SetOperatorName(OperatorName());
        TSiteDatabaseSetting setting;
        setting.sqliteFile = file;
        if (!sites.Open(setting)) {
            err << "zorkan-guide: " << sites.ErrorText() << '\n';
            return false;
        }
        const std::optional<qint64> id =
            sites.AddSite({0, QStringLiteral("Склад № 7"), QStringLiteral("ул. Лесная, 3"),
                           QStringLiteral("Петров, 8 900 000-00-00"), ptTimbra, QString()});
        const std::vector<std::uint8_t> sample = sim::SampleReadRecord(ptTimbra);
        const QByteArray bytes(reinterpret_cast<const char*>(sample.data()),
                               static_cast<qsizetype>(sample.size()));
        if (!id || !sites.AddVersion(*id, ptTimbra, bytes, TVersionSource::Read) ||
            !sites.AddVersion(*id, ptTimbra, bytes, TVersionSource::Written)) {
            err << "zorkan-guide: " << sites.ErrorText() << '\n';
            return false;
        }
    }
    TSiteRecorder recorder;
    TfrmSites window(recorder, {});
    window.show();
    // The register answers on its own thread: the site and its versions come a moment
    // later; choosing the site shows its versions.
    auto* versions = window.findChild<QTreeWidget*>(QStringLiteral("lvVersions"));
    auto* list = window.findChild<QTableView*>(QStringLiteral("lvSites"));
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && list && versions && versions->topLevelItemCount() < 2) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (list->model() && list->model()->rowCount() > 0 && !list->currentIndex().isValid())
            list->setCurrentIndex(list->model()->index(0, 0));
    }
    if (!Save(window, images + QStringLiteral("/sites.png"), err))
        return false;
    made << QStringLiteral("sites.png");
    return true;
}

// img/<type>-<page>.png for every page of every programming window.
bool ShootWindows(const QString& images, QStringList& made, QTextStream& err) {
    for (const TPanelTypeInfo& type : PanelTypesInNameOrder()) {
        const std::vector<std::uint8_t> sample = sim::SampleReadRecord(type.code);
        TRecordCopyHost host(type.code, sample, QStringLiteral("объект.dat"));
        const std::unique_ptr<TProgramFrame> window = CreateProgramWindow(type.code, host, nullptr);
        if (!window)
            continue;
        window->show();
        TPageControl* pages = window->PageControl();
        for (int page = 0; pages && page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            const QString name =
                QStringLiteral("%1-%2.png").arg(QString::fromLatin1(type.cliName)).arg(page);
            if (!Save(*window, images + QLatin1Char('/') + name, err))
                return false;
            made << name;
        }
        window->hide();
    }
    TfrmMainForm main;
    main.show();
    if (!Save(main, images + QStringLiteral("/main.png"), err))
        return false;
    made << QStringLiteral("main.png");
    return ShootSites(images, made, err);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        err << "usage: zorkan-guide SOURCE_DIR OUT_DIR\n";
        return 2;
    }
    // A page's message must not wait for a click offscreen.
    SetMessageHook([](const TMessage&) {});
    const QDir source(arguments.at(1));
    const QDir out(arguments.at(2));
    const QString images = out.filePath(QStringLiteral("img"));
    const QString html = out.filePath(QStringLiteral("html"));
    if (!QDir().mkpath(images) || !QDir().mkpath(html + QStringLiteral("/img"))) {
        err << "zorkan-guide: cannot make " << images << '\n';
        return 3;
    }
    QStringList made;
    if (!ShootWindows(images, made, err))
        return 3;

    const QStringList pages = source.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(img/([^)\\s]+)\\)"));
    const QRegularExpression pageLink(QStringLiteral("\\]\\(([A-Za-z0-9-]+)\\.md(#[^)]*)?\\)"));
    bool ok = true;
    QString qrc =
        QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/guide\">\n");
    for (const QString& page : pages) {
        QFile file(source.filePath(page));
        if (!file.open(QIODevice::ReadOnly)) {
            err << "zorkan-guide: cannot read " << file.fileName() << '\n';
            return 3;
        }
        QString text = QString::fromUtf8(file.readAll());
        for (auto match = picture.globalMatch(text); match.hasNext();) {
            const QString name = match.next().captured(1);
            if (!made.contains(name)) {
                err << page << ": no picture " << name << " is made\n";
                ok = false;
            }
        }
        qrc += QStringLiteral("  <file alias=\"%1\">%2</file>\n").arg(page, file.fileName());
        // The same page for reading outside the program: links to .html.
        text.replace(pageLink, QStringLiteral("](\\1.html\\2)"));
        QTextDocument document;
        document.setMarkdown(text);
        QString body = document.toHtml();
        // The page's title is its first heading.
        const QString title = text.section(QLatin1Char('\n'), 0, 0).mid(2).trimmed();
        body.replace(QStringLiteral("<head>"),
                     QStringLiteral("<head><title>%1</title>").arg(title.toHtmlEscaped()));
        const QString name = QFileInfo(page).completeBaseName() + QStringLiteral(".html");
        if (!WriteText(html + QLatin1Char('/') + name, body.toUtf8(), err))
            return 3;
    }
    for (const QString& name : std::as_const(made)) {
        const QString path = images + QLatin1Char('/') + name;
        qrc += QStringLiteral("  <file alias=\"img/%1\">%2</file>\n").arg(name, path);
        QFile::remove(html + QStringLiteral("/img/") + name);
        if (!QFile::copy(path, html + QStringLiteral("/img/") + name)) {
            err << "zorkan-guide: cannot copy " << path << '\n';
            return 3;
        }
    }
    qrc += QStringLiteral("</qresource>\n</RCC>\n");
    if (!WriteText(out.filePath(QStringLiteral("guide.qrc")), qrc.toUtf8(), err))
        return 3;
    return ok ? 0 : 1;
}

// Shows the help contents window, a help page with its trail and find bar, and two package
// pages as the started program shows them: the
// environment is started with EnvironmentStartup::start, an index file of a user guide is
// read, two installed packages announce their documentation, and the windows are written as
// PNGs into the folder given as the first argument (default: help-gallery). Look at the
// pictures under a real X server with the system's fonts.

#include "packages/help/helpcontentswindow.h"
#include "packages/help/helpsystem.h"
#include "packages/packagesystem.h"
#include "startup/environmentstartup.h"
#include "webviews/ambrelwebview.h"
#include "webviews/helpfindwidget.h"
#include "webviews/helpview.h"
#include "widgets/ambrellineedit.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

struct Entry
{
    QString title;
    QString link;
    // Number by which the word lists refer to this entry; the fixed four-byte type gives it the
    // same width in the stream on every platform.
    qint32 topic;
    QList<Entry> children;
};

// Writes the tree depth first, each parent before its children. The child count comes first, so a
// reader knows how many records to nest: Debugging gives 3, "Debugging", "debug.htm", 6, followed
// by its three sections, each starting with a count of 0.
void writeEntry(QDataStream &stream, const Entry &entry)
{
    stream << qint32(entry.children.size()) << entry.title << entry.link << entry.topic;
    for (const Entry &child : entry.children)
        writeEntry(stream, child);
}

// Creates the parent folders first because QFile::open does not make them. The file is closed when
// the function returns, so callers can hand the path on at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Shows the body in a web view and saves it once loaded.
bool savePage(const QString &body, const QString &title, const QString &path)
{
    AmbrelWebView view;
    view.resize(820, 620);
    QEventLoop loop;
    // Connected before setHtml starts the load, so the signal has its receiver by then.
    QObject::connect(&view, &QWebView::loadFinished, &loop, &QEventLoop::quit);
    // Caps the wait at 20 seconds; after that the view is grabbed in whatever state it has
    // reached. The loop is the timer's context, so a timeout still pending dies with it.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    // The title is plain text and gets escaped, while the body is already markup and goes in
    // unchanged. The base URL is what relative links in the body resolve against.
    view.setHtml(QStringLiteral("<html><head><title>") + title.toHtmlEscaped()
                         + QStringLiteral("</title><style>body{font-family:sans-serif;font-size:"
                                          "10pt}</style></head><body>")
                         + body + QStringLiteral("</body></html>"),
                 QUrl(QStringLiteral("dynamic://packages/")));
    view.show();
    loop.exec();
    // The picture format follows from the suffix of the path; false means that the file could not
    // be written.
    return view.grab().save(path);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString outputDir
            = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("help-gallery");
    QDir().mkpath(outputDir);
    // Needs the QApplication above, and comes before the first use of packageSystem, helpSystem
    // and helpContentsWindow.
    EnvironmentStartup::start();
    // Holds all the generated input and is deleted with its contents when main returns.
    QTemporaryDir dir;

    // A user guide with chapters, sections and a word index.
    Entry guide{"Firmware Studio User Guide", "index.htm", 1, {}};
    Entry start{"Getting Started", "start.htm", 2, {}};
    start.children << Entry{"Installing the Tools", "start.htm#install", 3, {}}
                   << Entry{"Creating a Project", "start.htm#project", 4, {}}
                   << Entry{"Building and Running", "start.htm#build", 5, {}};
    Entry debugging{"Debugging", "debug.htm", 6, {}};
    debugging.children << Entry{"Breakpoints", "debug/breakpoints.htm", 7, {}}
                       << Entry{"Watching Variables", "debug/watch.htm", 8, {}}
                       << Entry{"Memory and Registers", "debug/memory.htm", 9, {}};
    // The list stores copies, so start and debugging must have their sections before they are
    // added here. The last two entries lead to a PDF and a web address instead of a page of the
    // guide.
    guide.children << start << debugging << Entry{"Release Notes (PDF)", "notes.pdf", 10, {}}
                   << Entry{"Support Forum", "https://forum.example.org/", 11, {}};
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << qint32(0);
        writeEntry(stream, guide);
        // The first number of each pair is the topic of an entry above, so {7, 9} under
        // "breakpoint" points to Breakpoints. The pairs of a word are in descending order of their
        // second number.
        const QList<QPair<QString, QList<QPair<qint32, qint32>>>> words{
                {"breakpoint", {{7, 9}, {6, 3}, {5, 1}}},
                {"watch", {{8, 7}, {6, 2}}},
                {"project", {{4, 8}, {2, 2}, {5, 1}}},
                {"memory", {{9, 6}, {8, 1}}}};
        // The word index follows the tree directly: the number of words, then for each its text,
        // its number of pairs and the pairs laid flat. "watch" becomes "watch", 2, 8, 7, 6, 2.
        stream << qint32(words.size());
        for (const auto &word : words) {
            stream << word.first << qint32(word.second.size());

            for (const auto &page : word.second)
                stream << page.first << page.second;
        }
    }
    writeFile(dir.filePath("html/guide.bin"), bytes);
    // Shares folder and base name with the index file. The pages that the entries link to are not
    // created.
    writeFile(dir.filePath("html/guide.htm"), "<html/>");

    // Two installed packages with documentation.
    const QString kit = dir.filePath("packages/uartkit");
    writeFile(kit + "/doc/index.html",
              "<html><head><title>UART Driver Guide</title></head><body/></html>");
    writeFile(kit + "/examples/echo.c", "int main(void) { return 0; }\n");
    // The temporary folder is spliced in as installation_directory, so the relative file names
    // match the two files just written. The second package depends on the first and names its file
    // by an absolute path instead.
    const QByteArray list
            = "<packages><package name=\"uartkit\" title=\"UART Driver Library\" version=\"2.3\" "
              "author=\"Korvel Devices\" description=\"Interrupt driven UART driver with "
              "ring buffers &amp; DMA.\" installation_directory=\""
              + kit.toUtf8()
              + "\"><installed_file file_name=\"doc/index.html\"/>"
                "<installed_file file_name=\"examples/echo.c\"/>"
                "<files wildcard=\"doc/*\" group=\"Package Documentation\"/>"
                "<files wildcard=\"examples/*\" group=\"Examples\"/>"
                "<documentation><section name=\"Quick Start\"><p>Call <b>uart_init()</b> "
                "before the first transfer. See <a href=\"https://example.org/uart\">the "
                "data sheet</a>.</p></section></documentation>"
                "<history><version name=\"2.3\"><description>DMA transfers.</description>"
                "</version><version name=\"2.1\"><description>Fixed the receive "
                "overrun.</description></version></history>"
                "<targets><category name=\"NWF400 Series\"><cpu name=\"NWF401CE\"/>"
                "<cpu name=\"NWF402CE\"/></category></targets></package>"
                "<package name=\"nwf4bsp\" title=\"NWF400 Board Support Package\" "
                "version=\"1.0\" dependencies=\"uartkit\"><file "
                "file_name=\"/opt/nwf4/pinout.pdf\" title=\"Pinout\"/></package></packages>";
    writeFile(dir.filePath("packages/gallery_package.xml"), list);
    packageSystem->loadPackageList(dir.filePath("packages/gallery_package.xml"), true);

    // Set before initialize(), so that the guide's index is already in the list when it runs.
    helpSystem->helpFiles = HelpSystem::findHelpFiles(dir.filePath("html"));
    helpSystem->initialize();
    HelpContentsWindow *window = helpContentsWindow;
    // Comes after loadPackageList, when the two packages have been read.
    window->populatePackages();
    window->resize(360, 640);
    window->show();
    // This path corresponds to the link debug/watch.htm of topic 8, Watching Variables; no such
    // file exists on disk.
    window->syncContents(dir.filePath("html/debug/watch.htm"));
    bool saved = window->grab().save(outputDir + QStringLiteral("/contents.png"));
    // Both words are in the index; topic 6, Debugging, is the only one listed under both.
    window->search(QStringLiteral("breakpoint, watch"));
    // The save stands left of &&, so the picture is written even after an earlier failure, and
    // saved stays false once any save has failed.
    saved = window->grab().save(outputDir + QStringLiteral("/search.png")) && saved;

    // A page of the guide in the help view: the contents trail over its title, and the find
    // bar looking for a word of the page.
    HelpView help;
    help.resize(820, 620);
    {
        // The block ends the loop, and with it a pending timeout, before the find bar is used.
        QEventLoop loop;
        QObject::connect(help.webView(), &QWebView::loadFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        // The text is passed in directly, together with the address of the guide's watch page,
        // because that page was never written to disk.
        help.setContent(
                QStringLiteral("<html><head><title>Watching "
                               "Variables</title><style>body{font-family:"
                               "sans-serif;font-size:10pt}</style></head><body><h2>Watching "
                               "Variables</h2><p>A watch shows the value of an expression each "
                               "time the "
                               "program stops. Add a watch from the editor's context menu, or "
                               "type the "
                               "expression into the first free row of the watch window.</p><p>A "
                               "watch "
                               "whose value changed since the last stop is shown in "
                               "red.</p></body>"
                               "</html>"),
                QString(),
                QUrl::fromLocalFile(dir.filePath("html/debug/watch.htm")).toString());
        help.show();
        loop.exec();
    }
    help.find();
    help.findBar()->lineEdit()->setText(QStringLiteral("watch"));
    help.findString();
    // Handles the events queued by the search, such as repaints, before the picture is taken.
    QApplication::processEvents();
    saved = help.grab().save(outputDir + QStringLiteral("/helpview.png")) && saved;

    // Each pair holds the address of a package page and the base name of its picture, giving
    // info.png and status.png.
    for (const auto &page :
         {QPair<QString, QString>{"dynamic://packages/docs/uartkit", "info"},
          QPair<QString, QString>{"dynamic://packages/status/uartkit", "status"}}) {
        // Filled by getDynamicPage; declared inside the loop so that each page starts with empty
        // strings.
        QString body;
        QString title;
        packageSystem->getDynamicPage(QUrl(page.first), body, title);
        saved = savePage(body, title, outputDir + QLatin1Char('/') + page.second + ".png") && saved;
    }
    EnvironmentStartup::stop();
    // The exit code is 0 only if all five pictures were saved.
    return saved ? 0 : 1;
}

// Shows the bookmarks window with the rows of two files, and a code editor that shows one of
// them with its bookmarked lines, and writes one PNG each into the folder given as the first
// argument (default: bookmarks-gallery). The framework is started as the program starts it;
// under xvfb-run the pictures show Debian's default fonts.

#include "editors/bookmarkswindow.h"
#include "editors/codeedit.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellistview.h"
#include "widgets/palettestrip.h"

#include "uartsource.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// This is the text of the gallery's second file. The rows added for it name lines counted from
// zero: 4 is the call of uartInit and 8 is the test of c, so a line inserted above them moves what
// the rows point at.
const char mainSource[] = R"(#include "uart.h"

int main(void)
{
    uartInit(115200);
    uartWrite("ready\r\n");
    for (;;) {
        int c = uartRead();
        if (c >= 0)
            uartWrite((const char[]){(char)c, 0});
    }
}
)";

int failures = 0;

void save(QWidget *widget, const QString &folder, const QString &name)
{
    // Showing and resizing only queue layout and paint events, so a few rounds let them run before
    // the widget is drawn into the picture.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // A picture that can't be written is counted and the run goes on, so the later ones are still
    // tried and main returns 1 at the end.
    if (!widget->grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        ++failures;
    }
}

void writeFile(const QString &path, const char *text)
{
    // The file object closes when the function returns, which flushes the text to disk before the
    // editor loads it.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

int flagNamed(const char *name)
{
    return PaletteStrip::colorForName(QString::fromLatin1(name));
}

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen while QApplication is constructed, so the variable has to be
    // set before that. A display or a platform that the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder
            = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bookmarks-gallery");
    QDir().mkpath(folder);
    QTemporaryDir settings;
    QTemporaryDir project;
    EnvironmentStartup::Options options;
    options.settingsDirectory = settings.path();
    options.savingEnabled = false;
    EnvironmentStartup::start(options);
    BookmarksWindow *window = BookmarksWindow::instance();
    if (!window) {
        QTextStream(stderr) << "no bookmarks window\n";
        return 1;
    }
    const QString uart = project.filePath(QStringLiteral("uart.c"));
    const QString mainFile = project.filePath(QStringLiteral("main.c"));
    writeFile(uart, uartSource);
    writeFile(mainFile, mainSource);

    CodeEdit editor;
    editor.loadFile(Path(uart));
    editor.resize(760, 620);
    editor.show();
    editor.activateWindow();
    editor.setFocus();
    QApplication::processEvents();
    // Editor lines also count from zero: 9, 16 and 24 are the headings of uartInit,
    // USART2_IRQHandler and uartRead, and 33 is the outer loop of uartWrite.
    editor.setCaretPosition({9, 5});
    editor.bookmarkToggle(AmbrelLinearGradient::Fill(flagNamed("Red")));
    editor.setLineBookmark(16, flagNamed("Green"));
    editor.setLineBookmark(24, flagNamed("Blue"));
    editor.setCaretPosition({33, 8});
    window->dropBookmark2();
    window->addBookmark(Path(mainFile), 4, 4, 0, flagNamed("Orange"));
    window->addBookmark(Path(mainFile), 8, 8, -1, 0);
    editor.setCaretPosition({17, 0});
    save(&editor, folder, QStringLiteral("editor-bookmarks"));

    window->setDefaultBookmarkFill(QStringLiteral("Purple"));
    window->resize(560, 220);
    window->show();
    window->nextBookmarkInDocument();
    save(window, folder, QStringLiteral("bookmarks-window"));
    EnvironmentStartup::stop();
    return failures == 0 ? 0 : 1;
}

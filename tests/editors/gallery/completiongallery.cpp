// Shows the suggestion popup over a real C source, as typing "USART2->" would show it, with
// the members, the signature of a call being typed and a diagnostic of the caret line, and
// writes the screen into PNGs in the folder given as the first argument (default:
// completion-gallery). Run under xvfb-run, so that the popup is a real window over the
// editor's and the pictures show Debian's default fonts.

#include "codemodel/codemodel.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "editors/suggestionpopup.h"
#include "foundation/service.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "startup/environmentstartup.h"

#include "uartsource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

// Answers every completion request at once with what the test sets.
class GalleryModel : public CodeModel
{
public:
    // Main sets this list before it asks for suggestions. A request copies it, so the same answer
    // stays ready for a further request until main changes it.
    CodeModelCompletions next;
    // The results are filled in before the call returns, and the editor finds them at its next
    // poll. The file, the position and the other arguments play no part in the answer.
    void requestCompletions(const QString &,
                            int,
                            int,
                            const CodeModelUnsavedFiles &,
                            const QStringList &,
                            const QString &,
                            bool,
                            bool,
                            const std::shared_ptr<CodeModelCompletions> &results) override
    {
        *results = next;
    }
};

// It stands in for the main window with the build log as its one addition, so that the editor can
// reach the diagnostics.
class GalleryWindow : public NullEditorMainWindow
{
public:
    // The log is borrowed, not owned. It is declared before the window in main, so it outlives the
    // window's use of it.
    BuildLog *log = nullptr;
    BuildLog *buildLog() const override { return log; }
};

int failures = 0;

// The editor polls the code model every 15 ms.
void waitForPopup()
{
    // The poll timer fires only while events are processed, so the wait runs the event loop
    // instead of sleeping. After ten seconds without a popup the failure is counted, and the
    // caller still takes its picture.
    QElapsedTimer clock;
    clock.start();
    while (!SuggestionPopup::current() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!SuggestionPopup::current()) {
        QTextStream(stderr) << "no popup\n";
        ++failures;
    }
}

void saveScreen(const QString &folder, const QString &name, const QRect &area)
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // The popup is a window of its own, which a grab of the editor widget would leave out. The
    // whole screen is taken and then cut down to the area.
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    if (!screen.copy(area).save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        ++failures;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder
            = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("completion-gallery");
    QDir().mkpath(folder);
    QTemporaryDir settings;
    QTemporaryDir project;
    EnvironmentStartup::Options options;
    options.settingsDirectory = settings.path();
    options.savingEnabled = false;
    EnvironmentStartup::start(options);
    GalleryModel model;
    // Being declared after the model, the registration is destroyed before it, so the service
    // never refers to a model that is gone.
    const Service<CodeModel>::Registration registered(&model);

    const QString uart = project.filePath(QStringLiteral("uart.c"));
    QFile file(uart);
    if (file.open(QIODevice::WriteOnly))
        file.write(uartSource);
    // QFile buffers what is written and this object lives until main ends, so the explicit close
    // is what puts the text on disk before the editor reads it.
    file.close();
    {
        // The inner block destroys the editor, the log and the window before the environment is
        // stopped.
        CodeEdit editor;
        editor.loadFile(Path(uart));
        // The editor spans 40 to 800 across and 40 to 560 down, so the 840 by 600 area saved below
        // holds it with an equal margin on each side.
        editor.setGeometry(40, 40, 760, 520);
        editor.show();
        editor.activateWindow();
        editor.setFocus();
        QApplication::processEvents();

        // Members after "USART2->SR" on a line that the build log has a warning for.
        BuildLog log;
        log.addProcessedOutput(0,
                               nullptr,
                               Bookmark(uart,
                                        19,
                                        9,
                                        QStringLiteral("comparison of integers of different signs"),
                                        3));
        GalleryWindow window;
        window.log = &log;
        const Service<EditorMainWindow>::Registration windowRegistered(&window);
        editor.setCaretPosition({18, 0});
        editor.model().typeText(QStringLiteral("    uint32_t status = USART2->\n"), false, 1);
        editor.setCaretPosition({18, 30});
        for (const char *name : {"SR", "DR", "BRR", "CR1", "CR2", "CR3", "GTPR", "RESERVED0"})
            model.next.append({QString::fromLatin1(name),
                               QStringLiteral("volatile uint32_t ") + QLatin1String(name),
                               {},
                               -1,
                               CodeModelKind::Field});
        // This typedef and the function after it are no members of the structure; they add rows of
        // other kinds to the list.
        model.next.append({QStringLiteral("USART_TypeDef"),
                           QStringLiteral("typedef struct USART_TypeDef"),
                           {},
                           -1,
                           CodeModelKind::Typedef});
        model.next.append({QStringLiteral("uartRead"),
                           QStringLiteral("int uartRead(void)"),
                           {},
                           -1,
                           CodeModelKind::Function});
        editor.showSuggestions();
        waitForPopup();
        saveScreen(folder, QStringLiteral("members"), QRect(0, 0, 840, 600));

        // The signature of a call being typed.
        SuggestionPopup::dismiss();
        editor.model().typeText(QStringLiteral("SR;"), false, 1);
        editor.setCaretPosition({8, 0});
        editor.model().typeText(QStringLiteral("    uartInit("), false, 1);
        // The assignment replaces the members. The number 3 is the index of the piece being typed:
        // 0 is the return type, 1 the name, 2 the bracket and 3 the parameter baud, in both
        // overloads.
        model.next = {{QStringLiteral("uartInit"),
                       QStringLiteral("void uartInit(uint32_t baud)"),
                       {"void ", "uartInit", "(", "uint32_t baud", ")"},
                       3,
                       CodeModelKind::OverloadCandidate},
                      {QStringLiteral("uartInit"),
                       QStringLiteral("void uartInit(uint32_t baud, int parity)"),
                       {"void ", "uartInit", "(", "uint32_t baud", ", ", "int parity", ")"},
                       3,
                       CodeModelKind::OverloadCandidate}};
        editor.showSuggestions();
        // The members popup had to be dismissed before this, because the wait ends at once when
        // any popup is current and the picture could then show the old one.
        waitForPopup();
        saveScreen(folder, QStringLiteral("signature"), QRect(0, 0, 840, 600));
        SuggestionPopup::dismiss();
    }
    EnvironmentStartup::stop();
    return failures == 0 ? 0 : 1;
}

// Shows each window of the output layer with realistic content and writes one PNG per window
// into the folder given as the first argument (default: output-gallery): the build log of a
// real gcc build with warnings and errors (tree, plain text, in the output window), coloured
// git output in a text log, a console, two versions of one of the project's sources in the
// compare dialog and the compare document, a line-by-line comparison, the history window
// grouped and flat, a history menu, the bookmark properties dialog and the terminal emulator
// connected to a pseudo-terminal that plays a board's boot console. The framework is
// started as the program starts it. Runs offscreen unless a display is asked for; under
// xvfb-run the pictures show Debian's default fonts.

#include "output/bookmarkeditdialog.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/consolewidget.h"
#include "output/diff/diffdialog.h"
#include "output/diff/diffdisplaywidget.h"
#include "output/diff/diffdocument.h"
#include "output/diff/difftextview.h"
#include "output/diff/simpletextdiffwidget.h"
#include "output/gccdiagnosticparser.h"
#include "output/historylistview.h"
#include "output/historymanager.h"
#include "output/historymenu.h"
#include "output/historywindow.h"
#include "output/outputlog.h"
#include "output/outputwindow.h"
#include "output/terminalemulatorwindow.h"
#include "output/terminalwidget.h"
#include "output/textlogwidget.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "startup/environmentstartup.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <unistd.h>

namespace {

// Set once by main before the first picture; save() builds each path from it.
QString outputDir;
// Counts what went wrong in the helpers and pictures. The run carries on after a failure, and main
// turns a nonzero count into exit code 1.
int failures = 0;

// One pass over the event queue is not enough, because handling a show or resize can post further
// layout and paint events. A fixed number of rounds also keeps a window with a running timer from
// holding the program here.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Takes the name without a suffix: ".png" is added here, and QPixmap::save picks the image format
// from it. The widget must already be shown and sized. A picture that cannot be written is
// reported and counted, and the remaining windows still get theirs.
void save(QWidget *widget, const QString &name)
{
    // The window the user works in is the active one: cursors blink and selections show.
    widget->activateWindow();
    // activateWindow() is a request to the window system, which may not answer it when running
    // offscreen. setActiveWindow() makes Qt itself treat the widget as active at once, so the
    // paint that follows sees that state.
    QApplication::setActiveWindow(widget);
    settle();
    const QString path = outputDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!widget->grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        ++failures;
    }
}

QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale categories, so gcc and git print untranslated messages
    // whatever language the machine uses.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // gcc's documented default colours, whatever the machine has set.
    environment.insert(QStringLiteral("GCC_COLORS"),
                       QStringLiteral("error=01;31:warning=01;35:note=01;36:range1=32:"
                                      "range2=34:locus=01:quote=01:fixit-insert=32:"
                                      "fixit-delete=31"));
    return environment;
}

// The merged output of a tool as lines, without the final empty one.
QStringList run(const QString &directory, const QString &program, const QStringList &arguments)
{
    // Blocks until the program ends. The exit code is not looked at, because the sample project is
    // meant to fail: a compile that ends in errors still returns its lines. An empty list
    // therefore means either no output or a program that did not run to its end.
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessEnvironment(toolEnvironment());
    // gcc writes diagnostics to standard error and git writes its log to standard output. Merging
    // lets one readAll() return both in the order they were written.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // False both when the program could not be started and when it is still running after 60
    // seconds. In the second case the QProcess destructor ends it.
    if (!process.waitForFinished(60000)) {
        QTextStream(stderr) << program << " did not run\n";
        ++failures;
        return {};
    }
    // "a\nb\n" splits into "a", "b" and "", so the last element is dropped. Output of zero bytes
    // splits into one empty string and ends up as an empty list.
    QStringList lines = QString::fromUtf8(process.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void writeFile(const QString &path, const char *text)
{
    // WriteOnly truncates an existing file. The file is closed, and its buffer flushed, when the
    // object goes out of scope, so a tool started afterwards sees the whole text.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        ++failures;
    }
}

// A small firmware project whose build warns and fails the way real ones do.
void writeProject(const QString &dir)
{
    // The variable gain is never read, so -Wall warns inside the header. As motor.c includes it,
    // gcc puts an "In file included from" line before that warning.
    writeFile(dir + QStringLiteral("/pid.h"),
              "#pragma once\n"
              "\n"
              "static inline double pid_step(double error, double previous)\n"
              "{\n"
              "    double gain = 0.5;\n"
              "    double derivative = error - previous;\n"
              "    return 0.8 * error + 0.1 * derivative;\n"
              "}\n");
    // Each flaw yields its own diagnostic: i < count compares signed with unsigned, %s is given an
    // unsigned number, and speed is declared nowhere. The last is an error, so no motor.o is
    // produced.
    writeFile(dir + QStringLiteral("/motor.c"),
              "#include \"pid.h\"\n"
              "#include <stdio.h>\n"
              "\n"
              "static int clamp(int value, int low, int high)\n"
              "{\n"
              "    return value < low ? low : value > high ? high : value;\n"
              "}\n"
              "\n"
              "int motor_update(int target, unsigned count)\n"
              "{\n"
              "    int limit;\n"
              "    for (int i = 0; i < count; ++i)\n"
              "        printf(\"step %d of %s\\n\", i, count);\n"
              "    speed = clamp(speed, 0, 100);\n"
              "    return target + limit;\n"
              "}\n");
    // adc_sample is called without a declaration, which gcc reports as a warning or an error
    // depending on its version. A uint8_t ends at 255, so channel > 300 cannot be true and -Wextra
    // says so.
    writeFile(dir + QStringLiteral("/sensor.c"),
              "#include <stdint.h>\n"
              "\n"
              "int sensor_read(uint8_t channel)\n"
              "{\n"
              "    int raw = adc_sample(channel);\n"
              "    if (channel > 300)\n"
              "        return -1;\n"
              "    return raw * 3300 / 4096;\n"
              "}\n");
    // This unit compiles to main.o, which the link step needs. calibrate is defined in none of the
    // sources, so the linker has an undefined reference to report.
    writeFile(dir + QStringLiteral("/main.c"),
              "int motor_update(int target, unsigned count);\n"
              "void calibrate(void);\n"
              "\n"
              "int main(void)\n"
              "{\n"
              "    calibrate();\n"
              "    return motor_update(50, 10u);\n"
              "}\n");
}

// A build of the project into the log as the builders report one.
void buildProject(BuildLog &log, const QString &dir)
{
    // gcc runs in dir and is given bare names such as motor.c, so its messages carry relative
    // names. The parser is told the same folder. The log takes over ownership of the parser, which
    // must be in place before the first processOutput().
    auto parser = std::make_unique<GccDiagnosticParser>();
    parser->setWorkingDirectory(dir);
    log.setParser(std::move(parser));

    log.addMessage(QStringLiteral("Loading solution robot.emProject"),
                   BuildLogItem::CompletedAtOnce);

    const int flags = BuildLogItem::Clock | BuildLogItem::UnitFiles | BuildLogItem::OpenRow;
    BuildLogItem *build = log.beginGroup(QStringLiteral("Building 'robot' in configuration "
                                                        "'Debug'"),
                                         flags);
    // The three compiles below raise the done count to 3 of 5 and the link step adds nothing, so
    // the failed build ends short of its total.
    build->setStepTotal(5);
    const QStringList sources{
            QStringLiteral("main.c"), QStringLiteral("motor.c"), QStringLiteral("sensor.c")};
    for (const QString &source : sources) {
        // Opens inside the build's group. Groups nest like a stack, so each beginGroup() needs its
        // endGroup() before the next source starts, or that source would land inside this one.
        log.beginGroup(QStringLiteral("Compiling ") + source, BuildLogItem::OpenRow);
        // gcc writes to a pipe here and would drop its colours without the explicit option. Each
        // source becomes an object file beside it: motor.c gives motor.o.
        const QStringList output = run(dir,
                                       QStringLiteral("gcc"),
                                       {QStringLiteral("-c"),
                                        QStringLiteral("-Wall"),
                                        QStringLiteral("-Wextra"),
                                        QStringLiteral("-fdiagnostics-color=always"),
                                        source,
                                        QStringLiteral("-o"),
                                        QFileInfo(source).baseName() + QStringLiteral(".o")});
        for (const QString &line : output)
            log.processOutput(line, true);
        log.endGroup();
        build->setStepsDone(build->stepsDone() + 1);
    }
    log.beginGroup(QStringLiteral("Linking robot.elf"), BuildLogItem::OpenRow);
    // Links main.o alone. It refers to motor_update and calibrate, neither of which it defines, so
    // the linker reports undefined references.
    const QStringList linked = run(dir,
                                   QStringLiteral("gcc"),
                                   {QStringLiteral("-fdiagnostics-color=always"),
                                    QStringLiteral("main.o"),
                                    QStringLiteral("-o"),
                                    QStringLiteral("robot.elf")});
    for (const QString &line : linked)
        log.processOutput(line, true);
    // The first endGroup() closes the link step, the second closes the build around it and gives
    // it its closing text.
    log.endGroup();
    log.endGroup(QStringLiteral("Build failed"));

    // A second build still running, with its progress bar.
    BuildLogItem *running = log.beginGroup(QStringLiteral("Building 'bootloader' in "
                                                          "configuration 'Release'"),
                                           flags);
    // Moves the start 4.2 seconds into the past so that the clock has an elapsed time to show. The
    // bar stands at 5 of 12 steps. updateTimes() comes after these changes so that it works with
    // the new start time.
    running->setStartTime(QDateTime::currentDateTime().addMSecs(-4200));
    running->setStepTotal(12);
    running->setStepsDone(5);
    running->updateTimes();
    // No endGroup() follows: the group stays open, which is what makes this build a running one in
    // the pictures.
    log.addMessage(QStringLiteral("Compiling flash.c"), 0);
}

void buildLog(const QString &projectDir)
{
    // One log serves all three pictures, so their order matters: each builds on the state the one
    // before left behind. The first shows the tree as the build filled it, the second follows a
    // jump with locateNext(), and the third follows the switch to view 1.
    BuildLog log(nullptr, "build-log");
    log.resize(1000, 560);
    log.show();
    buildProject(log, projectDir);
    save(&log, QStringLiteral("buildlog-tree"));
    log.locateNext();
    save(&log, QStringLiteral("buildlog-tree-located"));
    log.showView(1);
    save(&log, QStringLiteral("buildlog-text"));
}

void outputWindow(const QString &projectDir)
{
    // The window is on the stack and is the parent of both logs, so they are destroyed with it and
    // need no delete here. The second log stays empty and is there for its tab.
    OutputWindow window(nullptr, "output-window");
    auto *log = new BuildLog(&window, "build-log");
    window.addPane(QStringLiteral("&Build"), log);
    auto *vcs = new BuildLog(&window, "version-control-log");
    window.addPane(QStringLiteral("&Version Control"), vcs);
    window.resize(1000, 420);
    window.show();
    buildProject(*log, projectDir);
    // The pane is asked for by its name without the ampersand that marks the shortcut letter in
    // the title passed to addPane().
    window.showPane(QStringLiteral("Build"));
    save(&window, QStringLiteral("outputwindow"));
}

void gitLog()
{
    // The path comes from the build as a string literal, which QStringLiteral requires. git runs
    // in that source tree; if it is not a repository, git's own message is what the log shows,
    // because run() does not look at the exit code.
    const QString source = QStringLiteral(AMBREL_SOURCE_DIR);
    // Like gcc, git leaves out colours when it writes to a pipe, hence --color=always.
    QStringList lines = run(source,
                            QStringLiteral("git"),
                            {QStringLiteral("log"),
                             QStringLiteral("--color=always"),
                             QStringLiteral("--graph"),
                             QStringLiteral("--decorate"),
                             QStringLiteral("--stat"),
                             QStringLiteral("-n"),
                             QStringLiteral("12")});
    // The cut to 120 lines keeps a large commit from swelling the log. mid() accepts a shorter
    // list and returns what there is.
    lines += run(source,
                 QStringLiteral("git"),
                 {QStringLiteral("show"),
                  QStringLiteral("--color=always"),
                  QStringLiteral("HEAD~1")})
                     .mid(0, 120);
    OutputLog view(nullptr);
    view.resize(1000, 600);
    view.show();
    view.appendLines(lines);
    // Goes back to the top so that the picture starts at the first commit, wherever appending left
    // the view.
    view.setContentsPos(0, 0);
    save(&view, QStringLiteral("textlog-gitlog"));

    // A selection over coloured lines, with the view focused as a user leaves it.
    view.setFocus();
    // Points 0 and 1 are the two ends of the selection, and both must be set before the picture is
    // taken.
    view.setSelectionPoint(0, {2, 3});
    view.setSelectionPoint(1, {9, 12});
    save(&view, QStringLiteral("textlog-selection"));

    // The end of a long line: the horizontal bar reaches it.
    view.setContentsPos(view.widestLine(), 0);
    save(&view, QStringLiteral("textlog-scrolled-right"));
}

void console()
{
    // The whole session is fixed text, so the answers have to be kept right by hand: 1048576 /
    // 1024 is the 1024 shown. The escape sequences set the colours: 32 is green, 1;31 is bold red
    // and 0 resets.
    ConsoleWidget view(nullptr, "javascript-console");
    view.resize(800, 360);
    view.show();
    view.append(QStringLiteral("JavaScript console; type help() for the commands.\n"));
    view.append(QStringLiteral("> var board = { name: \"STM32F407\", flash: 1048576 };\n"));
    view.append(QStringLiteral("\x1b[32mundefined\x1b[0m\n"));
    view.append(QStringLiteral("> board.flash / 1024\n1024\n"));
    view.append(QStringLiteral("> motor.start()\n"));
    view.append(QStringLiteral("\x1b[1;31mReferenceError: motor is not defined\x1b[0m "
                               "(console:1)\n"));
    // The prompt comes first, then the text typed after it. The picture shows a line being edited,
    // not one already entered.
    view.startInput(QStringLiteral("> "));
    view.setInputString(QStringLiteral("for (var i = 0; i < 4; ++i) print(i * i);"));
    view.setFocus();
    save(&view, QStringLiteral("console"));
}

// A board's boot console played into a pseudo-terminal that the terminal emulator has open.
void terminalEmulator()
{
    // O_NOCTTY keeps the new terminal from becoming this process's controlling terminal, and
    // O_CLOEXEC keeps child processes from inheriting the descriptor. The other side can be opened
    // by name after grantpt() and unlockpt() have both succeeded.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        QTextStream(stderr) << "no pseudo-terminal for the terminal emulator\n";
        ++failures;
        return;
    }
    // The port and speed reach the window through the environment settings, so they are set before
    // connectPort() and need a started framework. ptsname() returns a static buffer, which is
    // copied into a QString straight away. A pseudo-terminal has no real line speed.
    environmentSettings->option(EnvironmentOption::TerminalPort)
            ->setValue(QString::fromLocal8Bit(::ptsname(master)));
    environmentSettings->option(EnvironmentOption::TerminalBaudRate)
            ->setValue(QStringLiteral("115200"));
    TerminalEmulatorWindow window;
    window.resize(900, 420);
    window.show();
    window.connectPort();
    // Lines end in \r\n as a serial console sends them. In C++ a \x escape takes in every hex
    // digit that follows; here each \x1b is followed by '[', which ends it. Keep that in mind when
    // changing the text, since a letter from a to f directly after \x1b would become part of the
    // number.
    const QByteArray boot
            = "\r\nU-Boot 2022.01 (Mar 14 2024 - 09:12:44 +0000)\r\n\r\n"
              "CPU:   STM32MP157CAC Rev.B\r\nDRAM:  512 MiB\r\n"
              "Hit any key to stop autoboot:  0 \r\n"
              "Starting kernel ...\r\n\r\n"
              "[    0.000000] Booting Linux on physical CPU 0x0\r\n"
              "[    1.204511] \x1b[1;31mmmc0: error -110 whilst initialising SD card\x1b[0m\r\n"
              "[  \x1b[0;32m OK \x1b[0m] Started \x1b[0;1;39mJournal Service\x1b[0m.\r\n"
              "[  \x1b[0;32m OK \x1b[0m] Reached target \x1b[0;1;39mNetwork\x1b[0m.\r\n"
              "[\x1b[0;1;31mFAILED\x1b[0m] Failed to start \x1b[0;1;39mBluetooth "
              "service\x1b[0m.\r\n"
              "[\x1b[0;1;33mDEPEND\x1b[0m] Dependency failed for \x1b[0;1;39mObex\x1b[0m.\r\n"
              "\r\nDebian GNU/Linux 12 board ttySTM0\r\n\r\n"
              "board login: root\r\nPassword: \r\n"
              "\x1b[01;32mroot@board\x1b[00m:\x1b[01;34m~\x1b[00m# ls --color\r\n"
              "\x1b[0m\x1b[01;34mfirmware\x1b[0m  \x1b[01;32mflash.sh\x1b[0m  notes.txt\r\n"
              "\x1b[01;32mroot@board\x1b[00m:\x1b[01;34m~\x1b[00m# ";
    // A short write counts as a failure: the missing lines would not arrive, and the wait below
    // could run to its time limit.
    if (::write(master, boot.constData(), size_t(boot.size())) != boot.size())
        ++failures;
    QElapsedTimer clock;
    clock.start();
    // The emulator needs a running event loop to take in the bytes, so waiting means processing
    // events, at most 50 ms a round so that the limits are checked again. The loop ends at 21
    // lines or after 60 seconds. Running out of time is not counted, and the picture then shows
    // what has arrived.
    while (window.terminal()->lineCount() < 21 && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    window.terminal()->setFocus();
    save(&window, QStringLiteral("terminal-emulator"));
    // The emulator lets go of its side before the master is closed. The other way round, it would
    // see a hang-up on a port it still has open.
    window.disconnectPort();
    ::close(master);
}

// Two versions of one of the project's sources: from the history when there is one, else
// the file with a few edits made here.
void twoVersions(QStringList &left, QStringList &right)
{
    // Fills left with the earlier text and right with the working copy, one line per element.
    const QString source = QStringLiteral(AMBREL_SOURCE_DIR);
    const QString file = QStringLiteral("src/output/buildlog.cpp");
    QFile current(source + QLatin1Char('/') + file);
    if (current.open(QIODevice::ReadOnly))
        right = QString::fromUtf8(current.readAll()).split(QLatin1Char('\n'));
    // Asks for the last six commits that touched the file, newest first, as bare hashes. last() is
    // thus the oldest of them, which leaves more differences to show than the latest change would.
    // With fewer than two commits there is no earlier version to take.
    const QStringList commits = run(source,
                                    QStringLiteral("git"),
                                    {QStringLiteral("log"),
                                     QStringLiteral("--format=%H"),
                                     QStringLiteral("-n"),
                                     QStringLiteral("6"),
                                     QStringLiteral("--"),
                                     file});
    if (commits.size() >= 2) {
        // "hash:path" makes git print the file's content as of that commit.
        left = run(source,
                   QStringLiteral("git"),
                   {QStringLiteral("show"), commits.last() + QLatin1Char(':') + file});
        // run() drops the empty element after the final newline, while the split of the working
        // copy above keeps it. Adding it back stops the two versions from differing at the end.
        left << QString();
    }
    // Also reached when the old version equals the working copy, which would leave the comparison
    // without a difference to show.
    if (left.isEmpty() || left == right) {
        left = right;
        for (int i = 40; i < left.size(); i += 97)
            left[i] = QStringLiteral("    // ") + left[i].trimmed();
        left.erase(left.begin() + 120, left.begin() + 126);
        left.insert(200, QStringLiteral("    int legacyCounter = 0;"));
    }
}

void diffDialog()
{
    QStringList left;
    QStringList right;
    twoVersions(left, right);
    // The same dialog is pictured three times: as opened, after a step to the next difference, and
    // after shrinking to 450 by 300, where the layout has the least room.
    DiffDialog dialog(nullptr,
                      QStringLiteral("buildlog.cpp (earlier)"),
                      QStringLiteral("buildlog.cpp (working copy)"),
                      left,
                      right,
                      QStringLiteral("Compare with the earlier version"));
    dialog.resize(1000, 700);
    dialog.show();
    save(&dialog, QStringLiteral("diffdialog"));
    dialog.display()->nextDifference();
    save(&dialog, QStringLiteral("diffdialog-next"));
    dialog.resize(450, 300);
    save(&dialog, QStringLiteral("diffdialog-default-size"));
}

void diffDocument()
{
    QStringList left;
    QStringList right;
    twoVersions(left, right);
    // Declared before the document, so it is destroyed after it: the two files stay on disk for as
    // long as the document exists.
    QTemporaryDir dir;
    const QString leftPath = dir.filePath(QStringLiteral("buildlog-earlier.cpp"));
    const QString rightPath = dir.filePath(QStringLiteral("buildlog.cpp"));
    QFile leftFile(leftPath);
    QFile rightFile(rightPath);
    if (!leftFile.open(QIODevice::WriteOnly) || !rightFile.open(QIODevice::WriteOnly)) {
        ++failures;
        return;
    }
    // join() undoes the split into lines, so the files hold the same text as the lists, final
    // newline included.
    leftFile.write(left.join(QLatin1Char('\n')).toUtf8());
    rightFile.write(right.join(QLatin1Char('\n')).toUtf8());
    // Written data may still sit in QFile's buffer. Closing flushes it, so the document reads
    // complete files.
    leftFile.close();
    rightFile.close();
    DiffDocument document(nullptr, "file-comparison");
    document.resize(1100, 650);
    document.show();
    document.setLeftFileName(leftPath);
    document.setRightFileName(rightPath);
    // Comes after both names are set, since a comparison needs the two sides.
    document.recompare();
    save(&document, QStringLiteral("diffdocument"));
    document.viewAboveAndBelow();
    save(&document, QStringLiteral("diffdocument-above-below"));
}

void lineComparison()
{
    SimpleTextDiffWidget widget(QStringLiteral("Flash image (file)"),
                                QStringLiteral("Flash image (target)"));
    QStringList left;
    QStringList right;
    // Builds 40 rows of a hex dump, 16 bytes each, so the address grows by 16 a row: row 3 starts
    // with 08000030.
    for (int i = 0; i < 40; ++i) {
        QString line = QStringLiteral("%1:").arg(0x08000000 + 16 * i, 8, 16, QLatin1Char('0'));
        QString other = line;
        for (int b = 0; b < 16; ++b) {
            const int value = (i * 37 + b * 11) & 0xff;
            line += QStringLiteral(" %1").arg(value, 2, 16, QLatin1Char('0'));
            // Bytes 6 to 8 differ in rows 3, 10, 17, 24, 31 and 38. XOR with a nonzero number is
            // certain to change the value: row 3, byte 6 is 3 * 37 + 6 * 11 = 177, or b1, and
            // becomes eb on the other side.
            const int changed = (i % 7 == 3 && b > 5 && b < 9) ? value ^ 0x5a : value;
            other += QStringLiteral(" %1").arg(changed, 2, 16, QLatin1Char('0'));
        }
        left << line.toUpper();
        right << other.toUpper();
    }
    widget.append(left, right);
    widget.resize(1000, 500);
    widget.show();
    widget.locateNextDifferentLine();
    save(&widget, QStringLiteral("linecomparison"));
}

// A week of work on the project: its sources, a data sheet and a few web pages, rated, pinned
// and filed in categories, with a feed item's HTML details.
void fillHistory(HistoryManager &store, const QString &projectDir)
{
    // One row of the table below. An importance of 0 stands for an unrated entry, and daysAgo
    // counts back from the moment of the run so that the date groups do not age.
    struct Visit
    {
        QString location;
        const char *title;
        const char *category;
        int importance;
        int daysAgo;
        bool pinned;
    };
    const Visit visits[] = {
            {projectDir + "/src/main.c", "main.c", "Sources", 4, 0, true},
            {projectDir + "/src/uart.c", "uart.c", "Sources", 3, 0, false},
            {projectDir + "/src/uart.h", "uart.h", "Sources", 2, 1, false},
            {projectDir + "/src/startup.s", "startup.s", "Sources", 0, 3, false},
            {"https://www.example.org/datasheets/stm32f4.pdf",
             "STM32F4 reference manual",
             "Data Sheets",
             5,
             2,
             true},
            {"https://gcc.gnu.org/onlinedocs/gcc/ARM-Options.html",
             "ARM Options (GCC)",
             "Web",
             3,
             5,
             false},
            {"https://sourceware.org/binutils/docs/ld/", "LD manual", "Web", 0, 9, false},
    };
    const QDateTime now = QDateTime::currentDateTime();
    for (const Visit &visit : visits) {
        Bookmark b(visit.location, -1, -1, QString::fromUtf8(visit.title));
        b.category = QString::fromUtf8(visit.category);
        b.importance = visit.importance;
        b.pinned = visit.pinned;
        // Better rated entries get more hits: importance 4 gives 13, an unrated entry gets 1.
        b.hits = 1 + visit.importance * 3;
        // Ten minutes per importance point keep visits on the same day apart: main.c with 4 was
        // visited 40 minutes ago, uart.c with 3 half an hour ago.
        b.lastVisited = now.addDays(-visit.daysAgo).addSecs(-600 * visit.importance);
        store.updateEntry(b);
    }
    Bookmark news(QStringLiteral("https://www.example.org/news/toolchain-13"),
                  -1,
                  -1,
                  QStringLiteral("Toolchain 13.2 released"));
    news.category = QStringLiteral("News");
    news.content = QStringLiteral("<p>The <b>13.2</b> toolchain brings faster link times and "
                                  "smaller startup code for Cortex-M parts.</p>");
    news.lastVisited = now.addDays(-1);
    store.updateEntry(news);
}

void historyViews(const QString &projectDir)
{
    // The window, the menu and the dialog all receive a pointer to the store. Being declared
    // first, it is destroyed last.
    HistoryManager store;
    fillHistory(store, projectDir);
    HistoryWindow window(&store, nullptr, "history-window");
    window.setWindowTitle(QStringLiteral("History"));
    window.setGroupColumns({Bookmark::TitleColumn,
                            Bookmark::RatingColumn,
                            Bookmark::PinColumn,
                            Bookmark::LastVisitedColumn});
    // Groups by category first and by last visit within it. In the sort specifications a 0 fills a
    // key that is not used.
    window.setGroupKeys({Bookmark::CategoryColumn, Bookmark::LastVisitedColumn});
    window.setGroupSortSpec({Bookmark::CategoryColumn, Bookmark::TitleColumn, 0});
    window.setFlatSortSpec({Bookmark::LastVisitedColumn, 0, 0});
    window.resize(640, 380);
    window.show();
    window.groupView();
    HistoryListView *list = window.listView();
    list->setColumnWidth(0, 260);
    list->setColumnWidth(1, 100);
    list->setColumnWidth(2, 40);
    save(&window, QStringLiteral("history-grouped"));
    // Does what a click on the first column header would do, and the next picture shows the
    // regrouped list.
    window.headerClicked(0);
    save(&window, QStringLiteral("history-by-date"));
    window.flatView();
    save(&window, QStringLiteral("history-flat"));

    HistoryMenu menu(&store, nullptr, nullptr, "history-menu");
    // The entries must be in the menu before adjustSize(), which computes the size from them.
    menu.populateMenu();
    menu.adjustSize();
    menu.show();
    save(&menu, QStringLiteral("history-menu"));
    // An open popup takes mouse and keyboard input, so it goes away before the dialog is shown.
    menu.hide();

    // Fetches one entry in rating order. first() requires a list that is not empty, which holds
    // because fillHistory() has added entries. shown is a separate value that can be given a
    // channel before the dialog gets it.
    Bookmark shown = store.sortedEntries({Bookmark::RatingColumn, 0, 0}, 1).first();
    shown.channel = QStringLiteral("Blinky");
    BookmarkEditDialog dialog(&store, shown, nullptr, "bookmark-edit-dialog");
    dialog.show();
    save(&dialog, QStringLiteral("bookmark-edit-dialog"));
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication chooses its platform plugin while it is constructed, so the variable has to be
    // set before that. If either variable already has a value, the user's choice stands.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    outputDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("output-gallery");
    // Creates missing parent folders too and succeeds when the folder exists. Without a folder no
    // picture could be written, so this failure ends the run at once.
    if (!QDir().mkpath(outputDir)) {
        QTextStream(stderr) << "cannot make " << outputDir << "\n";
        return 1;
    }
    // The framework gets a fresh, empty settings folder and saving is switched off, so the run
    // does not depend on the user's own settings. Both folders are deleted when main returns.
    QTemporaryDir settings;
    QTemporaryDir project;
    EnvironmentStartup::Options options;
    options.settingsDirectory = settings.path();
    options.savingEnabled = false;
    // A start that fails prints its errors, and the pictures are still attempted.
    if (!EnvironmentStartup::start(options)) {
        for (const QString &error : EnvironmentStartup::errors())
            QTextStream(stderr) << error << "\n";
    }
    // Comes before the two build functions, which compile these files.
    writeProject(project.path());
    buildLog(project.path());
    outputWindow(project.path());
    gitLog();
    console();
    diffDialog();
    diffDocument();
    lineComparison();
    historyViews(project.path());
    terminalEmulator();
    // Each function above keeps its windows as local objects, so they are gone by the time the
    // framework stops.
    EnvironmentStartup::stop();
    return failures == 0 ? 0 : 1;
}

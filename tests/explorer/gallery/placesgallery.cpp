// Shows the open dialogs' places as the started program shows them: the environment is started
// with EnvironmentStartup::start, a project folder with sources, headers and documents is
// written, and the project open dialog and the disk explorer are written as PNGs into the
// folder given as the first argument (default: places-gallery). Runs offscreen unless a display
// is asked for; look at the pictures under a real X server with the system's fonts.

#include "explorer/diskexplorerwindow.h"
#include "explorer/newprojectdialog.h"
#include "explorer/projectopendialog.h"
#include "search/virtuallocation.h"
#include "search/virtualstore.h"
#include "startup/environmentstartup.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/searchbox.h"
#include "widgets/targetselectionwidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Makes the parent folders first, so that names such as linker/flash.ld can be written into an
// empty project folder. A file that cannot be opened is passed over without a message, and the
// picture then lacks its row.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// Goes round twenty times because handling one event can post others, such as a layout that asks
// for a repaint. processEvents does not wait when nothing is pending, so a timer due later may not
// have fired yet.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication is constructed, because the platform plugin is chosen
    // there. Setting either variable keeps the caller's choice.
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString outputDir
            = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("places-gallery");
    QDir().mkpath(outputDir);
    // Holds both the settings and the sample project. Being declared before the dialogs, it is
    // destroyed after them, so the folder is still there while they exist.
    QTemporaryDir home;
    EnvironmentStartup::Options options;
    options.settingsDirectory = home.filePath(QStringLiteral("settings"));
    options.savingEnabled = false;
    EnvironmentStartup::start(options);

    const QString root = home.filePath(QStringLiteral("blinky"));
    const char *const files[] = {"main.c",
                                 "board.c",
                                 "board.h",
                                 "startup_stm32f4.s",
                                 "linker/flash.ld",
                                 "linker/ram.ld",
                                 "docs/README.md",
                                 "docs/schematic.pdf",
                                 "drivers/uart.c",
                                 "drivers/uart.h",
                                 "drivers/gpio.c",
                                 "CMakeLists.txt",
                                 "blinky.qvProject"};
    // Spreads the file sizes without randomness, so each run gives the same ones: main.c has 180
    // bytes, board.c 180 * 37 % 90000 + 500 = 7160, and board.h 7160 * 37 % 90000 + 500 = 85420.
    // No size exceeds 90499, so the product stays within an int.
    int size = 180;
    for (const char *file : files) {
        write(root + QLatin1Char('/') + QLatin1String(file), QByteArray(size, 'x'));
        size = (size * 37) % 90000 + 500;
    }
    bool saved = true;

    ProjectOpenDialog dialog(nullptr, VirtualLocation::RecentFiles);
    dialog.store()->forward(VirtualLocation::fromDirectory(root));
    // Set before the dialog is shown, so the first picture has the search text in place. Clearing
    // it further down gives the second picture of the same folder.
    dialog.searchBox()->lineEdit->setText(QStringLiteral("board"));
    dialog.resize(640, 400);
    dialog.show();
    settle();
    // The save stands on the left of && so that it runs even after an earlier picture failed; with
    // the operands swapped, one failure would skip the remaining pictures.
    saved = dialog.grab().save(outputDir + QStringLiteral("/projectopen.png")) && saved;
    dialog.searchBox()->lineEdit->clear();
    settle();
    saved = dialog.grab().save(outputDir + QStringLiteral("/projectopen-all.png")) && saved;
    dialog.hide();

    // Opens in the drivers folder and then moves up to the project root, so the window has been to
    // two places before it is drawn.
    DiskExplorerWindow explorer(nullptr, root + QLatin1String("/drivers"));
    explorer.goTo(root);
    explorer.resize(760, 420);
    explorer.show();
    settle();
    saved = explorer.grab().save(outputDir + QStringLiteral("/diskexplorer.png")) && saved;

    // Static, so the address stored in a template entry below stays valid until the program ends.
    static const int templateOptions = 1;
    const auto made = [](const char *title,
                         const char *vendor,
                         const char *family,
                         const char *board,
                         int order) {
        ProjectTemplateEntry entry;
        entry.title = QLatin1String(title);
        entry.vendor = QLatin1String(vendor);
        entry.secondaryGroup = QLatin1String(family);
        entry.detailText = QLatin1String(board);
        entry.order = order;
        entry.baseName = QLatin1String(title);
        return entry;
    };
    QList<ProjectTemplateEntry> templates{
            made("An empty executable", "Generic", "Generic", "Any processor", 0),
            made("A C library", "Generic", "Generic", "Any processor", 1),
            made("Blinky", "Nordwind Semiconductor", "Cortex-M4", "NW_EK_4100", 0),
            made("USB CDC device", "Nordwind Semiconductor", "Cortex-M4", "NW_EK_4100", 1),
            made("Bootloader", "Acme Microsystems", "Cortex-M0", "ACM_EK_12", 0)};
    // Index 3 is the "USB CDC device" entry. It is the one entry given options, so reordering the
    // list above means changing this index.
    templates[3].options = &templateOptions;
    NewProjectDialog newProject(nullptr, templates);
    newProject.resize(720, 560);
    newProject.show();
    settle();
    // Steps from the first top-level row to the first row under it, so the list must already be
    // filled with at least one such row.
    newProject.templateList()->setCurrentItem(
            newProject.templateList()->firstChild()->firstChild());
    settle();
    saved = newProject.grab().save(outputDir + QStringLiteral("/newproject.png")) && saved;
    newProject.hide();

    QStringList deviceNames;
    QStringList deviceFamilies;
    for (const char *family : {"Acme AC1", "Nordwind NWF4", "Nordwind NWF9"}) {
        for (int i = 1; i <= 6; ++i) {
            // section() drops the first word, so "Nordwind NWF4" gives "NWF4". The digit i * 7 %
            // 10 runs 7, 4, 1, 8, 5, 2, which keeps the names distinct but unsorted, and odd i
            // take "CE": i = 3 makes NWF41CE.
            deviceNames << QStringLiteral("%1%2%3")
                                   .arg(QString::fromLatin1(family).section(QLatin1Char(0x20), 1))
                                   .arg(i * 7 % 10)
                                   .arg(QLatin1String(i % 2 ? "CE" : "VG"));
            // Appended in step with the names, so that entry n here is the family of device n.
            deviceFamilies << QLatin1String(family);
        }
    }
    TargetSelectionWidget picker(true, false, false, false, deviceNames, deviceFamilies);
    picker.setMaxVisibleRows(14);
    // Begins one of the generated names, NWF41CE. The later search for "nwf9" is in lower case
    // although the names are in upper case, and "xyz" occurs in none of them.
    picker.refreshMatches(QStringLiteral("NWF41"));
    picker.resize(320, 360);
    picker.show();
    settle();
    saved = picker.grab().save(outputDir + QStringLiteral("/targetselection.png")) && saved;
    picker.searchEdit()->setText(QStringLiteral("nwf9"));
    settle();
    saved = picker.grab().save(outputDir + QStringLiteral("/targetselection-search.png")) && saved;
    picker.searchEdit()->setText(QStringLiteral("xyz"));
    settle();
    saved = picker.grab().save(outputDir + QStringLiteral("/targetselection-nomatch.png")) && saved;

    EnvironmentStartup::stop();
    // The exit code is 1 as soon as one picture could not be saved, so a script can tell without
    // looking at the folder.
    return saved ? 0 : 1;
}

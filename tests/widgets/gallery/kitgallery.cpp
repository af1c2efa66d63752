// Shows each widget of the kit with realistic content and writes one PNG per widget into
// the folder given as the first argument (default: kit-gallery), so that the whole kit can be
// looked over in a minute. Runs offscreen unless a display is asked for.

#include "badgeditem.h"

#include "compat/q3boxlayout.h"
#include "compat/q3popupmenu.h"
#include "widgets/ambrelcheckmessagebox.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/ambrelprogressbar.h"
#include "widgets/ambrelprogressdialog.h"
#include "widgets/ambrelwizard.h"
#include "widgets/colorgrid.h"
#include "widgets/colortoolbutton.h"
#include "widgets/dateselector.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"
#include "widgets/embeddedimages.h"
#include "widgets/fontdialog.h"
#include "widgets/imagecatalogue.h"
#include "widgets/searchbox.h"
#include "widgets/shortcuthints.h"
#include "widgets/staticcolortoolbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The folder that receives the pictures, without a trailing slash. main() sets it and makes the
// folder before it calls the functions below, which append "/name.png" to it.
QString outputDir;
// Pictures that could not be written. A failed one does not stop the run: the rest are still made,
// and main() turns a count above zero into exit status 1.
int failures = 0;

// Handling one event often posts another (showing a widget leads to layout, then to painting), so
// one pass may leave a widget half laid out. The number of passes is fixed, so a widget that keeps
// posting events cannot hold the program here.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Expects a widget that its caller has already shown or popped up. The events are let through
// first, so that layout and size are final when grab() renders the widget. grab() draws the widget
// and its children into a pixmap rather than copying the screen, so it also works offscreen.
void save(QWidget *widget, const QString &name)
{
    settle();
    const QString path = outputDir + QLatin1Char('/') + name + QStringLiteral(".png");
    // The format follows from the ".png" suffix. save() also returns false for a null pixmap, so a
    // widget without any size is counted as a failure just as a folder that cannot be written to.
    if (!widget->grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        ++failures;
    }
}

// Grabs the modal dialog that the call opens, then closes it with Escape.
void saveModal(const QString &name, const std::function<void()> &open)
{
    // The timer has to be armed before open() is called: open() blocks in the dialog's own event
    // loop, and it is that loop that fires the timer. Closing the dialog there ends the loop and
    // lets open() return. The name is copied into the lambda.
    QTimer::singleShot(200, [name] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            save(dialog, name);
            dialog->close();
        }
    });
    open();
}

// Two buttons with a colour and one without, in a tool bar as they are used, then the colour menu
// of the first button as a picture of its own.
void colorPicker()
{
    QToolBar bar;
    bar.setIconSize(QSize(16, 16));
    auto *text = new ColorToolButton(&bar);
    // The picture functions return a pointer to a pixmap, and they may be called only once the
    // application object exists. QIcon keeps its own implicitly shared copy.
    text->setIcon(QIcon(*fontPixmap()));
    text->setColor(QColor(200, 30, 30));
    bar.addWidget(text);
    auto *fill = new ColorToolButton(&bar);
    fill->setIcon(QIcon(*tableHeaderPixmap()));
    fill->setColor(QColor(250, 220, 60));
    bar.addWidget(fill);
    // No colour is set here on purpose of comparison: the picture shows the button as it is
    // constructed beside two that were given a colour.
    auto *automatic = new ColorToolButton(&bar);
    automatic->setIcon(QIcon(*paragraphPixmap()));
    bar.addWidget(automatic);
    bar.show();
    save(&bar, QStringLiteral("colortoolbutton"));

    // The menu is opened directly here and not by a click on the button, so the button's step
    // before showing is called by hand first.
    text->menuAboutToShow();
    // popup() returns at once, unlike exec(), so the menu can be grabbed by save() without the
    // timer that saveModal() needs.
    text->colorMenu()->popup(QPoint(40, 40));
    settle();
    save(text->colorMenu(), QStringLiteral("colormenu"));
    text->colorMenu()->close();
}

// The same long message goes into both boxes, so that their wrapping can be compared. The first
// box opens modally and blocks, hence saveModal(); the second is an object shown with show(),
// which returns, so save() can grab it directly.
void messageBoxes()
{
    const QString message = QStringLiteral(
            "The project \"Motor control\" was saved by a newer version of the workbench. "
            "Opening it here may drop the settings this version does not know about, such as "
            "the trace buffer size and the flash loader options of the second target. Do you "
            "want to open a copy of the project instead, so that the original stays as it is?");
    // Capturing the message by reference is enough, because saveModal() calls the lambda before it
    // returns and keeps no copy of it.
    saveModal(QStringLiteral("messagebox"), [&message] {
        AmbrelMessageBox::popup(AmbrelMessageBox::Question,
                                nullptr,
                                QStringLiteral("Open Project"),
                                QStringLiteral("Newer project file"),
                                message,
                                AmbrelDialog::Yes,
                                AmbrelDialog::No,
                                AmbrelDialog::Cancel);
    });
    AmbrelCheckMessageBox check(nullptr,
                                QStringLiteral("Overwrite Files"),
                                message,
                                *warningShieldPixmap(),
                                AmbrelCheckMessageBox::Yes | AmbrelCheckMessageBox::YesAll
                                        | AmbrelCheckMessageBox::No | AmbrelCheckMessageBox::Cancel,
                                AmbrelCheckMessageBox::No);
    check.show();
    save(&check, QStringLiteral("checkmessagebox"));
}

// The font is chosen before the dialog is shown, so the first painted state already has it. Where
// the family is not installed Qt falls back to another one, so this picture can differ between
// machines.
void fontDialog()
{
    FontDialog dialog(false, nullptr, "gallery-font", false);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(11);
    dialog.setSelectedFont(font);
    dialog.show();
    save(&dialog, QStringLiteral("fontdialog"));
}

// One entry of the picture table. It holds the function and not the pixmap because the table is a
// global: a QPixmap must not be made before main() has constructed the QApplication. The name is
// the label under the picture and is read as Latin-1.
struct NamedPicture
{
    const char *name;
    QPixmap *(*picture)();
};

// The same for icons. An icon has no single size, so imageCatalogue() asks each one for several.
struct NamedIcon
{
    const char *name;
    QIcon *(*icon)();
};

// The order here is the order on the sheet, row by row from the left. The table is kept by hand: a
// picture missing here is missing from the sheet. An entry wider or higher than 40 pixels may
// stand here, but imageCatalogue() leaves it out.
const NamedPicture catalogue[] = {
        {"error", errorPixmap},
        {"warning", warningPixmap},
        {"info", infoPixmap},
        {"goCircle", goCirclePixmap},
        {"message", messagePixmap},
        {"exclamation", exclamationPixmap},
        {"highImportance", highImportancePixmap},
        {"lowImportance", lowImportancePixmap},
        {"stop", stopPixmap},
        {"redCross", redCrossPixmap},
        {"crossedOut", crossedOutPixmap},
        {"cancelCircle", cancelCirclePixmap},
        {"acceptCircle", acceptCirclePixmap},
        {"greenTick", greenTickPixmap},
        {"breakpoint", breakpointPixmap},
        {"disabledBreakpoint", disabledBreakpointPixmap},
        {"unresolvedBreakpoint", unresolvedBreakpointPixmap},
        {"greenCircle", greenCirclePixmap},
        {"greenRing", greenRingPixmap},
        {"greenQuestionCircle", greenQuestionCirclePixmap},
        {"marginArrow", marginArrowPixmap},
        {"executionArrow", executionArrowPixmap},
        {"gotoDocument", gotoDocumentPixmap},
        {"documentError", documentErrorPixmap},
        {"hand", handPixmap},
        {"collapsedArrow", collapsedArrowPixmap},
        {"expandedArrow", expandedArrowPixmap},
        {"blueTriangle", blueTrianglePixmap},
        {"blueSquare", blueSquarePixmap},
        {"greenDot", greenDotPixmap},
        {"greyDot", greyDotPixmap},
        {"blueDot", blueDotPixmap},
        {"blackDot", blackDotPixmap},
        {"faint", faintPixmap},
        {"pinGreen", pinGreenPixmap},
        {"pinGrey", pinGreyPixmap},
        {"favoriteStar", favoriteStarPixmap},
        {"rating0", rating0Pixmap},
        {"rating1", rating1Pixmap},
        {"rating2", rating2Pixmap},
        {"rating3", rating3Pixmap},
        {"rating4", rating4Pixmap},
        {"rating5", rating5Pixmap},
        {"calendar", calendarPixmap},
        {"switchOn", switchOnPixmap},
        {"switchOff", switchOffPixmap},
        {"switchAmber", switchAmberPixmap},
        {"greenSquare", greenSquarePixmap},
        {"redSquare", redSquarePixmap},
        {"greySquare", greySquarePixmap},
        {"yellowSquare", yellowSquarePixmap},
        {"chip", chipPixmap},
        {"minus", minusPixmap},
        {"plus", plusPixmap},
        {"back", backPixmap},
        {"backDisabled", backDisabledPixmap},
        {"forward", forwardPixmap},
        {"forwardDisabled", forwardDisabledPixmap},
        {"backLargeActive", backLargeActivePixmap},
        {"backLarge", backLargePixmap},
        {"backDisabledLarge", backDisabledLargePixmap},
        {"forwardLargeActive", forwardLargeActivePixmap},
        {"forwardLarge", forwardLargePixmap},
        {"forwardDisabledLarge", forwardDisabledLargePixmap},
        {"start", startPixmap},
        {"target", targetPixmap},
        {"matchCase", matchCasePixmap},
        {"wholeWord", wholeWordPixmap},
        {"regularExpression", regularExpressionPixmap},
        {"diff", diffPixmap},
        {"clipboard", clipboardPixmap},
        {"fullScreen", fullScreenPixmap},
        {"editProperties", editPropertiesPixmap},
        {"greenDownArrow", greenDownArrowPixmap},
        {"revertCircle", revertCirclePixmap},
        {"binoculars", binocularsPixmap},
        {"cFile", cFilePixmap},
        {"cppFile", cppFilePixmap},
        {"headerFile", headerFilePixmap},
        {"asmFile", asmFilePixmap},
        {"includeFile", includeFilePixmap},
        {"newFile", newFilePixmap},
        {"binaryFile", binaryFilePixmap},
        {"document", documentPixmap},
        {"blankDocument", blankDocumentPixmap},
        {"textDocument", textDocumentPixmap},
        {"folderClosed", folderClosedPixmap},
        {"folderOpen", folderOpenPixmap},
        {"folderUp", folderUpPixmap},
        {"fixedDrive", fixedDrivePixmap},
        {"networkDrive", networkDrivePixmap},
        {"opticalDrive", opticalDrivePixmap},
        {"removableDrive", removableDrivePixmap},
        {"computer", computerPixmap},
        {"home", homePixmap},
        {"hierarchy", hierarchyPixmap},
        {"windowDocument", windowDocumentPixmap},
        {"window", windowPixmap},
        {"windowGear", windowGearPixmap},
        {"windowGreen", windowGreenPixmap},
        {"folderArrow", folderArrowPixmap},
        {"folderClosedItems", folderClosedItemsPixmap},
        {"folderOpenItems", folderOpenItemsPixmap},
        {"folderGreen", folderGreenPixmap},
        {"folderItems", folderItemsPixmap},
        {"propertyList", propertyListPixmap},
        {"cmake", cmakePixmap},
        {"projectFile", projectFilePixmap},
        {"windowGrid", windowGridPixmap},
        {"configuration", configurationPixmap},
        {"configurationGreen", configurationGreenPixmap},
        {"overlayRed", overlayRedPixmap},
        {"overlayPurple", overlayPurplePixmap},
        {"overlayLock", overlayLockPixmap},
        {"completion", completionPixmap},
        {"symbolMethod", symbolMethodPixmap},
        {"symbolField", symbolFieldPixmap},
        {"symbolPrivateMethod", symbolPrivateMethodPixmap},
        {"symbolPrivateField", symbolPrivateFieldPixmap},
        {"symbolProtectedMethod", symbolProtectedMethodPixmap},
        {"symbolProtectedField", symbolProtectedFieldPixmap},
        {"symbolKeyPair", symbolKeyPairPixmap},
        {"symbolBraces", symbolBracesPixmap},
        {"symbolLines", symbolLinesPixmap},
        {"symbolGreySquare", symbolGreySquarePixmap},
        {"symbolYellowSquare", symbolYellowSquarePixmap},
        {"symbolBlueSquare", symbolBlueSquarePixmap},
        {"symbolBlueSquareSmall", symbolBlueSquareSmallPixmap},
        {"symbolRed", symbolRedPixmap},
        {"symbolMagenta", symbolMagentaPixmap},
        {"symbolGreen", symbolGreenPixmap},
        {"symbolCyan", symbolCyanPixmap},
        {"symbolPrivateRed", symbolPrivateRedPixmap},
        {"symbolPrivateMagenta", symbolPrivateMagentaPixmap},
        {"symbolPrivateGreen", symbolPrivateGreenPixmap},
        {"symbolPrivateCyan", symbolPrivateCyanPixmap},
        {"plainVariable", plainVariablePixmap},
        {"arrayVariable", arrayVariablePixmap},
        {"charVariable", charVariablePixmap},
        {"stringVariable", stringVariablePixmap},
        {"tag", tagPixmap},
        {"braces", bracesPixmap},
        {"textLines", textLinesPixmap},
        {"bold", boldPixmap},
        {"italic", italicPixmap},
        {"underline", underlinePixmap},
        {"font", fontPixmap},
        {"paragraph", paragraphPixmap},
        {"bulletList", bulletListPixmap},
        {"numberedList", numberedListPixmap},
        {"table", tablePixmap},
        {"tableHeader", tableHeaderPixmap},
        {"tableRow", tableRowPixmap},
        {"image", imagePixmap},
        {"link", linkPixmap},
        {"bookClosed", bookClosedPixmap},
        {"bookOpen", bookOpenPixmap},
        {"webPage", webPagePixmap},
        {"helpPage", helpPagePixmap},
        {"pdf", pdfPixmap},
        {"packageLink", packageLinkPixmap},
        {"help", helpPixmap},
        {"package", packagePixmap},
        {"packageUpdate", packageUpdatePixmap},
        {"rss", rssPixmap},
        {"tip", tipPixmap},
        {"monitor", monitorPixmap},
        {"person", personPixmap},
        {"user", userPixmap},
        {"vcsUpToDate", vcsUpToDatePixmap},
        {"vcsModified", vcsModifiedPixmap},
        {"vcsAdded", vcsAddedPixmap},
        {"vcsMissing", vcsMissingPixmap},
        {"vcsConflict", vcsConflictPixmap},
        {"vcsRemoved", vcsRemovedPixmap},
        {"vcsPending", vcsPendingPixmap},
        {"vcsServer", vcsServerPixmap},
        {"vcsIncoming", vcsIncomingPixmap},
        {"vcsRevert", vcsRevertPixmap},
        {"vcsWait", vcsWaitPixmap},
        {"vcsRepository", vcsRepositoryPixmap},
        {"taskDone", taskDonePixmap},
        {"taskFailed", taskFailedPixmap},
        {"taskNote4", taskNote4Pixmap},
        {"taskNote1", taskNote1Pixmap},
        {"taskNote2", taskNote2Pixmap},
        {"taskNote3", taskNote3Pixmap},
        {"aboutLogo", aboutLogoPixmap},
        {"device", devicePixmap},
};

// Each icon takes three cells, after the pictures above, with its size added to the label:
// "close16", "close22", "close32". The 11 icons thus fill 33 cells.
const NamedIcon catalogueIcons[] = {
        {"close", closeIcon},
        {"nextDifference", nextDifferenceIcon},
        {"previousDifference", previousDifferenceIcon},
        {"rightArrow", rightArrowIcon},
        {"returnArrow", returnArrowIcon},
        {"save", saveIcon},
        {"decimal", decimalIcon},
        {"hexadecimal", hexadecimalIcon},
        {"binary", binaryIcon},
        {"octal", octalIcon},
        {"signedDecimal", signedDecimalIcon},
};

// Paints a contact sheet straight into a pixmap, with no widget involved. The pictures are
// collected first, because the height of the sheet depends on how many of them pass the size
// limit.
void imageCatalogue()
{
    // A cell holds the picture at its own size from x+4, the scaled one from x+44 and the label in
    // the lowest 12 pixels (30 to 42). Eight cells of 150 make the sheet 1200 pixels wide. These
    // offsets depend on each other, so change them together.
    constexpr int cellWidth = 150;
    constexpr int cellHeight = 42;
    constexpr int columns = 8;
    std::vector<std::pair<QString, QPixmap>> shown;
    for (const NamedPicture &entry : catalogue) {
        const QPixmap picture = *entry.picture();
        // A picture 40 pixels wide drawn at x+4 ends at x+44, just where the scaled one begins; a
        // wider one would be painted over.
        if (picture.width() <= 40 && picture.height() <= 40)
            shown.emplace_back(QString::fromLatin1(entry.name), picture);
    }
    for (const NamedIcon &entry : catalogueIcons) {
        for (int size : {16, 22, 32})
            shown.emplace_back(QString::fromLatin1(entry.name) + QString::number(size),
                               entry.icon()->pixmap(size));
    }
    // Rounds up, so that a last row that is only partly filled still gets its height: 32 pictures
    // give 39 / 8 = 4 rows, 33 give 40 / 8 = 5.
    const int rows = int(shown.size() + columns - 1) / columns;
    QPixmap sheet(columns * cellWidth, rows * cellHeight);
    // A new pixmap has undefined contents, so it is filled before anything is drawn on it.
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    QFont font = QApplication::font();
    // Set in pixels and not in points, so that the label fits its 12 pixel strip whatever the
    // screen's resolution.
    font.setPixelSize(10);
    p.setFont(font);
    for (size_t i = 0; i < shown.size(); ++i) {
        // Column from the remainder, row from the quotient: picture 10 is in column 2 of row 1, at
        // x = 300, y = 42.
        const int x = int(i % columns) * cellWidth;
        const int y = int(i / columns) * cellHeight;
        const QPixmap &picture = shown[i].second;
        p.drawPixmap(x + 4, y + 4, picture);
        // Beside it enlarged, keeping its proportions, to see the detail.
        const qreal zoom = std::min({2.0, 100.0 / picture.width(), 28.0 / picture.height()});
        // The zoom is at most 2 and keeps the result within 100 by 28 pixels, so it ends at y+30,
        // above the label. A 16x16 picture gets min(2, 6.25, 1.75) = 1.75 and becomes 28x28; a
        // 32x32 one gets 0.875 and is made smaller, also to 28x28; a 40x10 one gets the full 2.
        p.drawPixmap(QRectF(x + 44, y + 2, picture.width() * zoom, picture.height() * zoom),
                     picture,
                     QRectF(picture.rect()));
        // Without a flag to the contrary drawText() clips to its rectangle, so a long name is cut
        // off rather than running into the next cell.
        p.drawText(QRect(x + 2, y + 30, cellWidth - 4, 12), Qt::AlignLeft, shown[i].first);
    }
    // Painting has to be finished before the sheet is saved; otherwise the painter would stay
    // active on the pixmap until the function returns.
    p.end();
    const QString path = outputDir + QStringLiteral("/imagecatalogue.png");
    if (!sheet.save(path))
        ++failures;
}

// A fixed date rather than today's keeps the picture comparable from one run to the next.
void dateSelector()
{
    DateSelector selector(nullptr, QDate(2026, 12, 14));
    selector.resize(selector.sizeHint());
    selector.show();
    selector.setFocus();
    save(&selector, QStringLiteral("dateselector"));
}

// No work runs behind the dialog. The value is set once, before it is shown, so the picture does
// not depend on timing.
void progressDialog()
{
    AmbrelProgressDialog dialog(QStringLiteral("Downloading the device pack list..."));
    dialog.setValue(45);
    dialog.show();
    save(&dialog, QStringLiteral("progressdialog"));
}

// One wizard gives two pictures: the first page as it opens, and the second page after next(). The
// fields hold sample text only; no project is created.
void wizard()
{
    AmbrelWizard wizard(nullptr, "gallery-wizard", false);
    auto *first = new QWidget;
    // A layout constructed on a page makes the widgets added to it children of that page, which is
    // why the fields and check boxes are created without a parent.
    auto *form = new QFormLayout(first);
    form->addRow(QStringLiteral("&Name:"), new QLineEdit(QStringLiteral("Blinky")));
    form->addRow(QStringLiteral("&Location:"), new QLineEdit(QStringLiteral("/home/ana/work")));
    wizard.addPage(first, QStringLiteral("Name the project"));
    auto *second = new QWidget;
    auto *column = new QVBoxLayout(second);
    column->addWidget(new QCheckBox(QStringLiteral("Create a &main file")));
    column->addWidget(new QCheckBox(QStringLiteral("Add the &startup code")));
    column->addStretch();
    wizard.addPage(second, QStringLiteral("Choose the files"));
    // Set for the second page, and before the wizard is shown, so that the picture of the last
    // page has Finish available.
    wizard.setFinishEnabled(second, true);
    wizard.resize(520, 360);
    wizard.show();
    save(&wizard, QStringLiteral("wizard-first"));
    wizard.next();
    save(&wizard, QStringLiteral("wizard-last"));
}

// Builds a small tree whose rows each show a different look (badges, a name too long for its
// column, a disabled row, a second picture, a closed branch), then a second view with no rows for
// the text that an empty list displays.
void listView()
{
    AmbrelListView view;
    view.addColumn(QStringLiteral("Name"), 240);
    view.addColumn(QStringLiteral("Size"), 80);
    view.setAllColumnsShowFocus(true);
    view.setRootIsDecorated(false);
    // Column -1 means no sorting, so the rows stay in the order in which they are inserted below.
    view.setSorting(-1);
    // The second constructor argument is the sibling that the new row follows; nullptr is passed
    // for the first row under a parent.
    auto *title = new BadgedItem(&view, nullptr);
    title->setText(0, QStringLiteral("Workspace"));
    title->badge = QStringLiteral("3 projects");
    title->setOpen(true);
    auto *group = new BadgedItem(title, nullptr);
    group->setText(0, QStringLiteral("Source files"));
    group->badge = QStringLiteral("12");
    group->setOpen(true);
    BadgedItem *last = nullptr;
    // Sample rows, one case each: an ordinary file, a name longer than the 240 pixel column, a
    // disabled row, and a row with an auxiliary picture. The picture is a function here too,
    // called while the row is filled.
    const struct
    {
        const char *name;
        const char *size;
        QPixmap *(*picture)();
        bool disabled;
        bool aux;
    } rows[] = {
            {"main.c", "4 KB", cFilePixmap, false, false},
            {"startup_stm32f407xx_with_a_very_long_name_that_does_not_fit.s",
             "12 KB",
             asmFilePixmap,
             false,
             false},
            {"board.h", "1 KB", headerFilePixmap, true, false},
            {"motor.cpp", "9 KB", cppFilePixmap, false, true},
    };
    for (const auto &row : rows) {
        // Each row is placed after the one before it, which keeps the order of the table. For the
        // first, last is still nullptr.
        last = new BadgedItem(group, last);
        last->setText(0, QString::fromLatin1(row.name));
        last->setText(1, QString::fromLatin1(row.size));
        last->setPixmap(0, *row.picture());
        last->checkable = true;
        last->setEnabled(!row.disabled);
        if (row.aux)
            last->setAuxiliaryPixmap(*vcsModifiedPixmap());
    }
    // Follows "Source files" under the same parent and is never opened, so the picture also has a
    // closed branch.
    auto *closed = new BadgedItem(title, group);
    closed->setText(0, QStringLiteral("Output"));
    // This row is never seen and needs no text: it is there so that "Output" has something to
    // open.
    new BadgedItem(closed, nullptr);
    view.resize(360, 200);
    view.show();
    save(&view, QStringLiteral("listview"));

    // No rows are added to this view, as the text is meant for an empty list.
    AmbrelListView empty;
    empty.addColumn(QStringLiteral("Name"), 300);
    empty.setEmptyText(QStringLiteral("Reading the device list..."), 0, 0.4f);
    empty.resize(340, 120);
    empty.show();
    save(&empty, QStringLiteral("listview-progress"));
}

// No search runs: the text and the "3 of 12" status are set by hand to show a search in progress.
// The width is fixed, while the height is the box's own hint.
void searchBox()
{
    SearchBox box(nullptr, "gallery-search", SearchBox::ClearButton);
    box.lineEdit->setText(QStringLiteral("motor"));
    box.lineEdit->setStatus(QStringLiteral("3 of 12"));
    box.resize(260, box.sizeHint().height());
    box.show();
    save(&box, QStringLiteral("searchbox"));
}

// One panel stays as constructed and the other is revealed, so both states appear in one picture.
// The stretch after them takes up the spare height, which keeps the panels together at the top.
void disclosure()
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *concealed = new DisclosurePanel(QStringLiteral("&Advanced options"), &window);
    concealed->contentLayout->addWidget(new QCheckBox(QStringLiteral("Verify after download")));
    auto *revealed = new DisclosurePanel(QStringLiteral("&Debugger"), &window);
    revealed->contentLayout->addWidget(new QCheckBox(QStringLiteral("Stop at main")));
    revealed->reveal();
    column->addWidget(concealed);
    column->addWidget(revealed);
    column->addStretch();
    window.resize(300, 160);
    window.show();
    save(&window, QStringLiteral("disclosure"));
}

// A heading with its chevron at the left, as the property editors' "Macros:" list uses it,
// once concealed and once revealed.
void disclosureAtTheLeft()
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    for (bool revealed : {false, true}) {
        auto *heading = new DisclosureWidget(&window, false);
        heading->initialise(1.0);
        heading->setText(QStringLiteral("Macros:"));
        heading->setRevealTooltip(QStringLiteral("Show Macros"));
        heading->setConcealTooltip(QStringLiteral("Hide Macros"));
        heading->buttonAlwaysShown = true;
        // Shown explicitly, so that the chevron is in the picture without any input from a user.
        heading->toggleButton()->show();
        // The $(...) texts are plain sample text and nothing expands them; the line break gives
        // the label two lines.
        auto *list = new QLabel(QStringLiteral("$(BoardName)=nucleo-f407\n$(ToolRoot)=/opt/arm"),
                                &window);
        column->addWidget(heading);
        column->addWidget(list);
        // The list is added twice for two reasons: to the column for its place in the window, and
        // to the heading, which conceals and reveals it. The state is set last, when the heading
        // already has its list.
        heading->addWidget(list);
        heading->setConcealed(!revealed);
    }
    column->addStretch();
    window.resize(300, 140);
    window.show();
    save(&window, QStringLiteral("disclosure-left"));
}

// The pictures whose looks the catalogue sets apart, side by side and enlarged four times.
void pictureCloseUps()
{
    // Neighbours in this list end up side by side on the sheet, so keep pictures that could be
    // mistaken for one another next to each other. The 18 entries fill three rows of six.
    const std::vector<std::pair<const char *, QPixmap *(*)()>> pictures = {
            {"error", errorPixmap},
            {"stop", stopPixmap},
            {"redCross", redCrossPixmap},
            {"crossedOut", crossedOutPixmap},
            {"blueSquare", blueSquarePixmap},
            {"blueDot", blueDotPixmap},
            {"greenDot", greenDotPixmap},
            {"greyDot", greyDotPixmap},
            {"symbolMethod", symbolMethodPixmap},
            {"symbolMagenta", symbolMagentaPixmap},
            {"symbolField", symbolFieldPixmap},
            {"symbolCyan", symbolCyanPixmap},
            {"greenSquare", greenSquarePixmap},
            {"redSquare", redSquarePixmap},
            {"greySquare", greySquarePixmap},
            {"yellowSquare", yellowSquarePixmap},
            {"binaryFile", binaryFilePixmap},
            {"document", documentPixmap},
    };
    constexpr int cell = 100;
    constexpr int columns = 6;
    const int rows = int(pictures.size() + columns - 1) / columns;
    // The cells are 100 wide but only 84 high, which makes the sheet 600 by 252 pixels. The y step
    // in the loop uses the same cell - 16, and the two have to agree.
    QPixmap sheet(columns * cell, rows * (cell - 16));
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    QFont font = QApplication::font();
    font.setPixelSize(11);
    p.setFont(font);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int x = int(i % columns) * cell;
        const int y = int(i / columns) * (cell - 16);
        const QPixmap &picture = *pictures[i].second();
        p.drawPixmap(x + 4, y + 4, picture);
        // A 16x16 picture becomes 64x64 and ends at y+68, exactly where the label begins. There is
        // no size check here, so an entry higher than 16 pixels would reach into its label. The
        // whole factor turns each pixel into an even 4x4 block.
        p.drawPixmap(QRect(x + 26, y + 4, picture.width() * 4, picture.height() * 4), picture);
        p.drawText(QRect(x + 2, y + 68, cell - 4, 14), Qt::AlignLeft, pictures[i].first);
    }
    p.end();
    if (!sheet.save(outputDir + QStringLiteral("/picture-closeups.png")))
        ++failures;
    // The logo gets a file of its own at its own size, whether or not it is small enough for the
    // catalogue sheet.
    if (!aboutLogoPixmap()->save(outputDir + QStringLiteral("/aboutlogo.png")))
        ++failures;
}

// The rows cover the ways a shortcut can be given: after a tab, after the hint separator, not at
// all, and both ways in one text.
void popupMenu()
{
    AmbrelPopupMenu menu;
    addMenuTitle(nullptr, &menu, QStringLiteral("Project"));
    menu.insertItem(QStringLiteral("Open File...\tCtrl+O"));
    menu.insertItem(QStringLiteral("Build Target") + ShortcutHints::separator
                    + QStringLiteral("F7"));
    menu.insertItem(QStringLiteral("Rebuild all target files"));
    menu.insertItem(QStringLiteral("Options for Target") + ShortcutHints::separator
                    + QStringLiteral("Alt+F7") + QStringLiteral("\tAlt+F7"));
    menu.popup(QPoint(40, 40));
    save(&menu, QStringLiteral("popupmenu"));
    menu.close();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin when it is constructed.
    // An empty variable counts as unset, and only these two are looked at, so a session that sets
    // just WAYLAND_DISPLAY also runs offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Read after the QApplication is constructed, because that removes the options Qt itself
    // understands (such as -platform) from argc and argv; what is left at argv[1] is the folder. A
    // relative path is taken from the working directory.
    outputDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kit-gallery");
    // mkpath() also makes missing parent folders and succeeds when the folder already exists, so a
    // second run writes its pictures over those of the first.
    if (!QDir().mkpath(outputDir)) {
        QTextStream(stderr) << "cannot make " << outputDir << "\n";
        return 1;
    }
    // The steps share only outputDir and failures, so a new one can be added anywhere in this
    // list. app.exec() is never called: events are handled in settle() and in the loop of a modal
    // dialog.
    colorPicker();
    messageBoxes();
    fontDialog();
    imageCatalogue();
    dateSelector();
    progressDialog();
    wizard();
    listView();
    searchBox();
    disclosure();
    disclosureAtTheLeft();
    pictureCloseUps();
    popupMenu();
    // Returns 1 rather than the count, because an exit status keeps only its low eight bits and
    // 256 failures would read as success.
    return failures == 0 ? 0 : 1;
}

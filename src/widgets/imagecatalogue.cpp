/*
 * Gives access to the pictures and icons through plain functions, each holding its result in a
 * function-local static slot, so a picture is built when first asked for and the same pointer is
 * handed out afterwards. Most accessors are stamped out by the macros, which pass the slot and the
 * embedded bytes to EmbeddedImages. Two are written by hand: one paints the product name onto a
 * decoded banner, the other draws a question mark with no embedded data at all. At the end, a
 * lookup by file suffix picks among these accessors. Pixmaps need a running GUI application, so no
 * accessor may be called before that exists, for instance from a static initialiser.
 */
#include "widgets/imagecatalogue.h"

#include "foundation/productinfo.h"
#include "widgets/icons/pictureaccessors.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace {

// The about banner carries the product's name at its upper left, its first word in the
// vendor's blue and the rest in orange, as large as fits beside the chip.
void paintProductName(QPixmap *banner)
{
    // The caller passes its slot on without testing it, so a picture that could not be decoded
    // arrives here as a null pointer or a null pixmap. Painting on either is impossible, and the
    // banner is then left as it is.
    if (!banner || banner->isNull())
        return;
    // The name is decoded as UTF-8, so letters outside ASCII are measured and drawn as single
    // characters and not as bytes.
    const QString name = QString::fromUtf8(productShortName());
    // Only the first blank splits the name; later ones stay in the second part. With no blank,
    // indexOf gives -1, the whole name becomes the first part and the rest is empty.
    const int blank = name.indexOf(QLatin1Char(' '));
    // The blank stays at the end of the first part. For "Foo Bar" the blank is at 3, so the parts
    // are "Foo " and "Bar". The advance of the first part then already includes the gap, and the
    // second part needs no spacing of its own.
    const QString first = blank < 0 ? name : name.left(blank + 1);
    const QString rest = blank < 0 ? QString() : name.mid(blank + 1);
    // Both are in pixels of the banner: text starting at 30 with 290 of room ends at 320 at the
    // latest, provided the name fits at one of the sizes tried below.
    constexpr int left = 30;
    constexpr int room = 290; // up to the chip
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Sizes are tried from 34 downwards, so the first that fits is the largest. Say the name is
    // 320 wide at 34 and scales evenly: 31 gives about 292, still too wide, and 30 gives about
    // 282, which is taken. Pixel sizes, unlike point sizes, keep the text in proportion to the
    // banner whatever the screen's resolution.
    int pixels = 34;
    for (; pixels > 10; --pixels) {
        font.setPixelSize(pixels);
        // The whole name is measured, not its two parts, since both share one line. If no size
        // fits, the loop ends with the font still set to 11, the last size tried, and the name
        // runs past the room.
        if (QFontMetrics(font).horizontalAdvance(name) <= room)
            break;
    }
    // Paints straight into the caller's pixmap. The painter finishes when it goes out of scope, so
    // the banner is complete by the time this function returns.
    QPainter painter(banner);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The painter takes its own copy of the font, so this has to come after the loop has settled
    // the size.
    painter.setFont(font);
    // Measured anew from the final font, because the metrics made in the loop were temporaries
    // tied to the size being tried.
    const QFontMetrics metrics(font);
    // drawText takes the y of the baseline, not of the top edge. Adding the ascent puts the top of
    // the line at 28 whichever size was chosen.
    const int baseline = 28 + metrics.ascent();
    painter.setPen(QColor(31, 58, 110));
    painter.drawText(left, baseline, first);
    // The pen colours whatever is drawn after it, so the change has to fall between the two
    // drawText calls.
    painter.setPen(QColor(214, 104, 20));
    // The second part starts where the first one's advance ends. With a first part 120 wide it
    // begins at 30 + 120 = 150. For a name of one word this draws an empty string.
    painter.drawText(left + metrics.horizontalAdvance(first), baseline, rest);
}

} // namespace

// The second argument must match the names in PictureData exactly, as the macro pastes the
// suffixes onto it: error becomes errorPng and errorPngLength. An entry without both constants
// does not compile. The macros expand to whole function definitions, hence no semicolons. Themed
// entries also name the icon to look for in the theme.
AMBREL_PICTURE(errorPixmap, error)
AMBREL_PICTURE(warningPixmap, warning)
AMBREL_PICTURE(infoPixmap, info)
AMBREL_PICTURE(goCirclePixmap, goCircle)
AMBREL_PICTURE(messagePixmap, message)
AMBREL_PICTURE(exclamationPixmap, exclamation)
AMBREL_PICTURE(highImportancePixmap, highImportance)
AMBREL_PICTURE(lowImportancePixmap, lowImportance)
AMBREL_PICTURE(stopPixmap, stop)
AMBREL_PICTURE(redCrossPixmap, redCross)
AMBREL_PICTURE(crossedOutPixmap, crossedOut)
AMBREL_PICTURE(cancelCirclePixmap, cancelCircle)
AMBREL_PICTURE(acceptCirclePixmap, acceptCircle)
AMBREL_PICTURE(greenTickPixmap, greenTick)
AMBREL_PICTURE(breakpointPixmap, breakpoint)
AMBREL_PICTURE(disabledBreakpointPixmap, disabledBreakpoint)
AMBREL_PICTURE(unresolvedBreakpointPixmap, unresolvedBreakpoint)
AMBREL_PICTURE(greenCirclePixmap, greenCircle)
AMBREL_PICTURE(greenRingPixmap, greenRing)
AMBREL_PICTURE(greenQuestionCirclePixmap, greenQuestionCircle)
AMBREL_PICTURE(marginArrowPixmap, marginArrow)
AMBREL_PICTURE(executionArrowPixmap, executionArrow)
AMBREL_PICTURE(gotoDocumentPixmap, gotoDocument)
AMBREL_PICTURE(documentErrorPixmap, documentError)
AMBREL_PICTURE(handPixmap, hand)
AMBREL_PICTURE(collapsedArrowPixmap, collapsedArrow)
AMBREL_PICTURE(expandedArrowPixmap, expandedArrow)
AMBREL_PICTURE(blueTrianglePixmap, blueTriangle)
AMBREL_PICTURE(blueSquarePixmap, blueSquare)
AMBREL_PICTURE(greenDotPixmap, greenDot)
AMBREL_PICTURE(greyDotPixmap, greyDot)
AMBREL_PICTURE(blueDotPixmap, blueDot)
AMBREL_PICTURE(blackDotPixmap, blackDot)
AMBREL_PICTURE(faintPixmap, faint)
AMBREL_PICTURE(pinGreenPixmap, pinGreen)
AMBREL_PICTURE(pinGreyPixmap, pinGrey)
AMBREL_THEMED_PICTURE(favoriteStarPixmap, favoriteStar, "emblem-favorite")
AMBREL_PICTURE(rating0Pixmap, rating0)
AMBREL_PICTURE(rating1Pixmap, rating1)
AMBREL_PICTURE(rating2Pixmap, rating2)
AMBREL_PICTURE(rating3Pixmap, rating3)
AMBREL_PICTURE(rating4Pixmap, rating4)
AMBREL_PICTURE(rating5Pixmap, rating5)
AMBREL_THEMED_PICTURE(calendarPixmap, calendar, "view-calendar")
AMBREL_PICTURE(switchOnPixmap, switchOn)
AMBREL_PICTURE(switchOffPixmap, switchOff)
AMBREL_PICTURE(switchAmberPixmap, switchAmber)
AMBREL_PICTURE(greenSquarePixmap, greenSquare)
AMBREL_PICTURE(redSquarePixmap, redSquare)
AMBREL_PICTURE(greySquarePixmap, greySquare)
AMBREL_PICTURE(yellowSquarePixmap, yellowSquare)
AMBREL_PICTURE(chipPixmap, chip)
AMBREL_PICTURE(minusPixmap, minus)
AMBREL_PICTURE(plusPixmap, plus)
AMBREL_PICTURE(backPixmap, back)
AMBREL_PICTURE(backDisabledPixmap, backDisabled)
AMBREL_PICTURE(forwardPixmap, forward)
AMBREL_PICTURE(forwardDisabledPixmap, forwardDisabled)
AMBREL_PICTURE(backLargeActivePixmap, backLargeActive)
AMBREL_PICTURE(backLargePixmap, backLarge)
AMBREL_PICTURE(backDisabledLargePixmap, backDisabledLarge)
AMBREL_PICTURE(forwardLargeActivePixmap, forwardLargeActive)
AMBREL_PICTURE(forwardLargePixmap, forwardLarge)
AMBREL_PICTURE(forwardDisabledLargePixmap, forwardDisabledLarge)
AMBREL_PICTURE(startPixmap, start)
AMBREL_PICTURE(targetPixmap, target)
AMBREL_PICTURE(matchCasePixmap, matchCase)
AMBREL_PICTURE(wholeWordPixmap, wholeWord)
AMBREL_PICTURE(regularExpressionPixmap, regularExpression)
AMBREL_PICTURE(diffPixmap, diff)
AMBREL_THEMED_PICTURE(clipboardPixmap, clipboard, "edit-paste")
AMBREL_THEMED_PICTURE(fullScreenPixmap, fullScreen, "view-fullscreen")
AMBREL_THEMED_PICTURE(editPropertiesPixmap, editProperties, "document-properties")
AMBREL_PICTURE(greenDownArrowPixmap, greenDownArrow)
AMBREL_THEMED_PICTURE(revertCirclePixmap, revertCircle, "document-revert")
AMBREL_THEMED_PICTURE(binocularsPixmap, binoculars, "edit-find")
AMBREL_THEMED_PICTURE(cFilePixmap, cFile, "text-x-csrc")
AMBREL_THEMED_PICTURE(cppFilePixmap, cppFile, "text-x-c++src")
AMBREL_THEMED_PICTURE(headerFilePixmap, headerFile, "text-x-chdr")
AMBREL_PICTURE(asmFilePixmap, asmFile)
AMBREL_PICTURE(includeFilePixmap, includeFile)
AMBREL_PICTURE(newFilePixmap, newFile)
AMBREL_PICTURE(binaryFilePixmap, binaryFile)
AMBREL_PICTURE(documentPixmap, document)
AMBREL_PICTURE(blankDocumentPixmap, blankDocument)
AMBREL_THEMED_PICTURE(textDocumentPixmap, textDocument, "text-plain")
AMBREL_THEMED_PICTURE(folderClosedPixmap, folderClosed, "folder")
AMBREL_THEMED_PICTURE(folderOpenPixmap, folderOpen, "folder-open")
AMBREL_PICTURE(folderUpPixmap, folderUp)
AMBREL_THEMED_PICTURE(fixedDrivePixmap, fixedDrive, "drive-harddisk")
AMBREL_THEMED_PICTURE(networkDrivePixmap, networkDrive, "folder-network")
AMBREL_THEMED_PICTURE(opticalDrivePixmap, opticalDrive, "drive-optical")
AMBREL_THEMED_PICTURE(removableDrivePixmap, removableDrive, "drive-removable-media")
AMBREL_THEMED_PICTURE(computerPixmap, computer, "computer")
AMBREL_THEMED_PICTURE(homePixmap, home, "go-home")
AMBREL_THEMED_PICTURE(hierarchyPixmap, hierarchy, "view-list-tree")
AMBREL_PICTURE(windowDocumentPixmap, windowDocument)
AMBREL_PICTURE(windowPixmap, window)
AMBREL_PICTURE(windowGearPixmap, windowGear)
AMBREL_PICTURE(windowGreenPixmap, windowGreen)
AMBREL_PICTURE(folderArrowPixmap, folderArrow)
AMBREL_PICTURE(folderClosedItemsPixmap, folderClosedItems)
AMBREL_PICTURE(folderOpenItemsPixmap, folderOpenItems)
AMBREL_PICTURE(folderGreenPixmap, folderGreen)
AMBREL_PICTURE(folderItemsPixmap, folderItems)
AMBREL_PICTURE(propertyListPixmap, propertyList)
AMBREL_THEMED_PICTURE(cmakePixmap, cmake, "text-x-cmake")
AMBREL_PICTURE(projectFilePixmap, projectFile)
AMBREL_PICTURE(windowGridPixmap, windowGrid)
AMBREL_PICTURE(configurationPixmap, configuration)
AMBREL_PICTURE(configurationGreenPixmap, configurationGreen)
AMBREL_PICTURE(overlayRedPixmap, overlayRed)
AMBREL_PICTURE(overlayPurplePixmap, overlayPurple)
AMBREL_PICTURE(overlayLockPixmap, overlayLock)
AMBREL_PICTURE(completionPixmap, completion)
AMBREL_PICTURE(symbolMethodPixmap, symbolMethod)
AMBREL_PICTURE(symbolFieldPixmap, symbolField)
AMBREL_PICTURE(symbolPrivateMethodPixmap, symbolPrivateMethod)
AMBREL_PICTURE(symbolPrivateFieldPixmap, symbolPrivateField)
AMBREL_PICTURE(symbolProtectedMethodPixmap, symbolProtectedMethod)
AMBREL_PICTURE(symbolProtectedFieldPixmap, symbolProtectedField)
AMBREL_PICTURE(symbolKeyPairPixmap, symbolKeyPair)
AMBREL_PICTURE(symbolBracesPixmap, symbolBraces)
AMBREL_PICTURE(symbolLinesPixmap, symbolLines)
AMBREL_PICTURE(symbolGreySquarePixmap, symbolGreySquare)
AMBREL_PICTURE(symbolYellowSquarePixmap, symbolYellowSquare)
AMBREL_PICTURE(symbolBlueSquarePixmap, symbolBlueSquare)
AMBREL_PICTURE(symbolBlueSquareSmallPixmap, symbolBlueSquareSmall)
AMBREL_PICTURE(symbolRedPixmap, symbolRed)
AMBREL_PICTURE(symbolMagentaPixmap, symbolMagenta)
AMBREL_PICTURE(symbolGreenPixmap, symbolGreen)
AMBREL_PICTURE(symbolCyanPixmap, symbolCyan)
AMBREL_PICTURE(symbolPrivateRedPixmap, symbolPrivateRed)
AMBREL_PICTURE(symbolPrivateMagentaPixmap, symbolPrivateMagenta)
AMBREL_PICTURE(symbolPrivateGreenPixmap, symbolPrivateGreen)
AMBREL_PICTURE(symbolPrivateCyanPixmap, symbolPrivateCyan)
AMBREL_PICTURE(plainVariablePixmap, plainVariable)
AMBREL_PICTURE(arrayVariablePixmap, arrayVariable)
AMBREL_PICTURE(charVariablePixmap, charVariable)
AMBREL_PICTURE(stringVariablePixmap, stringVariable)
AMBREL_THEMED_PICTURE(tagPixmap, tag, "tag")
AMBREL_PICTURE(bracesPixmap, braces)
AMBREL_PICTURE(textLinesPixmap, textLines)
AMBREL_THEMED_PICTURE(boldPixmap, bold, "format-text-bold")
AMBREL_THEMED_PICTURE(italicPixmap, italic, "format-text-italic")
AMBREL_THEMED_PICTURE(underlinePixmap, underline, "format-text-underline")
AMBREL_PICTURE(fontPixmap, font)
AMBREL_PICTURE(paragraphPixmap, paragraph)
AMBREL_THEMED_PICTURE(bulletListPixmap, bulletList, "format-list-unordered")
AMBREL_THEMED_PICTURE(numberedListPixmap, numberedList, "format-list-ordered")
AMBREL_THEMED_PICTURE(tablePixmap, table, "insert-table")
AMBREL_PICTURE(tableHeaderPixmap, tableHeader)
AMBREL_PICTURE(tableRowPixmap, tableRow)
AMBREL_THEMED_PICTURE(imagePixmap, image, "image-x-generic")
AMBREL_THEMED_PICTURE(linkPixmap, link, "insert-link")
AMBREL_PICTURE(bookClosedPixmap, bookClosed)
AMBREL_PICTURE(bookOpenPixmap, bookOpen)
AMBREL_THEMED_PICTURE(webPagePixmap, webPage, "text-html")
AMBREL_PICTURE(helpPagePixmap, helpPage)
AMBREL_THEMED_PICTURE(pdfPixmap, pdf, "application-pdf")
AMBREL_PICTURE(packageLinkPixmap, packageLink)
AMBREL_PICTURE(helpPixmap, help)
AMBREL_THEMED_PICTURE(packagePixmap, package, "package-x-generic")
AMBREL_PICTURE(packageUpdatePixmap, packageUpdate)
AMBREL_THEMED_PICTURE(rssPixmap, rss, "application-rss+xml")
AMBREL_PICTURE(tipPixmap, tip)
AMBREL_PICTURE(monitorPixmap, monitor)
AMBREL_PICTURE(personPixmap, person)
AMBREL_THEMED_PICTURE(userPixmap, user, "user-identity")
AMBREL_PICTURE(vcsUpToDatePixmap, vcsUpToDate)
AMBREL_PICTURE(vcsModifiedPixmap, vcsModified)
AMBREL_PICTURE(vcsAddedPixmap, vcsAdded)
AMBREL_PICTURE(vcsMissingPixmap, vcsMissing)
AMBREL_PICTURE(vcsConflictPixmap, vcsConflict)
AMBREL_PICTURE(vcsRemovedPixmap, vcsRemoved)
AMBREL_PICTURE(vcsPendingPixmap, vcsPending)
AMBREL_PICTURE(vcsServerPixmap, vcsServer)
AMBREL_PICTURE(vcsIncomingPixmap, vcsIncoming)
AMBREL_PICTURE(vcsRevertPixmap, vcsRevert)
AMBREL_PICTURE(vcsWaitPixmap, vcsWait)
AMBREL_THEMED_PICTURE(vcsRepositoryPixmap, vcsRepository, "network-server")
AMBREL_PICTURE(taskDonePixmap, taskDone)
AMBREL_PICTURE(taskFailedPixmap, taskFailed)
AMBREL_PICTURE(taskNote4Pixmap, taskNote4)
AMBREL_PICTURE(taskNote1Pixmap, taskNote1)
AMBREL_PICTURE(taskNote2Pixmap, taskNote2)
AMBREL_PICTURE(taskNote3Pixmap, taskNote3)
QPixmap *aboutLogoPixmap()
{
    static QPixmap *slot = nullptr;
    // This test is what keeps the name from being painted more than once. Without it each call
    // would draw over the earlier text and thicken its smoothed edges.
    if (slot)
        return slot;
    // The return value is not used: the call is relied on to fill the slot itself, which the next
    // two lines read. If the slot stays null, nothing is painted, null is returned and the next
    // call tries again.
    EmbeddedImages::singlePicture(slot, PictureData::aboutLogoPng, PictureData::aboutLogoPngLength);
    paintProductName(slot);
    return slot;
}
// A file the work tree has and source control does not (git lists it with "??"): a grey
// question mark, the size of the other source-control marks.
QPixmap *vcsUntrackedPixmap()
{
    static QPixmap *slot = nullptr;
    // The mark is drawn once, and later calls return the same pixmap. Callers share it, so they
    // must neither delete nor alter it.
    if (slot)
        return slot;
    // Kept for the life of the process, as the decoded pictures are.
    slot = new QPixmap(9, 16);
    // A new pixmap has undefined contents. Filling it with transparency clears them and lets the
    // background show around the mark.
    slot->fill(Qt::transparent);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // 13 pixels keeps the glyph below the pixmap's height of 16.
    font.setPixelSize(13);
    QPainter painter(slot);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(QColor(112, 112, 112));
    // Centring on the full rectangle places the glyph in both directions, so no baseline has to be
    // worked out here.
    painter.drawText(slot->rect(), Qt::AlignCenter, QStringLiteral("?"));
    return slot;
}
// The icon entries that follow need three pictures each, at 32, 22 and 16 pixels: close reads
// close32Png, close22Png and close16Png with their lengths. All six constants must exist for an
// entry to compile.
AMBREL_PICTURE(devicePixmap, device)
AMBREL_ICON(closeIcon, close)
AMBREL_ICON(nextDifferenceIcon, nextDifference)
AMBREL_ICON(previousDifferenceIcon, previousDifference)
AMBREL_ICON(rightArrowIcon, rightArrow)
AMBREL_ICON(returnArrowIcon, returnArrow)
AMBREL_ICON(saveIcon, save)
AMBREL_ICON(decimalIcon, decimal)
AMBREL_ICON(hexadecimalIcon, hexadecimal)
AMBREL_ICON(binaryIcon, binary)
AMBREL_ICON(octalIcon, octal)
AMBREL_ICON(signedDecimalIcon, signedDecimal)

QPixmap *documentTypePixmap(const QString &fileName)
{
    // Only the name is looked at, so the file need not exist. The suffix is what follows the last
    // dot, in lower case: "Main.test.CPP" gives "cpp", and a name without a dot gives an empty
    // suffix. Whole suffixes are compared below, so the order of the tests does not matter.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("c"))
        return cFilePixmap();
    if (suffix == QLatin1String("cpp") || suffix == QLatin1String("cxx")
        || suffix == QLatin1String("cc"))
        return cppFilePixmap();
    // C and C++ headers share one picture, since "h" alone does not tell the two languages apart.
    if (suffix == QLatin1String("h") || suffix == QLatin1String("hpp")
        || suffix == QLatin1String("hxx") || suffix == QLatin1String("hh"))
        return headerFilePixmap();
    // After lower-casing, "s" covers both .s and .S files.
    if (suffix == QLatin1String("asm") || suffix == QLatin1String("s"))
        return asmFilePixmap();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return blankDocumentPixmap();
    if (suffix == QLatin1String("inc"))
        return includeFilePixmap();
    // Reached by every other suffix and by names that have none, so each name is given some
    // document picture.
    return documentPixmap();
}

/*
 * Checks the image catalogue through its accessor functions, which the tables hold as function
 * pointers. Qt Test calls a slot whose name ends in _data first, to fill a table, and then runs
 * the slot of the same name once for each row. The size tests ask whether an accessor hands out
 * the same object each time and whether that object has the expected dimensions. The remaining
 * tests turn pictures into 32-bit images and look at pixels, comparing them with one another, with
 * the embedded PNG bytes, or with simple rules about shape and transparency. The slots share no
 * members, so their order does not matter.
 */
#include "imageaccessors.h"
#include "testregistry.h"

#include "widgets/icons/picturedata.h"
#include "widgets/imagecatalogue.h"

#include <QTest>

// The name is used twice: as text for the row's tag and as the function whose address goes into
// the first column. The values must follow the order and types of the addColumn calls, so
// PICTURE(helpPixmap, 14, 14) makes a row tagged "helpPixmap" holding &helpPixmap and QSize(14,
// 14).
#define PICTURE(name, w, h) QTest::newRow(#name) << &name << QSize(w, h)
// Fits a table with a single accessor column; the expected sizes are the same for the whole table
// and therefore stand in the test itself.
#define ICON(name) QTest::newRow(#name) << &name

// Q_OBJECT inside a .cpp file is why the generated .moc file is included at the bottom: the
// private slots are found through the meta-object, and that code needs the complete class before
// it.
class tst_ImageCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Width comes before height, which matters for the pictures that are not square, such as the
    // 80 by 16 ratings and the 9 by 16 vcs marks. A picture is checked here only if it has a row,
    // so a new accessor needs a line of its own.
    void everyPictureHasItsSizeAndIdentity_data()
    {
        QTest::addColumn<PixmapAccessor>("accessor");
        QTest::addColumn<QSize>("size");
        PICTURE(errorPixmap, 16, 16);
        PICTURE(warningPixmap, 16, 16);
        PICTURE(infoPixmap, 16, 16);
        PICTURE(goCirclePixmap, 16, 16);
        PICTURE(messagePixmap, 16, 16);
        PICTURE(exclamationPixmap, 16, 16);
        PICTURE(highImportancePixmap, 16, 16);
        PICTURE(lowImportancePixmap, 16, 16);
        PICTURE(stopPixmap, 16, 16);
        PICTURE(redCrossPixmap, 16, 16);
        PICTURE(crossedOutPixmap, 16, 16);
        PICTURE(cancelCirclePixmap, 16, 16);
        PICTURE(acceptCirclePixmap, 16, 16);
        PICTURE(greenTickPixmap, 16, 16);
        PICTURE(breakpointPixmap, 13, 13);
        PICTURE(disabledBreakpointPixmap, 13, 13);
        PICTURE(unresolvedBreakpointPixmap, 13, 13);
        PICTURE(greenCirclePixmap, 13, 13);
        PICTURE(greenRingPixmap, 13, 13);
        PICTURE(greenQuestionCirclePixmap, 13, 13);
        PICTURE(marginArrowPixmap, 7, 5);
        PICTURE(executionArrowPixmap, 10, 11);
        PICTURE(gotoDocumentPixmap, 16, 16);
        PICTURE(documentErrorPixmap, 16, 16);
        PICTURE(handPixmap, 16, 16);
        PICTURE(collapsedArrowPixmap, 6, 9);
        PICTURE(expandedArrowPixmap, 6, 9);
        PICTURE(blueTrianglePixmap, 16, 16);
        PICTURE(blueSquarePixmap, 16, 16);
        PICTURE(greenDotPixmap, 16, 16);
        PICTURE(greyDotPixmap, 16, 16);
        PICTURE(blueDotPixmap, 16, 16);
        PICTURE(blackDotPixmap, 16, 16);
        PICTURE(faintPixmap, 16, 10);
        PICTURE(pinGreenPixmap, 16, 16);
        PICTURE(pinGreyPixmap, 16, 16);
        PICTURE(favoriteStarPixmap, 16, 16);
        PICTURE(rating0Pixmap, 80, 16);
        PICTURE(rating1Pixmap, 80, 16);
        PICTURE(rating2Pixmap, 80, 16);
        PICTURE(rating3Pixmap, 80, 16);
        PICTURE(rating4Pixmap, 80, 16);
        PICTURE(rating5Pixmap, 80, 16);
        PICTURE(calendarPixmap, 16, 16);
        PICTURE(switchOnPixmap, 26, 16);
        PICTURE(switchOffPixmap, 26, 16);
        PICTURE(switchAmberPixmap, 26, 16);
        PICTURE(chevronUpCirclePixmap, 16, 16);
        PICTURE(chevronDownCirclePixmap, 16, 16);
        PICTURE(greenSquarePixmap, 16, 16);
        PICTURE(redSquarePixmap, 16, 16);
        PICTURE(greySquarePixmap, 16, 16);
        PICTURE(yellowSquarePixmap, 16, 16);
        PICTURE(chipPixmap, 32, 32);
        PICTURE(minusPixmap, 16, 16);
        PICTURE(plusPixmap, 16, 16);
        PICTURE(backPixmap, 16, 16);
        PICTURE(backDisabledPixmap, 16, 16);
        PICTURE(forwardPixmap, 16, 16);
        PICTURE(forwardDisabledPixmap, 16, 16);
        PICTURE(backLargeActivePixmap, 24, 24);
        PICTURE(backLargePixmap, 24, 24);
        PICTURE(backDisabledLargePixmap, 24, 24);
        PICTURE(forwardLargeActivePixmap, 24, 24);
        PICTURE(forwardLargePixmap, 24, 24);
        PICTURE(forwardDisabledLargePixmap, 24, 24);
        PICTURE(startPixmap, 18, 18);
        PICTURE(targetPixmap, 16, 10);
        PICTURE(matchCasePixmap, 16, 16);
        PICTURE(wholeWordPixmap, 16, 16);
        PICTURE(regularExpressionPixmap, 16, 16);
        PICTURE(diffPixmap, 16, 16);
        PICTURE(clipboardPixmap, 16, 16);
        PICTURE(fullScreenPixmap, 16, 16);
        PICTURE(editPropertiesPixmap, 16, 16);
        PICTURE(greenDownArrowPixmap, 16, 16);
        PICTURE(revertCirclePixmap, 16, 16);
        PICTURE(binocularsPixmap, 16, 16);
        PICTURE(cFilePixmap, 16, 16);
        PICTURE(cppFilePixmap, 16, 16);
        PICTURE(headerFilePixmap, 16, 16);
        PICTURE(asmFilePixmap, 16, 16);
        PICTURE(includeFilePixmap, 16, 16);
        PICTURE(newFilePixmap, 32, 32);
        PICTURE(binaryFilePixmap, 16, 16);
        PICTURE(documentPixmap, 16, 16);
        PICTURE(blankDocumentPixmap, 16, 16);
        PICTURE(textDocumentPixmap, 16, 16);
        PICTURE(folderClosedPixmap, 16, 16);
        PICTURE(folderOpenPixmap, 16, 16);
        PICTURE(folderUpPixmap, 16, 16);
        PICTURE(fixedDrivePixmap, 16, 16);
        PICTURE(networkDrivePixmap, 16, 16);
        PICTURE(opticalDrivePixmap, 16, 16);
        PICTURE(removableDrivePixmap, 16, 16);
        PICTURE(computerPixmap, 16, 16);
        PICTURE(homePixmap, 16, 16);
        PICTURE(hierarchyPixmap, 16, 16);
        PICTURE(windowDocumentPixmap, 16, 16);
        PICTURE(windowPixmap, 16, 16);
        PICTURE(windowGearPixmap, 16, 16);
        PICTURE(windowGreenPixmap, 16, 16);
        PICTURE(folderArrowPixmap, 16, 16);
        PICTURE(folderClosedItemsPixmap, 16, 16);
        PICTURE(folderOpenItemsPixmap, 16, 16);
        PICTURE(folderGreenPixmap, 16, 16);
        PICTURE(folderItemsPixmap, 16, 16);
        PICTURE(propertyListPixmap, 16, 16);
        PICTURE(cmakePixmap, 16, 16);
        PICTURE(projectFilePixmap, 16, 16);
        PICTURE(windowGridPixmap, 16, 16);
        PICTURE(configurationPixmap, 16, 16);
        PICTURE(configurationGreenPixmap, 16, 16);
        PICTURE(overlayRedPixmap, 7, 7);
        PICTURE(overlayPurplePixmap, 7, 7);
        PICTURE(overlayLockPixmap, 9, 9);
        PICTURE(completionPixmap, 16, 16);
        PICTURE(symbolMethodPixmap, 16, 16);
        PICTURE(symbolFieldPixmap, 16, 16);
        PICTURE(symbolPrivateMethodPixmap, 16, 16);
        PICTURE(symbolPrivateFieldPixmap, 16, 16);
        PICTURE(symbolProtectedMethodPixmap, 16, 16);
        PICTURE(symbolProtectedFieldPixmap, 16, 16);
        PICTURE(symbolKeyPairPixmap, 16, 16);
        PICTURE(symbolBracesPixmap, 16, 16);
        PICTURE(symbolLinesPixmap, 16, 16);
        PICTURE(symbolGreySquarePixmap, 16, 16);
        PICTURE(symbolYellowSquarePixmap, 16, 16);
        PICTURE(symbolBlueSquarePixmap, 16, 16);
        PICTURE(symbolBlueSquareSmallPixmap, 16, 16);
        PICTURE(symbolRedPixmap, 16, 16);
        PICTURE(symbolMagentaPixmap, 16, 16);
        PICTURE(symbolGreenPixmap, 16, 16);
        PICTURE(symbolCyanPixmap, 16, 16);
        PICTURE(symbolPrivateRedPixmap, 16, 16);
        PICTURE(symbolPrivateMagentaPixmap, 16, 16);
        PICTURE(symbolPrivateGreenPixmap, 16, 16);
        PICTURE(symbolPrivateCyanPixmap, 16, 16);
        PICTURE(plainVariablePixmap, 16, 16);
        PICTURE(arrayVariablePixmap, 16, 16);
        PICTURE(charVariablePixmap, 16, 16);
        PICTURE(stringVariablePixmap, 16, 16);
        PICTURE(tagPixmap, 16, 16);
        PICTURE(bracesPixmap, 16, 16);
        PICTURE(textLinesPixmap, 16, 16);
        PICTURE(boldPixmap, 16, 16);
        PICTURE(italicPixmap, 16, 16);
        PICTURE(underlinePixmap, 16, 16);
        PICTURE(fontPixmap, 16, 16);
        PICTURE(paragraphPixmap, 16, 16);
        PICTURE(bulletListPixmap, 16, 16);
        PICTURE(numberedListPixmap, 16, 16);
        PICTURE(tablePixmap, 16, 16);
        PICTURE(tableHeaderPixmap, 16, 16);
        PICTURE(tableRowPixmap, 16, 16);
        PICTURE(imagePixmap, 16, 16);
        PICTURE(linkPixmap, 16, 16);
        PICTURE(bookClosedPixmap, 16, 16);
        PICTURE(bookOpenPixmap, 16, 16);
        PICTURE(webPagePixmap, 16, 16);
        PICTURE(helpPagePixmap, 16, 16);
        PICTURE(pdfPixmap, 16, 16);
        PICTURE(packageLinkPixmap, 16, 16);
        PICTURE(helpPixmap, 14, 14);
        PICTURE(packagePixmap, 16, 16);
        PICTURE(packageUpdatePixmap, 16, 16);
        PICTURE(rssPixmap, 16, 16);
        PICTURE(tipPixmap, 16, 16);
        PICTURE(monitorPixmap, 16, 16);
        PICTURE(personPixmap, 16, 16);
        PICTURE(userPixmap, 16, 16);
        PICTURE(vcsUpToDatePixmap, 9, 16);
        PICTURE(vcsModifiedPixmap, 9, 16);
        PICTURE(vcsAddedPixmap, 9, 16);
        PICTURE(vcsMissingPixmap, 9, 16);
        PICTURE(vcsConflictPixmap, 9, 16);
        PICTURE(vcsRemovedPixmap, 9, 16);
        PICTURE(vcsUntrackedPixmap, 9, 16);
        PICTURE(vcsPendingPixmap, 9, 16);
        PICTURE(vcsServerPixmap, 16, 16);
        PICTURE(vcsIncomingPixmap, 16, 16);
        PICTURE(vcsRevertPixmap, 16, 16);
        PICTURE(vcsWaitPixmap, 16, 16);
        PICTURE(vcsRepositoryPixmap, 16, 16);
        PICTURE(taskDonePixmap, 20, 20);
        PICTURE(taskFailedPixmap, 20, 20);
        PICTURE(taskNote4Pixmap, 20, 20);
        PICTURE(taskNote1Pixmap, 20, 20);
        PICTURE(taskNote2Pixmap, 20, 20);
        PICTURE(taskNote3Pixmap, 20, 20);
        PICTURE(aboutLogoPixmap, 550, 300);
        PICTURE(devicePixmap, 16, 16);
    }
    // The accessor is called twice and the pointers are compared, not the pixels: callers are
    // meant to share one object, and an accessor that built a new pixmap on each call would fail.
    // For the same reason the test does not delete what it gets.
    void everyPictureHasItsSizeAndIdentity()
    {
        QFETCH(PixmapAccessor, accessor);
        QFETCH(QSize, size);
        QPixmap *picture = accessor();
        QVERIFY(picture);
        QCOMPARE(accessor(), picture);
        // A pixmap that failed to load is null and has size 0 by 0. Testing this first makes a
        // failed load show up as such instead of as a wrong size.
        QVERIFY(!picture->isNull());
        QCOMPARE(picture->size(), size);
    }

    // There is no size column, because all rows are held to the same three sizes.
    void everyIconHoldsThreeSizes_data()
    {
        QTest::addColumn<IconAccessor>("accessor");
        ICON(closeIcon);
        ICON(nextDifferenceIcon);
        ICON(previousDifferenceIcon);
        ICON(rightArrowIcon);
        ICON(returnArrowIcon);
        ICON(saveIcon);
        ICON(decimalIcon);
        ICON(hexadecimalIcon);
        ICON(binaryIcon);
        ICON(octalIcon);
        ICON(signedDecimalIcon);
    }
    void everyIconHoldsThreeSizes()
    {
        QFETCH(IconAccessor, accessor);
        QIcon *icon = accessor();
        QVERIFY(icon);
        QCOMPARE(accessor(), icon);
        // Comparing lists is sensitive to order, so the sizes must come out from smallest to
        // largest, with no fourth size and no duplicate.
        QCOMPARE(icon->availableSizes(), (QList<QSize>{{16, 16}, {22, 22}, {32, 32}}));
        // QIcon shrinks a picture to fit a request but does not enlarge one. If the largest
        // picture held were 22 pixels wide, the request for 32 would give back 22 and fail here.
        for (int side : {16, 22, 32})
            QCOMPARE(icon->pixmap(QSize(side, side)).size(), QSize(side, side));
    }

    // An icon lacking its own 22-pixel picture could still deliver that size by shrinking the
    // 32-pixel one, and a check of sizes alone would not notice. Comparing pixels with the
    // embedded 22-pixel PNG does.
    void iconSizesAreNotScaledCopies()
    {
        QImage own22;
        QVERIFY(own22.loadFromData(PictureData::close22Png, PictureData::close22PngLength, "PNG"));
        const QImage shown = closeIcon()->pixmap(QSize(22, 22)).toImage();
        // QImage equality also requires equal formats. A decoded PNG and an image taken from a
        // pixmap may be stored differently, so both are converted before they are compared.
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                 own22.convertToFormat(QImage::Format_ARGB32));
    }

    // Pictures whose looks the catalogue tells apart must not come out the same.
    void picturesOfDifferentLooksDiffer_data()
    {
        // Each row pairs two accessors, and the tag names both so that a failure tells which pair
        // came out alike.
        QTest::addColumn<PixmapAccessor>("one");
        QTest::addColumn<PixmapAccessor>("other");
        QTest::newRow("error, stop") << &errorPixmap << &stopPixmap;
        QTest::newRow("redCross, crossedOut") << &redCrossPixmap << &crossedOutPixmap;
        QTest::newRow("blueSquare, blueDot") << &blueSquarePixmap << &blueDotPixmap;
        QTest::newRow("symbolMethod, symbolMagenta") << &symbolMethodPixmap << &symbolMagentaPixmap;
        QTest::newRow("symbolField, symbolCyan") << &symbolFieldPixmap << &symbolCyanPixmap;
        QTest::newRow("symbolPrivateMethod, symbolPrivateMagenta")
                << &symbolPrivateMethodPixmap << &symbolPrivateMagentaPixmap;
    }
    // Pixels are compared at the same coordinates and the loops take their limits from the first
    // picture. Both pictures of a row must therefore have the same size, as the 16 by 16 pairs in
    // the table do; a smaller second one would be read outside its bounds.
    void picturesOfDifferentLooksDiffer()
    {
        QFETCH(PixmapAccessor, one);
        QFETCH(PixmapAccessor, other);
        const QImage first = one()->toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage second = other()->toImage().convertToFormat(QImage::Format_ARGB32);
        int differing = 0;
        for (int y = 0; y < first.height(); ++y) {
            for (int x = 0; x < first.width(); ++x)
                differing += first.pixel(x, y) != second.pixel(x, y) ? 1 : 0;
        }
        // Not a stray pixel or two: a difference the eye sees at the picture's size.
        QVERIFY2(differing >= 12, qPrintable(QString::number(differing)));
    }

    // A square, rounded or not, fills the corners of its own outline; a disc leaves them empty.
    void squaresKeepTheirCorners_data()
    {
        // The three pictures with Dot in their names go through the same check as the squares, so
        // they too have to fill their corners to pass.
        QTest::addColumn<PixmapAccessor>("accessor");
        QTest::newRow("greenSquare") << &greenSquarePixmap;
        QTest::newRow("redSquare") << &redSquarePixmap;
        QTest::newRow("greySquare") << &greySquarePixmap;
        QTest::newRow("yellowSquare") << &yellowSquarePixmap;
        QTest::newRow("blueSquare") << &blueSquarePixmap;
        QTest::newRow("greenDot") << &greenDotPixmap;
        QTest::newRow("greyDot") << &greyDotPixmap;
        QTest::newRow("blueDot") << &blueDotPixmap;
    }
    void squaresKeepTheirCorners()
    {
        QFETCH(PixmapAccessor, accessor);
        const QImage image = accessor()->toImage().convertToFormat(QImage::Format_ARGB32);
        // Starts as a null rectangle; uniting a null rectangle with another gives the other, so
        // the first pixel found sets the outline and later ones only widen it.
        QRect outline;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Half opacity is the limit, so faint antialiased edges and soft shadows do not
                // push the outline outwards.
                if (qAlpha(image.pixel(x, y)) >= 128)
                    outline |= QRect(x, y, 1, 1);
            }
        }
        // Below four pixels the points taken one pixel in from opposite corners would meet or
        // cross. An empty picture, whose outline stays null with width 0, also stops here before
        // any corner is read.
        QVERIFY(outline.width() >= 4 && outline.height() >= 4);
        // One pixel in from each corner: inside a square with softened corners, outside a disc.
        for (const QPoint &corner : {outline.topLeft() + QPoint(1, 1),
                                     outline.topRight() + QPoint(-1, 1),
                                     outline.bottomLeft() + QPoint(1, -1),
                                     outline.bottomRight() + QPoint(-1, -1)}) {
            // With an outline from (2, 2) to (13, 13) the points are (3, 3), (12, 3), (3, 12) and
            // (12, 12). In a disc of that width, 12, the centre of such a pixel lies about 6.4
            // from the middle, beyond the radius of 6, so it would be mostly transparent.
            QVERIFY2(qAlpha(image.pixel(corner)) >= 128,
                     qPrintable(QString("%1,%2").arg(corner.x()).arg(corner.y())));
        }
    }

    // The binary file picture is ours, a grey page with digits drawn as strokes, and never an
    // icon theme's picture of an unknown file.
    void binaryFileIsThePageWithDigits()
    {
        // Decoded straight from the embedded bytes, so it shows what the catalogue should deliver
        // whatever icon theme is installed.
        QImage own;
        QVERIFY(own.loadFromData(
                PictureData::binaryFilePng, PictureData::binaryFilePngLength, "PNG"));
        // A theme's picture would differ from the embedded one in its pixels, so equality shows
        // where the catalogue's picture came from.
        QCOMPARE(binaryFilePixmap()->toImage().convertToFormat(QImage::Format_ARGB32),
                 own.convertToFormat(QImage::Format_ARGB32));
        // The "1" strokes: dark, one pixel wide, at least three pixels tall.
        int strokes = 0;
        // Walks down one column at a time, leaving out the rim of the 16 by 16 picture. The run
        // restarts at 0 for each column, so pixels in neighbouring columns never join into one
        // stroke.
        for (int x = 3; x < 13; ++x) {
            int run = 0;
            for (int y = 3; y < 15; ++y) {
                // A pixel must be both dark and nearly opaque to extend the run. The alpha test is
                // needed because a transparent pixel may have black colour values and would
                // otherwise pass as dark.
                run = qGray(own.pixel(x, y)) < 120 && qAlpha(own.pixel(x, y)) > 200 ? run + 1 : 0;
                // Testing for exactly 3 counts a run once, at its third pixel: a stroke five
                // pixels tall passes through 3 a single time, whereas >= would count it three
                // times.
                if (run == 3)
                    ++strokes;
            }
        }
        QVERIFY2(strokes >= 3, qPrintable(QString::number(strokes)));
    }

    // Being empty is not the same as being null: the size test requires this picture to be a valid
    // 16 by 10 pixmap, and here each of its pixels must have alpha 0. The first pixel that is not
    // fully transparent ends the test.
    void transparentPictureIsEmpty()
    {
        const QImage image = faintPixmap()->toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        }
    }
};

QTEST_MAIN(tst_ImageCatalogue)
#include "tst_imagecatalogue.moc"

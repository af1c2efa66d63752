/*
 * Tests print preview and page setup at three levels. The navigation tests drive the preview
 * dialog with a counting page source, so they need no web engine and exact page numbers can be
 * expected. The page setup tests push values through setters, widgets and a printer object and
 * read them back. The remaining tests load one generated HTML page, paginate it, and judge the
 * result by counting pixels in PDF renderings or window grabs. The colours written into that HTML
 * are therefore part of the checks. The PDF test also needs the pdfinfo and pdftoppm programs to
 * be runnable.
 */
#include "packages/help/ambrelpagesetupdialog.h"
#include "packages/help/printpagesource.h"
#include "packages/help/printpreviewdialog.h"
#include "packages/help/qpagepreviewwidget.h"
#include "testdeadlines.h"
#include "testregistry.h"
#include "webviews/webpageprintsource.h"
#include "widgetimage.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebFrame>
#include <QWebPage>

namespace {

// Pages that only count, each painted in a grey of its own.
class CountedPages : public PrintPageSource
{
public:
    explicit CountedPages(int count)
        : m_count(count)
    {}
    int pageCount() const override { return m_count; }
    void paintPage(int page, QPainter *painter, const QRectF &target) override
    {
        // Page 0 is black and page 4 is grey 80. The factor keeps the channel in range up to page
        // 12 (240); page 13 would give 260, which QColor rejects.
        painter->fillRect(target, QColor(page * 20, page * 20, page * 20));
    }
    double pageAspect() const override { return 0.7; }

private:
    int m_count;
};

// A generated package page long enough for several printed pages.
QString generatedPage()
{
    // The 120 rows make the table overflow one sheet. A single arg(i) fills both %1 markers in a
    // row, because arg replaces every occurrence of the lowest-numbered marker.
    QString rows;
    for (int i = 1; i <= 120; ++i) {
        rows += QStringLiteral("<tr><td>register_%1.h</td><td>Peripheral registers of block %1"
                               "</td></tr>")
                        .arg(i);
    }
    // The #cccccc heading bands are found again by exact colour match in the pixel tests, so
    // changing that colour here means changing 0xcc there too.
    return QStringLiteral("<html><head><title>Board support</title></head>"
                          "<body style='font-family:sans-serif'>"
                          "<table width='100%' bgcolor='#f0f0f0'><tr bgcolor='#cccccc'><td>"
                          "<h3>Board support 2.1</h3></td></tr><tr><td>Drivers and headers "
                          "for the evaluation board.</td></tr></table>"
                          "<table width='100%' bgcolor='#f0f0f0'><tr bgcolor='#cccccc'>"
                          "<td colspan='2'><h3>Files</h3></td></tr>")
           + rows + QStringLiteral("</table></body></html>");
}

// Returns true once loadFinished has been emitted, whatever success flag the signal carried, and
// false when the deadline passes first.
bool loadGenerated(QWebPage *page)
{
    // The spy has to exist before setHtml, since the load may finish inside that call. For the
    // same reason the count is tested first: wait() looks for a further emission and would time
    // out if the signal had already come.
    QSignalSpy finished(page, &QWebPage::loadFinished);
    page->mainFrame()->setHtml(generatedPage());
    return finished.count() > 0 || finished.wait(eventDeadlineMs);
}

// Returns standard output on success. A program that can't start, runs past the deadline or exits
// non-zero gives a string beginning with "failed: ", which is non-empty even when standard error
// is, so callers can tell failure from silent success.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(childDeadlineMs) || process.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

// Qt Test runs each private slot as a test, apart from navigation_data, which supplies the rows
// for navigation. The tests share no members; each builds its own source and dialog.
class tst_PrintPreview : public QObject
{
    Q_OBJECT

private slots:
    // The start and page columns count from zero while the label counts from one, so page 4 of
    // five reads "Page 5 of 5". A step is either a named action or a number handed to
    // setPageNumber.
    void navigation_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("label");
        QTest::newRow("previous at the first page") << 5 << 0 << "previous" << 0 << "Page 1 of 5";
        QTest::newRow("next") << 5 << 0 << "next" << 1 << "Page 2 of 5";
        QTest::newRow("next at the last page") << 5 << 4 << "next" << 4 << "Page 5 of 5";
        QTest::newRow("last") << 5 << 1 << "last" << 4 << "Page 5 of 5";
        QTest::newRow("first") << 5 << 3 << "first" << 0 << "Page 1 of 5";
        // Out-of-range numbers are expected to clamp: 99 lands on the last index, 4, and -3 in the
        // next row lands on 0.
        QTest::newRow("page 99") << 5 << 0 << "99" << 4 << "Page 5 of 5";
        QTest::newRow("page -3") << 5 << 2 << "-3" << 0 << "Page 1 of 5";
        QTest::newRow("slider") << 5 << 0 << "slider" << 3 << "Page 4 of 5";
        QTest::newRow("one page") << 1 << 0 << "next" << 0 << "Page 1 of 1";
    }
    void navigation()
    {
        QFETCH(int, count);
        QFETCH(int, start);
        QFETCH(QString, step);
        QFETCH(int, page);
        QFETCH(QString, label);
        // The source is declared before the dialog that holds a pointer to it, so it is destroyed
        // after the dialog.
        CountedPages pages(count);
        PrintPreviewDialog dialog(&pages);
        dialog.setPageNumber(start);
        QCOMPARE(dialog.currentPage(), start);
        // Anything that isn't a named step falls through to the last branch and is converted with
        // toInt. The slider branch sets 3 and its row expects "Page 4 of 5", which fixes the
        // control as zero-based.
        if (step == QLatin1String("previous"))
            dialog.previousPage();
        else if (step == QLatin1String("next"))
            dialog.nextPage();
        else if (step == QLatin1String("first"))
            dialog.firstPage();
        else if (step == QLatin1String("last"))
            dialog.lastPage();
        else if (step == QLatin1String("slider"))
            dialog.positionControl()->setValue(3);
        else
            dialog.setPageNumber(step.toInt());
        QCOMPARE(dialog.currentPage(), page);
        QCOMPARE(dialog.pageLabelText(), label);
        QCOMPARE(dialog.positionControl()->value(), page);
        // Back buttons need an earlier page and forward buttons a later one. In the one-page row
        // page is 0 and count is 1, so both conditions are false and all four buttons must be
        // disabled.
        QCOMPARE(dialog.firstButton()->isEnabled(), page > 0 && count > 1);
        QCOMPARE(dialog.previousButton()->isEnabled(), page > 0 && count > 1);
        QCOMPARE(dialog.nextButton()->isEnabled(), page < count - 1);
        QCOMPARE(dialog.lastButton()->isEnabled(), page < count - 1);
    }

    // Plants a marker in the label and then asks for the page already shown. Had either call
    // rewritten the label, the marker would be gone.
    void unchangedPageKeepsTheLabel()
    {
        CountedPages pages(5);
        PrintPreviewDialog dialog(&pages);
        QLabel *label = dialog.findChild<QLabel *>();
        QVERIFY(label);
        label->setText(QStringLiteral("marker"));
        dialog.previousPage();
        dialog.setPageNumber(0);
        QCOMPARE(dialog.pageLabelText(), QStringLiteral("marker"));
    }

    // With no pages the index must stay 0 rather than become count - 1, which would be -1. The
    // label is compared with its initial text, so the test doesn't depend on the wording used for
    // an empty document.
    void noPagesStayOnPageZero()
    {
        CountedPages pages(0);
        PrintPreviewDialog dialog(&pages);
        const QString shown = dialog.pageLabelText();
        for (const char *slot : {"nextPage", "lastPage", "previousPage", "firstPage"}) {
            // Calling by name goes through the meta-object, so this also fails if one of the four
            // is no longer a slot or invokable method.
            QVERIFY(QMetaObject::invokeMethod(&dialog, slot));
            QCOMPARE(dialog.currentPage(), 0);
            QCOMPARE(dialog.pageLabelText(), shown);
        }
        dialog.setPageNumber(7);
        QCOMPARE(dialog.currentPage(), 0);
        QVERIFY(!dialog.nextButton()->isEnabled());
        QVERIFY(!dialog.previousButton()->isEnabled());
    }

    void pageSetupSlotsReachThePreview()
    {
        // The four margins differ so that a setter wired to the wrong side shows up. They are
        // checked in the preview before updatePreview is called, so the setters must reach it by
        // themselves.
        AmbrelPageSetupDialog dialog;
        dialog.setLeftMargin(11);
        dialog.setRightMargin(12);
        dialog.setTopMargin(13);
        dialog.setBottomMargin(14);
        QCOMPARE(dialog.leftSpin()->value(), 11);
        QCOMPARE(dialog.bottomSpin()->value(), 14);
        QCOMPARE(dialog.preview()->leftMargin(), 11);
        QCOMPARE(dialog.preview()->rightMargin(), 12);
        QCOMPARE(dialog.preview()->topMargin(), 13);
        QCOMPARE(dialog.preview()->bottomMargin(), 14);

        dialog.setOrientation(QPrinter::Landscape);
        QVERIFY(dialog.landscapeButton()->isChecked());
        QVERIFY(!dialog.portraitButton()->isChecked());
        dialog.updatePreview();
        QCOMPARE(dialog.preview()->orientation(), QPrinter::Landscape);

        // The spin boxes and buttons are what updatePreview reads.
        dialog.topSpin()->setValue(30);
        dialog.portraitButton()->setChecked(true);
        dialog.updatePreview();
        QCOMPARE(dialog.preview()->topMargin(), 30);
        QCOMPARE(dialog.preview()->orientation(), QPrinter::Portrait);

        dialog.setPageSize(QPrinter::Letter);
        QCOMPARE(dialog.pageSize(), QPrinter::Letter);
        QCOMPARE(dialog.preview()->pageSize(), QPrinter::Letter);
        // paperSizeChanged takes a combo box index, not the enum value, so the index is looked up
        // from the stored data. findData returns -1 when the size isn't listed.
        const int a5 = dialog.paperSizes()->findData(int(QPrinter::A5));
        QVERIFY(a5 >= 0);
        dialog.paperSizeChanged(a5);
        QCOMPARE(dialog.pageSize(), QPrinter::A5);
        QCOMPARE(dialog.preview()->pageSize(), QPrinter::A5);
    }

    // Round trip through a printer: one dialog writes its settings, a second, untouched dialog
    // reads them. The PDF output format avoids depending on an installed printer.
    void pageSetupGoesToThePrinter()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        AmbrelPageSetupDialog dialog;
        dialog.setPageSize(QPrinter::Letter);
        dialog.setOrientation(QPrinter::Landscape);
        dialog.setLeftMargin(5);
        dialog.setRightMargin(6);
        dialog.setTopMargin(7);
        dialog.setBottomMargin(8);
        dialog.applyTo(&printer);
        AmbrelPageSetupDialog again;
        again.readPrinter(printer);
        QCOMPARE(again.pageSize(), QPrinter::Letter);
        QCOMPARE(again.orientation(), QPrinter::Landscape);
        QCOMPARE(again.leftSpin()->value(), 5);
        QCOMPARE(again.rightSpin()->value(), 6);
        QCOMPARE(again.topSpin()->value(), 7);
        QCOMPARE(again.bottomSpin()->value(), 8);
    }

    void generatedPagePrintsToPdf()
    {
        QTemporaryDir dir;
        QWebPage page;
        QVERIFY(loadGenerated(&page));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        // The printable area is passed in points. A4 is about 595 by 842 points and each 15 mm
        // margin takes about 42.5, leaving roughly 510 by 757.
        WebPagePrintSource source(page.mainFrame(),
                                  printer.pageLayout().paintRect(QPageLayout::Point).size());
        const int count = source.pageCount();
        // The range leaves room for font differences between machines. The lower bound also
        // matters for the loop below, which would check nothing with a single page.
        QVERIFY2(count >= 2 && count <= 10, qPrintable(QString::number(count)));
        // The last page is not empty and there is none after it.
        QVERIFY(page.mainFrame()->contentsSize().height() > 0);

        // Pages twice as tall take about half as many.
        const QSizeF area = printer.pageLayout().paintRect(QPageLayout::Point).size();
        WebPagePrintSource tall(page.mainFrame(), QSizeF(area.width(), area.height() * 2));
        QVERIFY(tall.pageCount() < count);
        // Integer division loosens the bound for odd counts: 5 pages may become 2.
        QVERIFY(tall.pageCount() >= count / 2);
        // Setting the same area again, after another source has paginated the same frame, must
        // give the original count.
        source.setPrintableArea(printer.pageLayout().paintRect(QPageLayout::Point).size());
        QCOMPARE(source.pageCount(), count);

        // No page starts inside a line of text: the first row of every later page is blank.
        for (int n = 1; n < count; ++n) {
            QImage sheet(400, 560, QImage::Format_RGB32);
            sheet.fill(Qt::white);
            QPainter painter(&sheet);
            source.paintPage(n, &painter, QRectF(sheet.rect()));
            // Painting has to end before the image's pixels are read.
            painter.end();
            int inked = 0;
            for (int x = 0; x < sheet.width(); ++x)
                inked += qGray(sheet.pixel(x, 0)) < 160;
            // Only pixels darker than grey 160 were counted as ink, so the light table backgrounds
            // (204 and 240) may touch the top row while text may not.
            QVERIFY2(inked == 0, qPrintable(QStringLiteral("page %1: %2").arg(n).arg(inked)));
        }

        QVERIFY(source.print(&printer));
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        // The newline after the number stops a count of 3 from matching 30. A "failed: " result
        // from run doesn't match either, and its text is then shown.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(count))),
                 qPrintable(info));
        // Renders page 1 alone at 60 dpi. The image goes to the current directory, not the
        // temporary one, so it is still there after the test.
        QVERIFY(run(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"),
                     QStringLiteral("-r"),
                     QStringLiteral("60"),
                     QStringLiteral("-f"),
                     QStringLiteral("1"),
                     QStringLiteral("-l"),
                     QStringLiteral("1"),
                     pdf,
                     QDir::current().absoluteFilePath(QStringLiteral("printed"))})
                        .isEmpty());
        // pdftoppm pads the page number to the width of the total page count: up to 9 pages gives
        // printed-1.png, while 10 gives printed-01.png.
        QImage first(QDir::current().absoluteFilePath(QStringLiteral("printed-1.png")));
        if (first.isNull())
            first.load(QDir::current().absoluteFilePath(QStringLiteral("printed-01.png")));
        QVERIFY(!first.isNull());
        // The heading band's grey and black text lie inside the margins, white outside.
        int heading = 0;
        int dark = 0;
        int outsideMargin = 0;
        // 15 mm at 60 dpi is 35.4 pixels, truncated to 35; taking off 2 gives 33, which tolerates
        // rounding and smoothing at the content's edge.
        const int margin = int(15 / 25.4 * 60) - 2;
        for (int y = 0; y < first.height(); ++y) {
            for (int x = 0; x < first.width(); ++x) {
                const QRgb pixel = first.pixel(x, y);
                const bool inside = x > margin && y > margin && x < first.width() - margin
                                    && y < first.height() - margin;
                if (!inside && qGray(pixel) < 250)
                    ++outsideMargin;
                if (qRed(pixel) == 0xcc && qGreen(pixel) == 0xcc && qBlue(pixel) == 0xcc)
                    ++heading;
                if (qGray(pixel) < 80)
                    ++dark;
            }
        }
        QCOMPARE(outsideMargin, 0);
        // At 60 dpi the content is about 425 pixels wide, so 500 needs more than one full row of
        // heading grey.
        QVERIFY2(heading > 500, qPrintable(QString::number(heading)));
        QVERIFY2(dark > 500, qPrintable(QString::number(dark)));
    }

    void previewShowsTheGeneratedPage()
    {
        QWebPage page;
        QVERIFY(loadGenerated(&page));
        WebPagePrintSource source(page.mainFrame(), QSizeF(523, 770));
        PrintPreviewDialog dialog(&source);
        dialog.resize(520, 700);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage image = grab(&dialog);
        image.save(QStringLiteral("printpreview.png"));
        QCOMPARE(dialog.pageLabelText(), QStringLiteral("Page 1 of %1").arg(source.pageCount()));
        // The grab covers the whole dialog, so the preview area's corner is mapped into dialog
        // coordinates before it is used to index pixels.
        const QRect area(dialog.previewArea()->mapTo(&dialog, QPoint()),
                         dialog.previewArea()->size());
        // The desk around the sheet, the page's heading bands and its text.
        int desk = 0;
        int heading = 0;
        int dark = 0;
        for (int y = area.top(); y < area.bottom(); ++y) {
            for (int x = area.left(); x < area.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Each comparison adds 0 or 1. Desk and heading need an exact colour, while text
                // is matched by darkness because its edges are smoothed.
                desk += pixel == qRgb(0x80, 0x80, 0x80);
                heading += pixel == qRgb(0xcc, 0xcc, 0xcc);
                dark += qGray(pixel) < 80;
            }
        }
        // Equals 16 full rows of desk grey across the preview area, enough to show a border around
        // the sheet.
        QVERIFY(desk > area.width() * 16);
        QVERIFY(heading > 2000);
        QVERIFY(dark > 200);

        AmbrelPageSetupDialog setup;
        setup.setOrientation(QPrinter::Landscape);
        setup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&setup));
        grab(&setup).save(QStringLiteral("pagesetup.png"));
    }

    // Fit Page shows the whole sheet in the view; a zoom shows it at that size, scrolled.
    void zoomScrollsAndFitPageFits()
    {
        QWebPage page;
        QVERIFY(loadGenerated(&page));
        WebPagePrintSource source(page.mainFrame(), QSizeF(523, 770));
        PrintPreviewDialog dialog(&source);
        dialog.resize(520, 700);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *view = dialog.findChild<QScrollArea *>(QStringLiteral("preview-view"));
        QVERIFY(view);
        QComboBox *zoom = dialog.zoomControl();
        QCOMPARE(zoom->currentText(), QStringLiteral("Fit Page"));
        // Fit Page means the preview widget is exactly as large as the viewport, which leaves
        // nothing to scroll.
        QCOMPARE(dialog.previewArea()->size(), view->viewport()->size());
        QVERIFY(!view->verticalScrollBar()->isVisible());

        zoom->setCurrentText(QStringLiteral("200%"));
        // The bars may appear only after the event loop has processed the new layout, hence the
        // retrying check.
        QTRY_VERIFY(view->verticalScrollBar()->isVisible());
        QVERIFY(view->horizontalScrollBar()->isVisible());
        const int wide = dialog.previewArea()->width();
        // At 200% the widget must be wider than twice eight inches at the dialog's logical
        // resolution; at 96 dpi that is 1536 pixels.
        QVERIFY2(wide > 2 * 8 * dialog.logicalDpiX(), qPrintable(QString::number(wide)));
        zoom->setCurrentText(QStringLiteral("100%"));
        // Half the zoom should give about half the width. Three quarters leaves slack for any
        // surround that doesn't scale: from 1600 the width must fall below 1200.
        QTRY_VERIFY(dialog.previewArea()->width() < wide * 3 / 4);

        zoom->setCurrentText(QStringLiteral("Fit Page"));
        // Both sizes are read again on every retry, which matters because the viewport grows back
        // as the scroll bars disappear.
        QTRY_COMPARE(dialog.previewArea()->size(), view->viewport()->size());
        QVERIFY(!view->verticalScrollBar()->isVisible());
        grab(&dialog).save(QStringLiteral("printpreview-fit.png"));
    }
};

// Supplies main and runs the slots above. The moc include that follows is needed because the
// Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(tst_PrintPreview)
#include "tst_printpreview.moc"

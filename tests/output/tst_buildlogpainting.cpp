// Build log rows: time, estimate and rate texts on a fixed clock, byte sizes, badges, row
// heights, and the painted rows of a realistic build checked pixel by pixel.

#include "compat/q3listview.h"
#include "compat/qcolorgroup.h"
#include "foundation/path.h"
#include "output/bookmark.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "output/formatbytesize.h"
#include "output/gccdiagnosticparser.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "testregistry.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/imagecatalogue.h"
#include "widgets/textformatting.h"

#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// One minute before midnight: a row that runs 60000 ms ends at 00:00:00 of the next day, so the
// longer cases also show that elapsed time is taken from date and time together and not from the
// time of day.
const QDateTime startTime(QDate(2026, 1, 5), QTime(23, 59, 0));

// The middle colour of a look, as it paints.
QColor lookColor(int look)
{
    // Paints the look on a small white image and reads the pixel at its centre, (20, 10). Taking
    // the expected colour from the gradient itself keeps the badge checks valid when the look's
    // colours change.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    AmbrelLinearGradient(look).paintGradient(&painter, QRectF(0, 0, 40, 20), true, 0);
    // Ends painting before the pixel is read; the painter's own destructor would run only after
    // the return value had been worked out.
    painter.end();
    return image.pixelColor(20, 10);
}

// Counts the pixels whose red, green and blue each lie within the tolerance of the colour; alpha
// is ignored. The area is clipped to the image first, so a rectangle that is empty or wholly
// outside gives 0 instead of reading out of range.
int countNear(const QImage &image, const QRect &area, const QColor &color, int tolerance = 12)
{
    int count = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - color.red()) <= tolerance
                && qAbs(c.green() - color.green()) <= tolerance
                && qAbs(c.blue() - color.blue()) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

// QImage's comparison also looks at the pixel format, and a grabbed widget need not have the
// format of an image made here. Both sides are therefore brought to ARGB32 first. Images of
// different size stay unequal.
bool sameImage(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The tests share two things: the clock value m_now, which the rows read through the time source,
// and the settings object behind the global environmentSettings pointer. Tests that need a log
// make their own on the stack, so no rows pass from one test to the next.
class tst_BuildLogPainting : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once before the tests, and cleanup() after each test function
    // and after each row of a data table.
    void initTestCase();
    void cleanup();

    // A slot with the suffix _data fills the table for the slot of the same name, which then runs
    // once for each row and reads the columns by name with QFETCH.
    void timeTexts_data();
    void timeTexts();
    void runningRowEstimatesTheRemainingTime();
    void rates_data();
    void rates();
    void byteSizes_data();
    void byteSizes();
    void badgesCountDiagnosticsOfGroups();
    void animationFollowsTheClock();
    void rowHeights();
    void wrappedRowsTakeTheKitsHeight();
    void terminatedRowShowsDotsAndFailedPicture();
    void aLongMessageEndsInDotsAtTheColumnEdge();
    // Stays the last test: it takes the fixed clock away and does not set it again, so a test
    // placed after it that relies on setNow() would have to install the time source anew.
    void paintsARealisticBuild();

private:
    void setNow(qint64 msecsAfterStart);

    // Declared before m_settings and so destroyed after it: the directory that holds the two
    // settings files is still there while the settings object goes away.
    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    // The fixed clock's present value. The time source reads this member at each call, so an
    // assignment takes effect at once for rows that already exist.
    QDateTime m_now;
};

void tst_BuildLogPainting::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The settings get two files in the temporary directory, so the tests don't touch the settings
    // of the user who runs them.
    m_settings = std::make_unique<EnvironmentSettings>(Path(m_dir.filePath("a.xml")),
                                                       Path(m_dir.filePath("b.xml")));
    // The global pointer only borrows the object; m_settings keeps the ownership, so it must live
    // as long as code that reads the settings can run.
    environmentSettings = m_settings.get();
    m_settings->makeOptionTable();
    // The time source is static and so serves the rows of all logs. It captures this, which is why
    // it must not be called once the test object is gone.
    BuildLogItem::setTimeSource([this] { return m_now; });
    m_now = startTime;
}

void tst_BuildLogPainting::cleanup()
{
    // Done here and not at the end of the tests because a failing QCOMPARE or QVERIFY returns from
    // its test at once. The next test, or the next data row, still starts at startTime and with
    // decimal sizes, even after rates() has switched to binary ones.
    m_now = startTime;
    m_settings->option(EnvironmentOption::SizeUnitStyle)->setValue(QStringLiteral("Decimal (kB)"));
}

void tst_BuildLogPainting::setNow(qint64 msecsAfterStart)
{
    // Counts from startTime and not from the current value: setNow(4000) followed by setNow(10000)
    // leaves the clock at 10 seconds, not at 14.
    m_now = startTime.addMSecs(msecsAfterStart);
}

void tst_BuildLogPainting::timeTexts_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<QString>("text");
    // Below ten seconds the text has one decimal, which is cut and not rounded: 3456 ms is 3.4s,
    // and 9999 ms further down is 9.9s and not 10.0s.
    QTest::newRow("3456") << qint64(3456) << QStringLiteral("3.4s");
    QTest::newRow("42000") << qint64(42000) << QStringLiteral("42s");
    QTest::newRow("65000") << qint64(65000) << QStringLiteral("1:05s");
    // A row that ends in the same millisecond as it began still has a time text; it is not treated
    // like a row without a clock.
    QTest::newRow("0 counts as 1") << qint64(0) << QStringLiteral("0.0s");
    QTest::newRow("9999") << qint64(9999) << QStringLiteral("9.9s");
    // The edge between the two short forms: from 10000 ms on the decimal is dropped. The next edge
    // is at 60000 ms, where minutes appear and the seconds take two digits, as in 1:05s.
    QTest::newRow("10000") << qint64(10000) << QStringLiteral("10s");
    QTest::newRow("60000") << qint64(60000) << QStringLiteral("1:00s");
    // Across midnight and for hours the minutes keep counting.
    QTest::newRow("two hours") << qint64(7325000) << QStringLiteral("122:05s");
}

void tst_BuildLogPainting::timeTexts()
{
    QFETCH(qint64, elapsed);
    QFETCH(QString, text);
    BuildLog log;
    // The clock stands at startTime here, thanks to initTestCase() or the last cleanup(), so the
    // row's start is the zero point that setNow() counts from.
    BuildLogItem *row = log.beginGroup(QStringLiteral("Build"), BuildLogItem::Clock);
    // The clock has to move before endGroup(), since the row's end is taken when the group closes;
    // in the other order every case would show 0.0s.
    setNow(elapsed);
    log.endGroup();
    QCOMPARE(row->timeText(), text);
    // A row without the clock has no times.
    BuildLogItem *plain = log.addSuccess(QStringLiteral("plain"));
    QCOMPARE(plain->timeText(), QString());
}

void tst_BuildLogPainting::runningRowEstimatesTheRemainingTime()
{
    BuildLog log;
    BuildLogItem *row = log.beginGroup(QStringLiteral("Build"), BuildLogItem::Clock);
    // With no steps set yet the row must not divide by zero; it shows 0 of 0 and leaves the place
    // after ETA empty.
    QCOMPARE(row->progressText(), QStringLiteral("0 of 0, ETA "));
    row->setStepTotal(10);
    row->setStepsDone(3);
    setNow(4000);
    // The texts follow the clock only when the row is told to take it up, so updateTimes() comes
    // after setNow() and after the step numbers are in place.
    row->updateTimes();
    // While the row runs, its time text is the estimate and not the time spent. After 4 s with 3
    // of 10 steps done the seven steps left are put at 7.0s, one second each; reckoning 4000 / 3
    // ms per step would give 9.3s instead.
    QCOMPARE(row->timeText(), QStringLiteral("7.0s"));
    QCOMPARE(row->progressText(), QStringLiteral("3 of 10, ETA 7.0s"));
    QCOMPARE(row->rateText(), QString());
    setNow(10000);
    row->setStepsDone(10);
    log.endGroup();
    // Once the group is closed the text changes its form: the count and the time spent take the
    // place of the ETA.
    QCOMPARE(row->progressText(), QStringLiteral("10 steps in 10s"));
}

void tst_BuildLogPainting::rates_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("steps");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("progress");
    // The rate is steps divided by seconds: 120 files in 60000 ms make 2 files/s. The progress
    // text uses the same time format as timeTexts() checks, hence 1:00s.
    QTest::newRow("files") << int(BuildLogItem::UnitFiles) << 120 << qint64(60000)
                           << QStringLiteral("2 files/s") << QStringLiteral("120 files in 1:00s");
    QTest::newRow("targets") << int(BuildLogItem::UnitTargets) << 3 << qint64(1000)
                             << QStringLiteral("3 targets/s")
                             << QStringLiteral("3 targets in 1.0s");
    QTest::newRow("projects") << int(BuildLogItem::UnitProjects) << 4 << qint64(2000)
                              << QStringLiteral("2 projects/s")
                              << QStringLiteral("4 projects in 2.0s");
    QTest::newRow("folders") << int(BuildLogItem::UnitFolders) << 30 << qint64(3000)
                             << QStringLiteral("10 folders/s")
                             << QStringLiteral("30 folders in 3.0s");
    // For this row rates() puts its own texts in place of these two, as it runs with binary sizes;
    // what it still takes from here is that the rate is not null and that the progress is to be
    // checked.
    QTest::newRow("bytes") << int(BuildLogItem::UnitBytes) << 5000000 << qint64(1000)
                           << QStringLiteral("4.9 MB/s") << QStringLiteral("4.9 MB in 1.0s");
    // Without a unit flag there is no rate at all, and the progress text falls back to the word
    // steps. The count is grouped in thousands.
    QTest::newRow("no unit") << 0 << 1200 << qint64(1000) << QString()
                             << QStringLiteral("1,200 steps in 1.0s");
    // The empty progress text here means that progress is not compared for this row; it is not an
    // expected value.
    QTest::newRow("one step has no rate")
            << int(BuildLogItem::UnitFiles) << 1 << qint64(1000) << QString() << QString();
}

void tst_BuildLogPainting::rates()
{
    QFETCH(int, unit);
    QFETCH(int, steps);
    QFETCH(qint64, elapsed);
    QFETCH(QString, rate);
    QFETCH(QString, progress);
    // Binary steps of 1024: 5,000,000 bytes read 4.7 MB, and in decimal steps 5.0 MB.
    m_settings->option(EnvironmentOption::SizeUnitStyle)->setValue(QStringLiteral("Binary (KB)"));
    BuildLog log;
    // The row gets its start time as an argument and is not opened as a group, so elapsed time
    // runs from startTime without a beginGroup() or endGroup().
    BuildLogItem *row
            = log.addSuccess(QStringLiteral("Find"), BuildLogItem::Clock | unit, startTime, 0);
    row->setStepTotal(steps);
    row->setStepsDone(steps);
    setNow(elapsed);
    row->updateTimes();
    QString expectedRate = rate;
    QString expectedProgress = progress;
    // 5,000,000 / 1,048,576 is 4.768, cut to 4.7. As the row lasts exactly one second, the rate
    // and the total show the same number.
    if (unit == BuildLogItem::UnitBytes) {
        expectedRate = QStringLiteral("4.7 MB/s");
        expectedProgress = QStringLiteral("4.7 MB in 1.0s");
    }
    QCOMPARE(row->rateText(), expectedRate);
    // A null and an empty QString compare equal, so the comparison above can't tell them apart.
    // This line requires a missing rate to be null.
    QCOMPARE(row->rateText().isNull(), rate.isNull());
    if (!progress.isEmpty())
        QCOMPARE(row->progressText(), expectedProgress);
}

void tst_BuildLogPainting::byteSizes_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("space");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("text");
    // Mode 0 divides by 1000 and writes kB; modes 1 and 2 both divide by 1024 and differ in the
    // unit names, KB against kiB. So 1536 gives 1.5 in either binary mode.
    QTest::newRow("1536 binary") << 1536u << 1 << true << false << QStringLiteral("1.5 KB");
    QTest::newRow("5,000,000 decimal")
            << 5000000u << 0 << true << false << QStringLiteral("5.0 MB");
    // With plain set, a value below one unit step is written as a whole number with the word
    // passed in, and 1 takes the singular. Without it the same range is shown as a fraction, as
    // 500 gives 0.5 kB.
    QTest::newRow("999 plain") << 999u << 0 << true << true << QStringLiteral("999 bytes");
    QTest::newRow("1 plain") << 1u << 0 << true << true << QStringLiteral("1 byte");
    QTest::newRow("0 plain") << 0u << 0 << true << true << QStringLiteral("0 bytes");
    QTest::newRow("500 not plain") << 500u << 0 << true << false << QStringLiteral("0.5 kB");
    QTest::newRow("no space") << 1536u << 1 << false << false << QStringLiteral("1.5KB");
    QTest::newRow("kibi") << 1536u << 2 << true << false << QStringLiteral("1.5 kiB");
    QTest::newRow("mebi") << 3u * 1048576u << 2 << true << false << QStringLiteral("3.0 MiB");
    // The change to the next unit comes above the square of the base, not at it: 1,000,000 is
    // still written in kB, with a thousands separator, while 5,000,000 is written in MB.
    QTest::newRow("exactly base squared")
            << 1000000u << 0 << true << false << QStringLiteral("1,000.0 kB");
    // The largest 32-bit value stays in MB, as no larger unit is used. 4294.967 is cut to 4,294.9;
    // rounding would give 4,295.0.
    QTest::newRow("largest") << 4294967295u << 0 << true << false << QStringLiteral("4,294.9 MB");
    QTest::newRow("unknown mode counts as 0")
            << 1500u << 9 << true << false << QStringLiteral("1.5 kB");
}

void tst_BuildLogPainting::byteSizes()
{
    QFETCH(uint, value);
    QFETCH(int, mode);
    QFETCH(bool, space);
    QFETCH(bool, plain);
    QFETCH(QString, text);
    QCOMPARE(
            formatByteSize(value, mode, QStringLiteral("bytes"), QStringLiteral("B"), space, plain),
            text);
}

void tst_BuildLogPainting::badgesCountDiagnosticsOfGroups()
{
    BuildLog log;
    // The group stays open, so the errors, warning and notes that follow are added below it and
    // raise its counts.
    BuildLogItem *group = log.beginGroup(QStringLiteral("Build"), 0);
    log.addError(QStringLiteral("e1"));
    log.addError(QStringLiteral("e2"));
    log.addWarning(QStringLiteral("w"));
    log.addNote(QStringLiteral("n1"));
    log.addNote(QStringLiteral("n2"));
    // The first argument is the column and the second the badge's place: errors, warnings, notes,
    // in that order. Another column or a fourth place gives a null text.
    QCOMPARE(group->badgeText(0, 0), QStringLiteral("2 Errors"));
    QCOMPARE(group->badgeText(0, 1), QStringLiteral("1 Warning"));
    QCOMPARE(group->badgeText(0, 2), QStringLiteral("2 Notes"));
    QCOMPARE(group->badgeText(1, 0), QString());
    QCOMPARE(group->badgeText(0, 3), QString());
    // A badge text set by hand goes before the counts; the two errors are still there but no
    // longer show in the first place.
    group->setBadge(QStringLiteral("own"));
    QCOMPARE(group->badgeText(0, 0), QStringLiteral("own"));
    // Counts without rows below give no count badge.
    BuildLogItem *lone = log.addMessage(0, nullptr, QStringLiteral("lone"), 0);
    lone->count(4);
    QCOMPARE(lone->badgeText(0, 0), QString());
    // The picture of a row without children follows its counts.
    QCOMPARE(lone->pixmap(0)->cacheKey(), QPixmap(*greenDotPixmap()).cacheKey());
    // count() alone leaves the picture as it was, the green dot. refresh() chooses it again from
    // the counts, and severity 4, the one counted above, gives the error picture.
    lone->refresh();
    QCOMPARE(lone->pixmap(0)->toImage(), errorPixmap()->toImage());
}

void tst_BuildLogPainting::animationFollowsTheClock()
{
    BuildLog log;
    BuildLogItem *row = log.beginGroup(QStringLiteral("Build"), BuildLogItem::Clock);
    // The pictures expected for seconds 0 to 4. They repeat after four, and second 0 shows the
    // fourth one.
    const QPixmap *expected[] = {taskNote4Pixmap(),
                                 taskNote1Pixmap(),
                                 taskNote2Pixmap(),
                                 taskNote3Pixmap(),
                                 taskNote4Pixmap()};
    for (int i = 0; i < 5; ++i) {
        // Half a second past each full second, so that a case doesn't sit on the edge where the
        // picture changes.
        setNow(i * 1000 + 500);
        QVERIFY(row->advanceAnimation());
        QCOMPARE(row->animationPixmap(), expected[i]);
        // A second call within the same second reports no change, so a caller can use the result
        // to decide whether the row needs painting again.
        QVERIFY(!row->advanceAnimation());
    }
    // "Idle" under the row moves its animation on.
    setNow(5500);
    // advanceAnimation() is not called here: the message itself has to bring the picture from the
    // fourth on to the first.
    log.addMessage(0, row, QStringLiteral("Idle"), 0);
    QCOMPARE(row->animationPixmap(), taskNote1Pixmap());
    log.endGroup();
    // A row that has ended no longer moves, and neither does one without the clock flag.
    QVERIFY(!row->advanceAnimation());
    BuildLogItem *still = log.addMessage(QStringLiteral("no clock"), 0);
    QVERIFY(!still->advanceAnimation());
}

void tst_BuildLogPainting::rowHeights()
{
    BuildLog log;
    log.resize(500, 300);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    BuildLogItem *top = log.addMessage(QStringLiteral("top"), 0);
    BuildLogItem *compact = log.addMessage(QStringLiteral("compact"), BuildLogItem::Compact);
    BuildLogItem *group = log.beginGroup(QStringLiteral("group"), 0);
    BuildLogItem *nested = log.addMessage(QStringLiteral("nested"), 0);
    log.endGroup();
    // Lets pending events run, so that heights are read after the log has had the chance to lay
    // out its rows.
    QCoreApplication::processEvents();
    const int fontHeight = QFontMetrics(log.listView()->font()).height();
    // An ordinary top-level row has room for two lines of text and 8 pixels more: with a font
    // height of 16 that is 40. Compact rows and rows inside a group share one smaller height.
    QCOMPARE(top->height(), 2 * fontHeight + 8);
    QCOMPARE(group->height(), 2 * fontHeight + 8);
    QVERIFY(compact->height() < top->height());
    QCOMPARE(compact->height(), nested->height());
    const QFontMetrics metrics(log.listView()->font());
    // The width asked for is the width of the text plus 10 pixels.
    QCOMPARE(nested->width(metrics, log.listView(), 0),
             metrics.horizontalAdvance(QStringLiteral("nested")) + 10);
}

void tst_BuildLogPainting::wrappedRowsTakeTheKitsHeight()
{
    // Diagnostic rows wrap their text; the log reckons their height without shaping the whole
    // text. Whatever the length, it must come out as the kit's own rule gives it.
    BuildLog log;
    log.resize(520, 300);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    BuildLogItem *group = log.beginGroup(QStringLiteral("Compiling main.c"), 0);
    const QStringList words{"expected",
                            "';'",
                            "before",
                            "'}'",
                            "token",
                            "in",
                            "an",
                            "initializer",
                            "of",
                            "'struct",
                            "motor'",
                            "[-Wmissing-braces]"};
    QList<BuildLogItem *> rows;
    QString text;
    for (int i = 0; i < 90; ++i) {
        // Row i holds i + 1 words, going round the word list, so the texts grow one word at a time
        // and pass through the lengths at which a new line begins.
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + words[i % words.size()];
        Bookmark b;
        b.location = QStringLiteral("/p/main.c");
        b.line = i + 1;
        // Goes through the severities 2, 3 and 4, so that rows of different kinds are measured.
        b.severity = 2 + i % 3;
        b.title = text;
        rows << log.addProcessedOutput(0, group, b);
    }
    QCoreApplication::processEvents();
    int wrapped = 0;
    for (int i = 0; i < rows.size(); ++i) {
        // A plain kit row in the same list view, with word wrap on and the same picture and text,
        // serves as the measure: setup() works out its height by the kit's own rule.
        auto *kit = new AmbrelListViewItem(log.listView(), nullptr);
        kit->wordWrap = true;
        kit->setPixmap(0, *rows[i]->pixmap(0));
        kit->setText(0, rows[i]->text(0));
        kit->setup();
        QVERIFY2(rows[i]->height() == kit->height(),
                 qPrintable(QStringLiteral("%1 words: %2 against the kit's %3")
                                    .arg(i + 1)
                                    .arg(rows[i]->height())
                                    .arg(kit->height())));
        wrapped += kit->height() > rows[0]->height() ? 1 : 0;
        // Takes the measuring row out of the view again before the next one is made, so they don't
        // pile up among the log's rows.
        delete kit;
    }
    // Guards the test itself: more than 60 of the 90 rows must be taller than the one-word row, or
    // the comparison would mostly have been between single lines.
    QVERIFY(wrapped > 60);
}

void tst_BuildLogPainting::terminatedRowShowsDotsAndFailedPicture()
{
    BuildLog log;
    log.resize(600, 200);
    BuildLogItem *terminated = log.beginGroup(QStringLiteral("Stopped build"), BuildLogItem::Clock);
    setNow(1500);
    // The row is marked as terminated while its group is still open; endGroup() must then leave
    // that state alone, which the picture check below shows.
    log.terminated(terminated);
    log.endGroup();
    BuildLogItem *ok
            = log.addSuccess(QStringLiteral("Finished"), BuildLogItem::Clock, startTime, 0);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QCoreApplication::processEvents();
    // Grabs the viewport and not the whole log, because itemRect() gives viewport coordinates.
    // They are used as pixel positions directly, which holds at a device pixel ratio of 1.
    const QImage image = log.listView()->viewport()->grab().toImage();
    const QRect terminatedRect = log.listView()->itemRect(terminated);
    const QRect okRect = log.listView()->itemRect(ok);
    QVERIFY(terminatedRect.isValid() && okRect.isValid());

    // The failed picture at (7, 4) of the message cell.
    const QImage failed = taskFailedPixmap()->toImage();
    const QImage drawn = image.copy(QRect(terminatedRect.topLeft() + QPoint(7, 4), failed.size()));
    // The expected picture is laid over the view's base colour, so that see-through pixels come
    // out as they do on the row's background.
    QImage expected(failed.size(), QImage::Format_ARGB32);
    expected.fill(log.listView()->palette().color(QPalette::Base));
    // The painter is a temporary and ends with this statement, so the image is finished when it is
    // compared.
    QPainter(&expected).drawImage(0, 0, failed);
    QVERIFY(sameImage(drawn, expected));

    // Both status badges use look 3868; their texts differ: three dots and "OK".
    const int statusLeft = log.listView()->columnWidth(0);
    const QColor badge = lookColor(3868);
    const QRect terminatedStatus(statusLeft, terminatedRect.top(), 180, terminatedRect.height());
    const QRect okStatus(statusLeft, okRect.top(), 180, okRect.height());
    QVERIFY(countNear(image, terminatedStatus, badge) > 50);
    QVERIFY(countNear(image, okStatus, badge) > 50);
    QVERIFY(!sameImage(image.copy(terminatedStatus), image.copy(okStatus.translated(0, 0))));
}

void tst_BuildLogPainting::aLongMessageEndsInDotsAtTheColumnEdge()
{
    // A message wider than its column is painted as its shortened form with "...": the row
    // looks exactly like a row whose message is that shortened form.
    BuildLog log;
    log.resize(500, 200);
    const QString message
            = QStringLiteral("/home/user/projects/firmware/src/protocol/decoder.c: the "
                             "regular expression needs too much work; the rest of "
                             "the file was not searched");
    BuildLogItem *row = log.addError(message);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    Q3ListView *view = log.listView();
    const int width = view->columnWidth(0);
    // Paints just this row's message cell into an image of its own. The row is captured by
    // reference, so a second call after setMessage() paints the new text.
    const auto painted = [&] {
        QImage image(width, row->height(), QImage::Format_ARGB32);
        QPainter painter(&image);
        painter.setFont(view->font());
        row->paintCell(&painter, QColorGroup(view->palette()), 0, width, Qt::AlignLeft);
        painter.end();
        return image;
    };
    const QImage longRow = painted();
    // The room left for text: the column less one pixel, the picture and 13 pixels of spacing. In
    // a column of 400 with a picture 16 wide that is 370. It has to agree with what the row's
    // painting reserves, or the two shortened texts would differ.
    const int room = width - 1 - (taskFailedPixmap()->width() + 13);
    QImage probe(width, row->height(), QImage::Format_ARGB32);
    // Measures with a painter on the same kind of image and with the same font as the painted row,
    // so the text is cut at the same character.
    QPainter measuring(&probe);
    measuring.setFont(view->font());
    const QString shortened = elideText(message, measuring.fontMetrics(), room);
    measuring.end();
    // Makes sure the message really was too long; otherwise the row would be compared with itself
    // and the test would prove nothing.
    QVERIFY(shortened.endsWith(QLatin1String("...")));
    row->setMessage(shortened);
    QVERIFY(sameImage(longRow, painted()));
}

void tst_BuildLogPainting::paintsARealisticBuild()
{
    m_now = QDateTime::currentDateTime();
    // From here on real time counts, so the start times below are set back from currentDateTime()
    // and the texts with times are not compared exactly.
    BuildLogItem::setTimeSource(nullptr);
    BuildLog log;
    log.resize(760, 520);
    auto parser = std::make_unique<GccDiagnosticParser>();
    parser->setWorkingDirectory(QStringLiteral("/home/dev/robot"));
    log.setParser(std::move(parser));

    BuildLogItem *done = log.addSuccess(QStringLiteral("Loaded solution robot"),
                                        BuildLogItem::Clock | BuildLogItem::UnitProjects,
                                        QDateTime::currentDateTime().addMSecs(-1250),
                                        4);
    BuildLogItem *failed
            = log.beginGroup(QStringLiteral("Building firmware (Release)"), BuildLogItem::Clock);
    log.addError(QStringLiteral("Linker script not found"));
    log.endGroup(QStringLiteral("Build failed"));
    BuildLogItem *build
            = log.beginGroup(QStringLiteral("Building robot (Debug)"),
                             BuildLogItem::Clock | BuildLogItem::UnitFiles | BuildLogItem::OpenRow);
    // Set back by 4.2 seconds, so that the row looks like a build under way, with 5 of 12 steps
    // done.
    build->setStartTime(QDateTime::currentDateTime().addMSecs(-4200));
    build->setStepTotal(12);
    build->setStepsDone(5);
    log.beginGroup(QStringLiteral("Compiling motor.c"), BuildLogItem::OpenRow);
    const char *const output[] = {
            "In file included from src/motor.c:3:",
            "src/pid.h: In function 'pid_step':",
            "src/pid.h:14:12: warning: unused variable 'gain' [-Wunused-variable]",
            "   14 |     double gain = 0.5;",
            "      |            ^~~~",
            "src/motor.c:41:5: error: 'speed' undeclared (first use in this function)",
            "   41 |     speed = clamp(speed, 0, 100);",
            "      |     ^~~~~",
            "src/motor.c:41:5: note: each undeclared identifier is reported only once for each "
            "function it appears in",
    };
    for (const char *line : output)
        log.processOutput(QString::fromLatin1(line), true);
    // Closes the group for motor.c only. The build group stays open, so the next row goes below it
    // and the build is painted as still running, with its progress bar.
    log.endGroup();
    log.addSuccess(QStringLiteral("Compiling sensor.c"));
    build->updateTimes();
    Q_UNUSED(done)
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QCoreApplication::processEvents();
    const QImage image = log.grab().toImage();
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("buildlog.png"));
    QVERIFY(image.save(path));
    // The first image vanishes with the temporary directory; setting this variable to a file path
    // keeps a copy to look at.
    if (qEnvironmentVariableIsSet("BUILDLOG_SCREENSHOT"))
        image.save(qEnvironmentVariable("BUILDLOG_SCREENSHOT"));

    const QImage viewport = log.listView()->viewport()->grab().toImage();
    const int statusLeft = log.listView()->columnWidth(0);
    // The running build shows its progress bar frame in the status column.
    const QRect buildRect = log.listView()->itemRect(build);
    // The outline of a 160 by 14 frame has 2 * 160 + 2 * 12 = 344 pixels, so 100 leaves room for
    // small differences and still rules out a stray match.
    QVERIFY(countNear(viewport,
                      QRect(statusLeft, buildRect.top(), 180, buildRect.height()),
                      QColor(164, 191, 229),
                      2)
            > 100);
    // The frame is 160 by 14 pixels, as its corners (L, Y) and (L + 159, Y + 13) say.
    QRect frame;
    const QRect statusCell(statusLeft, buildRect.top(), 180, buildRect.height());
    // Joins the pixels of exactly the frame's colour into one bounding rectangle. A single pixel
    // of that colour elsewhere in the cell would widen it and fail the size check.
    for (int y = statusCell.top(); y <= statusCell.bottom(); ++y) {
        for (int x = statusCell.left(); x <= statusCell.right(); ++x) {
            if (viewport.pixelColor(x, y) == QColor(164, 191, 229))
                frame |= QRect(x, y, 1, 1);
        }
    }
    QCOMPARE(frame.size(), QSize(160, 14));
    // The bar is centred in a status column 180 pixels wide, which leaves 10 pixels on each side.
    QCOMPARE(frame.left() - statusLeft, (180 - 160) / 2);
    // The failed build: error badge in the status column, failed picture in the message.
    const QRect failedRect = log.listView()->itemRect(failed);
    QVERIFY(countNear(viewport,
                      QRect(statusLeft, failedRect.top(), 180, failedRect.height()),
                      lookColor(3856))
            > 50);
    // One pixel from inside the failed picture stands for the whole: its colour has to turn up in
    // the first 40 pixels of the row.
    QVERIFY(countNear(viewport,
                      QRect(0, failedRect.top(), 40, failedRect.height()),
                      taskFailedPixmap()->toImage().pixelColor(8, 8),
                      4)
            > 0);
    // Top-level rows after the first are parted by a light line along their top edge.
    QCOMPARE(viewport.pixelColor(statusLeft + 5, failedRect.top()), QColor(224, 224, 224));
    // The nested error row carries the error picture.
    BuildLogItem *error = nullptr;
    // Takes the first located entry of severity 4 that has a line number, so an error without one
    // is passed over. The loop ends as soon as a row is found.
    for (int i = 0; i < log.locatedCount() && !error; ++i) {
        if (log.locatedBookmark(i).severity == 4 && log.locatedBookmark(i).line > 0)
            error = log.locatedRow(i);
    }
    QVERIFY(error);
    QCOMPARE(error->bookmark().location, QStringLiteral("/home/dev/robot/src/motor.c"));
    QCOMPARE(error->pixmap(0)->toImage(), errorPixmap()->toImage());
    // Its status column says where it points; group rows have no such text.
    QCOMPARE(error->text(1), QStringLiteral("motor.c:41"));
    QCOMPARE(error->parent()->text(1), QString());
    const QRect errorRect = log.listView()->itemRect(error);
    // Black with a wide tolerance also counts the softened edges of the letters; this shows that
    // the text is painted there, not what it says.
    QVERIFY(countNear(viewport,
                      QRect(statusLeft, errorRect.top(), 180, errorRect.height()),
                      QColor(0, 0, 0),
                      140)
            > 20);
    // Rows with rows below them show a clear arrow: the build row at its place in the message
    // column, the nested group in its indentation step.
    const auto dark = [&](const QRect &area) {
        return countNear(viewport, area, Qt::black, 130);
    };
    // The arrow is looked for in a box of 10 by 10 pixels near the lower edge of the row, and 15
    // dark pixels are enough to tell it from an empty place.
    QVERIFY(dark(QRect(20, buildRect.top() + buildRect.height() - 16, 10, 10)) >= 15);
    const QRect groupRect = log.listView()->itemRect(error->parent());
    QVERIFY(dark(QRect(0, groupRect.top(), log.listView()->treeStepSize(), groupRect.height()))
            >= 15);
}

QTEST_MAIN(tst_BuildLogPainting)
#include "tst_buildlogpainting.moc"

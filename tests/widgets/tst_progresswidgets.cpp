/*
 * Checks progress displays by their results: painted bars by the colours along a row of pixels,
 * the text bar by the exact bytes it prints, labels and timers by their numbers. For the text bar
 * the program starts itself again as a child process with a switch and a scenario name; main sends
 * such a run to runChild, and textProgress compares the child's output with its table. The pixel
 * tests go through tones, which turns an image row into a short string such as "1o 50b 50g 1o".
 */
#include "testdeadlines.h"
#include "widgets/ambrelprogressbar.h"
#include "widgets/ambrelprogressdialog.h"
#include "widgets/backofftimer.h"
#include "widgets/meterpainting.h"
#include "widgets/progresslabel.h"
#include "widgets/textprogressbar.h"

#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

namespace {

// Passed by textProgress and recognised by main; the scenario name must follow it as the only
// other argument.
const char childSwitch[] = "--text-progress";

// A text bar whose task always took a fixed time.
class FixedTimeTextProgressBar : public TextProgressBar
{
public:
    FixedTimeTextProgressBar(int lineWidth, qint64 elapsed)
        : TextProgressBar(lineWidth)
        , m_elapsed(elapsed)
    {}

protected:
    // Replaces the real clock, so that the printed durations are the same on each run: 2500
    // appears as "2.5 seconds", 800 as "800.0 milliseconds".
    qint64 elapsedMilliseconds() const override { return m_elapsed; }

private:
    qint64 m_elapsed;
};

// Standard output is what the text bar is for, so each scenario runs in a child of its own.
int runChild(const char *scenario)
{
    // The names must match the scenario column of textProgress_data. An unknown name prints
    // nothing and still returns 0, so it shows up as differing output, not as a bad exit code.
    if (std::strcmp(scenario, "half") == 0) {
        FixedTimeTextProgressBar bar(80, 0);
        bar.progress(31, 62, QStringLiteral("Building"));
        // Without further arguments the total and the label of the running task stay in force.
        // Reaching the total ends the task: the line is cleared and the completion message is
        // printed.
        bar.progress(62);
    } else if (std::strcmp(scenario, "seconds") == 0) {
        FixedTimeTextProgressBar bar(30, 2500);
        bar.setShowElapsedTime(true);
        bar.progress(0, 100, QStringLiteral("Copy"), "files");
        bar.progress(100);
    } else if (std::strcmp(scenario, "milliseconds") == 0) {
        FixedTimeTextProgressBar bar(30, 800);
        bar.setShowElapsedTime(true);
        bar.progress(0, 100, QStringLiteral("Copy"));
        bar.progress(100);
    } else if (std::strcmp(scenario, "message") == 0) {
        FixedTimeTextProgressBar bar(20, 0);
        // With no task running, a message is printed without a bar after it; the later one is
        // followed by the bar drawn anew.
        bar.message(QStringLiteral("no task yet"));
        bar.progress(1, 4, QStringLiteral("Job"));
        bar.message(QStringLiteral("note"));
    }
    return 0;
}

// The order matters: tones uses these values as indexes into its string of letters.
enum Tone { Outline, Blue, Grey, Red, Green, Other };

// Sorts a pixel by which channel leads, with margins that tolerate shading. The outline's exact
// grey is tested first, because it would also pass the test for Grey.
Tone toneAt(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    if (c == QColor(163, 163, 163))
        return Outline;
    if (c.blue() > c.red() + 40 && c.blue() > c.green())
        return Blue;
    if (c.red() > c.green() + 40 && c.red() > c.blue() + 40)
        return Red;
    if (c.green() > c.red() + 40 && c.green() > c.blue() + 40)
        return Green;
    // The limit of 250 keeps the white background out of Grey, so it comes out as Other.
    if (qAbs(c.red() - c.blue()) < 30 && qAbs(c.red() - c.green()) < 30 && c.red() < 250)
        return Grey;
    return Other;
}

// The tones of the middle row from column first to column last, run-length coded.
QString tones(const QImage &image, int first, int last)
{
    static const char names[] = "obgrGx";
    QString result;
    int run = 0;
    Tone previous = Other;
    const int y = image.height() / 2;
    // Goes one column past the last to write out the final run. That extra step uses Other instead
    // of reading a pixel, which could lie outside the image.
    for (int x = first; x <= last + 1; ++x) {
        const Tone tone = x <= last ? toneAt(image, x, y) : Other;
        // Nothing is written at the first column, where no run has been counted yet and previous
        // holds only its starting value.
        if (x > first && (tone != previous || x > last)) {
            result += QStringLiteral("%1%2 ").arg(run).arg(QLatin1Char(names[previous]));
            run = 0;
        }
        previous = tone;
        ++run;
    }
    return result.trimmed();
}

QImage blankImage(int width, int height)
{
    // A new QImage has undefined contents, so it is filled before anything is painted on it.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

class tst_ProgressWidgets : public QObject
{
    Q_OBJECT

private slots:
    // The bar is 102 wide with one outline column on each side, leaving 100 inner columns. Half of
    // 100 steps fills 50 of them; 1 of 1000 would be a tenth of a column and is rounded up to one.
    // A progress of -1, or a total of 0 or -1, leaves the bar grey.
    void progressBarPixels_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("row");
        QTest::newRow("half") << 100 << 50 << "1o 50b 50g 1o";
        QTest::newRow("one step rounds up") << 1000 << 1 << "1o 1b 99g 1o";
        QTest::newRow("done") << 100 << 100 << "1o 100b 1o";
        QTest::newRow("not started") << 100 << -1 << "1o 100g 1o";
        QTest::newRow("no total") << 0 << 50 << "1o 100g 1o";
        QTest::newRow("unknown total") << -1 << 50 << "1o 100g 1o";
    }
    void progressBarPixels()
    {
        QFETCH(int, total);
        QFETCH(int, progress);
        QImage image = blankImage(102, 12);
        {
            // The enclosing block destroys the painter, and so ends the painting, before the image
            // is read.
            QPainter painter(&image);
            paintProgressBar(&painter, 0, 0, 102, 12, total, progress);
        }
        QTEST(tones(image, 0, 101), "row");
        // The outline leaves its corners open.
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(image.pixelColor(101, 11), QColor(Qt::white));
        QCOMPARE(image.pixelColor(1, 0), QColor(163, 163, 163));
    }

    void segmentPixels()
    {
        QImage image = blankImage(102, 12);
        {
            QPainter painter(&image);
            // Later segments cover earlier ones. Red runs from 0 to 50, but green takes 25 to 50,
            // leaving 25 red; the gap up to 75 stays grey, then come 10 blue and a grey rest of
            // 15.
            paintMeterSegments(&painter,
                               0,
                               0,
                               102,
                               12,
                               100,
                               {{0, 50, Qt::red}, {25, 25, Qt::green}, {75, 10, Qt::blue}});
        }
        QCOMPARE(tones(image, 0, 101), QStringLiteral("1o 25r 25G 25g 10b 15g 1o"));

        QImage empty = blankImage(102, 12);
        {
            QPainter painter(&empty);
            // With a total of 0 no segment can be scaled, so the one given must not be drawn.
            paintMeterSegments(&painter, 0, 0, 102, 12, 0, {{0, 50, Qt::red}});
        }
        QCOMPARE(tones(empty, 0, 101), QStringLiteral("1o 100g 1o"));
    }

    void progressBarWidget()
    {
        AmbrelProgressBar bar;
        QCOMPARE(bar.totalSteps(), 100);
        QCOMPARE(bar.progress(), -1);
        QVERIFY(bar.sizeHint().isValid());
        QCOMPARE(bar.minimumSizeHint(), bar.sizeHint());
        QCOMPARE(bar.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

        bar.resize(102, 12);
        // Progress comes first, then the total. A progress above the total is kept as given, not
        // capped.
        bar.setProgress(150, 100);
        QCOMPARE(bar.totalSteps(), 100);
        QCOMPARE(bar.progress(), 150);
        // The blue part runs past the inner rectangle: no grey is left.
        QCOMPARE(tones(bar.grab().toImage(), 1, 100), QStringLiteral("100b"));

        bar.setProgress(50);
        QCOMPARE(tones(bar.grab().toImage(), 0, 101), QStringLiteral("1o 50b 50g 1o"));
        // Progress still stands at 50 here; a total of 10 then reads back as -1, a value for which
        // the painted bar stays empty.
        bar.setTotalSteps(10);
        QCOMPARE(bar.totalSteps(), -1);
        bar.reset();
        bar.setProgress(5, 20);
        QCOMPARE(bar.totalSteps(), 20);
        QCOMPARE(bar.progress(), 5);
        // Returns progress to -1, the value of a bar that has not started, rather than to 0.
        bar.reset();
        QCOMPARE(bar.progress(), -1);
        bar.showInTaskBar = true;
        bar.setProgress(20); // the task-bar mirror shows nothing here, and must not fail
        QCOMPARE(bar.progress(), 20);
    }

    void textProgress_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QByteArray>("output");
        // Clearing overwrites the line with one space fewer than its width and returns to its
        // start. A full bar is just as long: for width 80, "Building [" takes 10 columns, the
        // stars 62 and "] 100% " 7, together 79.
        const QByteArray clear80 = "\r" + QByteArray(79, ' ') + "\r";
        const QByteArray clear30 = "\r" + QByteArray(29, ' ') + "\r";
        const QByteArray clear20 = "\r" + QByteArray(19, ' ') + "\r";
        QTest::newRow("half") << "half"
                              << "\rBuilding [" + QByteArray(31, '*') + QByteArray(31, '.')
                                         + "]  50% " + "\rBuilding [" + QByteArray(62, '*')
                                         + "] 100% " + clear80 + "Building completed\n";
        // The rate is the total divided by the time: 100 files in 2.5 seconds make 40.0 files/sec.
        // The plural "files" comes from the scenario's third argument.
        QTest::newRow("seconds with rate")
                << "seconds"
                << "\rCopy [" + QByteArray(16, '.') + "]   0% \rCopy [" + QByteArray(16, '*')
                           + "] 100% " + clear30
                           + "Copy completed in 2.5 seconds (40.0 files/sec)\n";
        QTest::newRow("milliseconds")
                << "milliseconds"
                << "\rCopy [" + QByteArray(16, '.') + "]   0% \rCopy [" + QByteArray(16, '*')
                           + "] 100% " + clear30 + "Copy completed in 800.0 milliseconds\n";
        // At width 20 the bar has 7 cells. One step of four would fill 1.75 of them and is rounded
        // down to a single star.
        QTest::newRow("message above the bar")
                << "message"
                << clear20 + "no task yet\n\rJob [*" + QByteArray(6, '.') + "]  25% " + clear20
                           + "note\n\rJob [" + QByteArray(1, '*') + QByteArray(6, '.') + "]  25% ";
    }
    void textProgress()
    {
        QFETCH(QString, scenario);
        QFETCH(QByteArray, output);
        QProcess child;
        // Starts this very test program again, with the switch that makes main run one scenario
        // instead of the tests.
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(childSwitch), scenario});
        QVERIFY(child.waitForFinished(childDeadlineMs));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), output);
    }

    void progressLabelWidths()
    {
        ProgressLabel label(nullptr, 60);
        label.resize(300, 20);
        // Filled and empty parts share 58 columns: 25 percent is 14.5, cut to 14, which leaves 44.
        label.setProgress(25);
        QCOMPARE(label.filledWidth(), 14);
        QCOMPARE(label.emptyWidth(), 44);
        // Adding 500 stops at the total of 100, so all 58 columns are filled.
        label.incrementProgress(500);
        QCOMPARE(label.progress(), 100);
        QCOMPARE(label.filledWidth(), 58);
        QCOMPARE(label.emptyWidth(), 0);

        // A total of 0 is ignored and the old one stays. A total of 50 caps the progress of 100 at
        // 50, while the filled width goes back to 0.
        label.setTotalSteps(0);
        QCOMPARE(label.totalSteps(), 100);
        label.setTotalSteps(50);
        QCOMPARE(label.totalSteps(), 50);
        QCOMPARE(label.progress(), 50);
        QCOMPARE(label.filledWidth(), 0);

        ProgressLabel narrow(nullptr, 60);
        narrow.resize(90, 20);
        narrow.incrementProgress();
        QCOMPARE(narrow.progress(), 1);
        QCOMPARE(narrow.filledWidth(), 0); // 1 * 28 / 100
        QCOMPARE(narrow.emptyWidth(), 28);
        narrow.setText(QStringLiteral("Downloading"));
        QCOMPARE(narrow.text(), QStringLiteral("Downloading"));
        QVERIFY(!narrow.grab().isNull());
    }

    // The dialog is neither shown nor run; the click alone must set cancelled. The button is found
    // by its object name, which therefore has to stay the same.
    void progressDialog()
    {
        AmbrelProgressDialog dialog(QStringLiteral("Installing"));
        dialog.setValue(30);
        QCOMPARE(dialog.progressBar->progress(), 30);
        QVERIFY(!dialog.cancelled);
        auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("progress-dialog-cancel"));
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(dialog.cancelled);
    }

    // Starts at 1000 ms, doubles on each timeout and stops growing at 8000. The timer is idle
    // until the first touch.
    void backoffSteps()
    {
        BackoffTimer timer(1000, 8000, 2);
        QSignalSpy timeouts(&timer, &BackoffTimer::timeout);
        QVERIFY(!timer.isActive());
        timer.touch();
        QVERIFY(timer.isActive());
        QList<int> intervals{timer.interval()};
        for (int i = 0; i < 4; ++i) {
            // Called directly, so the steps can be checked without waiting; each call still emits
            // timeout, which gives the four signals counted below.
            timer.onTimeout();
            intervals << timer.interval();
        }
        QCOMPARE(intervals, (QList<int>{1000, 2000, 4000, 8000, 8000}));
        QCOMPARE(timeouts.count(), 4);
        // touch(false) keeps the interval reached so far, whereas touch(true) goes back to the
        // first one.
        timer.touch(false);
        QCOMPARE(timer.interval(), 8000);
        timer.touch(true);
        QCOMPARE(timer.interval(), 1000);

        timer.setEnabled(false);
        QVERIFY(!timer.isActive());
        // Touching must not restart a disabled timer.
        timer.touch(false);
        QVERIFY(!timer.isActive());
        QCOMPARE(timer.interval(), 1000);
    }

    void backoffFiresByItself()
    {
        // Factor 3 takes 20 straight to the limit of 60, so the interval read after a wait does
        // not depend on how many timeouts have already passed. The second wait shows that the
        // timer goes on without another touch.
        BackoffTimer timer(20, 60, 3);
        QSignalSpy timeouts(&timer, &BackoffTimer::timeout);
        timer.touch();
        QVERIFY(timeouts.wait(5000));
        QCOMPARE(timer.interval(), 60);
        QVERIFY(timer.isActive());
        QVERIFY(timeouts.wait(5000));
        QCOMPARE(timer.interval(), 60);
    }
};

int main(int argc, char **argv)
{
    // Checked before QApplication is created, so the child needs no display and Qt Test adds
    // nothing to the output being compared. This early branch is why the program has its own main
    // and not QTEST_MAIN.
    if (argc == 3 && std::strcmp(argv[1], childSwitch) == 0)
        return runChild(argv[2]);
    QApplication app(argc, argv);
    tst_ProgressWidgets test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_progresswidgets.moc"

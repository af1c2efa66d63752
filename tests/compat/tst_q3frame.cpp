/*
 * Checks that painting a frame calls drawFrame before drawContents, and how background modes map
 * onto Qt's fill and opaque-paint settings. PaintingFrame logs both calls and fills two areas in
 * different colours, so a grabbed image shows that each one reached the widget.
 */
#include "compat/q3frame.h"
#include "testregistry.h"

#include <QPainter>
#include <QTest>

class PaintingFrame : public Q3Frame
{
public:
    using Q3Frame::Q3Frame;
    QStringList calls;

protected:
    void drawFrame(QPainter *painter) override
    {
        calls << QStringLiteral("frame");
        painter->fillRect(rect(), Qt::blue);
    }
    void drawContents(QPainter *painter) override
    {
        calls << QStringLiteral("contents");
        // The inset of 4 leaves a blue rim, so the green cannot hide what drawFrame painted.
        painter->fillRect(contentsRect().adjusted(4, 4, -4, -4), Qt::green);
    }
};

class tst_Q3Frame : public QObject
{
    Q_OBJECT

private slots:
    void paintingGoesThroughFrameThenContents()
    {
        QWidget parent;
        PaintingFrame frame(&parent, "named-frame");
        QCOMPARE(frame.objectName(), QStringLiteral("named-frame"));
        frame.resize(40, 30);
        const QImage image = frame.grab().toImage();
        // Only the first two calls are compared, as the widget may be painted more than once.
        QCOMPARE(frame.calls.mid(0, 2), (QStringList{"frame", "contents"}));
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::blue));
        QCOMPARE(QColor(image.pixel(20, 15)), QColor(Qt::green));
    }

    void backgroundModesMapOntoFilling_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("autoFill");
        QTest::addColumn<bool>("opaque");
        // With no background the widget promises to paint each pixel itself, hence opaque and no
        // filling by Qt.
        QTest::newRow("no background") << int(Q3Frame::NoBackground) << false << true;
        QTest::newRow("base") << int(Q3Frame::PaletteBase) << true << false;
        QTest::newRow("window") << int(Q3Frame::PaletteBackground) << false << false;
    }
    void backgroundModesMapOntoFilling()
    {
        QFETCH(int, mode);
        QFETCH(bool, autoFill);
        QFETCH(bool, opaque);
        Q3Frame frame;
        frame.setBackgroundMode(Q3Frame::BackgroundMode(mode));
        QCOMPARE(frame.autoFillBackground(), autoFill);
        QCOMPARE(frame.testAttribute(Qt::WA_OpaquePaintEvent), opaque);
        // The mode must also read back unchanged, which the two attributes alone would not show.
        QCOMPARE(int(Q3Compat::backgroundMode(&frame)), mode);
    }
};

QTEST_MAIN(tst_Q3Frame)
#include "tst_q3frame.moc"

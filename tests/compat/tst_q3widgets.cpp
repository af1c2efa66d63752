/*
 * Checks a set of Qt 3 style helpers and widgets: grid and group box layouts, rich text drawing, a
 * value-carrying signal, URI drags, URL splitting, a text edit and a scroll view. The tests are
 * independent and mostly work by comparing geometry, pixels or encoded bytes with values worked
 * out by hand. Where a layout places children only when events are processed, the tests show the
 * widget or poll with QTRY macros before they measure.
 */
#include "compat/q3grid.h"
#include "compat/q3groupbox.h"
#include "compat/q3scrollview.h"
#include "compat/q3signal.h"
#include "compat/q3simplerichtext.h"
#include "compat/q3textedit.h"
#include "compat/q3uridrag.h"
#include "compat/q3url.h"
#include "compat/qcolorgroup.h"
#include "compat/qmimesource.h"
#include "testregistry.h"

#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Counts plain calls and keeps the last value received, so that one signal can be watched through
// two slots of different signature.
class Target : public QObject
{
    Q_OBJECT

public:
    int calls = 0;
    QVariant last;

public slots:
    void poke() { ++calls; }
    void take(const QVariant &v) { last = v; }
};

class tst_Q3Widgets : public QObject
{
    Q_OBJECT

private slots:
    void gridAndGroupBoxesPlaceTheirChildren()
    {
        Q3Grid grid(3);
        QList<QPushButton *> buttons;
        for (int i = 0; i < 7; ++i)
            buttons << new QPushButton(QString::number(i), &grid);
        // Children are placed after they are created, once events run. Waiting for the last button
        // means the earlier ones have been placed too.
        QTRY_VERIFY(grid.gridLayout()->indexOf(buttons.last()) >= 0);
        int row = -1, column = -1, rs = 0, cs = 0;
        grid.gridLayout()->getItemPosition(
                grid.gridLayout()->indexOf(buttons.at(5)), &row, &column, &rs, &cs);
        // With three columns, button 5 falls in row 5 / 3 = 1 and column 5 % 3 = 2. The point is
        // written as column, then row.
        QCOMPARE(QPoint(column, row), QPoint(2, 1));

        Q3HGroupBox row3("Sample");
        auto *a = new QLabel("a", &row3);
        auto *b = new QLabel("b", &row3);
        Q3VGroupBox column3("Effects");
        auto *c = new QLabel("c", &column3);
        auto *d = new QLabel("d", &column3);
        // The boxes get fixed sizes and are shown because children have meaningful positions only
        // after the layout has run.
        row3.resize(300, 80);
        column3.resize(100, 200);
        row3.show();
        column3.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column3));
        QTRY_VERIFY(b->x() > a->x());
        // An equal y with a growing x is a row; the column below is checked the other way round.
        QCOMPARE(b->y(), a->y());
        QTRY_VERIFY(d->y() > c->y());
        QCOMPARE(d->x(), c->x());
        QCOMPARE(row3.title(), QString("Sample"));
        QVERIFY(row3.inherits("Q3GroupBox"));
    }

    void richTextLaysOutAndDraws()
    {
        QFont font;
        // A pixel size keeps the text's measurements independent of the screen's resolution.
        font.setPixelSize(12);
        Q3SimpleRichText text("<b>bold</b> and plain words that wrap around", font);
        text.setWidth(60);
        QCOMPARE(text.width(), 60);
        // At 60 pixels the text wraps over several lines; at 1000 it needs fewer and must be less
        // high.
        const int narrow = text.height();
        text.setWidth(1000);
        QVERIFY(text.height() < narrow);
        QVERIFY(text.widthUsed() <= 1000);
        QImage image(200, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPalette pal;
        pal.setColor(QPalette::Text, Qt::red);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter p(&image);
            text.draw(&p, 10, 10, QRect(), QColorGroup(pal));
        }
        bool red = false;
        // Scans row by row until the first red pixel. In the rows visited, the ten columns left of
        // the drawing position must still be white, which shows that the x offset is respected.
        // The limits on red and green leave room for smoothed edges.
        for (int y = 0; y < image.height() && !red; ++y) {
            for (int x = 0; x < 10 && !red; ++x)
                QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
            for (int x = 10; x < image.width() && !red; ++x)
                red = image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
        }
        QVERIFY(red);
    }

    void signalsCarryTheirValue()
    {
        Q3Signal signal;
        Target target;
        QVERIFY(signal.connect(&target, SLOT(poke())));
        QVERIFY(signal.connect(&target, SLOT(take(QVariant))));
        signal.setValue(42);
        // Only activate() delivers: calls is 1 afterwards, so setValue() alone had sent nothing.
        // The slot without a parameter is called as well and just does not get the value.
        signal.activate();
        QCOMPARE(target.calls, 1);
        QCOMPARE(target.last.toInt(), 42);
        QVERIFY(signal.disconnect(&target, SLOT(poke())));
        signal.activate();
        QCOMPARE(target.calls, 1);
    }

    void urisTravelAsUriLists()
    {
        Q3UriDrag drag(nullptr, "uris");
        drag.setUnicodeUris({"file:///tmp/a b.c", "http://host/ü"});
        QCOMPARE(QByteArray(drag.format(0)), QByteArray("text/uri-list"));
        // A null format marks the end of the list, so callers can count up until they meet it.
        QCOMPARE(drag.format(1), nullptr);
        const QByteArray encoded = drag.encodedData("text/uri-list");
        // The space becomes %20, the ü becomes its two UTF-8 bytes C3 BC in percent form, and each
        // address ends in CR LF, the last one included.
        QCOMPARE(encoded, QByteArray("file:///tmp/a%20b.c\r\nhttp://host/%C3%BC\r\n"));
        // The caller owns the returned data. It is declared before the source that is given its
        // pointer, so it is destroyed after it.
        std::unique_ptr<QMimeData> data(drag.toMimeData());
        const QMimeDataSource source(data.get());
        QVERIFY(Q3UriDrag::canDecode(&source));
        QStringList uris;
        QVERIFY(Q3UriDrag::decodeToUnicodeUris(&source, uris));
        QCOMPARE(uris, QStringList({"file:///tmp/a b.c", "http://host/ü"}));
        QStringList files;
        QVERIFY(Q3UriDrag::decodeLocalFiles(&source, files));
        // Only file addresses turn into paths: the http one is dropped, and %20 is a space again.
        QCOMPARE(files, QStringList({"/tmp/a b.c"}));
        QMimeData text;
        text.setText("plain");
        const QMimeDataSource plain(&text);
        QVERIFY(!Q3UriDrag::canDecode(&plain));
        QVERIFY(!Q3UriDrag::decodeToUnicodeUris(&plain, uris));
    }

    // Each row gives an address and the four parts expected from it. A plain path has neither
    // protocol nor host, and a directory path comes without a trailing slash.
    void urlsSplitAsQt3Did_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("dirPath");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("local path") << "/home/u/src/main.c"
                                    << ""
                                    << ""
                                    << "/home/u/src"
                                    << "main.c";
        QTest::newRow("file url") << "file:///etc/hosts"
                                  << "file"
                                  << ""
                                  << "/etc"
                                  << "hosts";
        QTest::newRow("web") << "http://www.example.test/a/b.html"
                             << "http"
                             << "www.example.test"
                             << "/a"
                             << "b.html";
    }

    void urlsSplitAsQt3Did()
    {
        QFETCH(QString, url);
        const Q3Url u(url);
        // QTEST compares with the named column of the current row.
        QTEST(u.protocol(), "protocol");
        QTEST(u.host(), "host");
        QTEST(u.dirPath(), "dirPath");
        QTEST(u.fileName(), "fileName");
    }

    // The same markup goes in twice: as plain text it stays literal, as rich text it is parsed and
    // only x is left to read.
    void textEditFollowsItsFormat()
    {
        Q3TextEdit edit(nullptr, "edit");
        edit.setTextFormat(Qt::PlainText);
        edit.setText("<b>x</b>");
        QCOMPARE(edit.text(), QString("<b>x</b>"));
        edit.setTextFormat(Qt::RichText);
        edit.setText("<b>x</b>");
        QCOMPARE(edit.toPlainText(), QString("x"));
    }

    void scrollViewMapsContentsCoordinates()
    {
        Q3ScrollView view;
        view.resize(200, 150);
        view.resizeContents(1000, 2000);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy moving(&view, SIGNAL(contentsMoving(int, int)));
        view.setContentsPos(100, 300);
        QCOMPARE(view.contentsX(), 100);
        QCOMPARE(view.contentsY(), 300);
        QVERIFY(moving.count() >= 1);
        // Contents coordinates are viewport coordinates plus the position: 5 + 100 and 5 + 300.
        QCOMPARE(view.viewportToContents(QPoint(5, 5)), QPoint(105, 305));
        QCOMPARE(view.contentsToViewport(QPoint(105, 305)), QPoint(5, 5));
        // The view moves back just far enough to show point 50 with its margin of 10, so both
        // positions become 50 - 10 = 40.
        view.ensureVisible(50, 50, 10, 10);
        QCOMPARE(view.contentsY(), 40);
        QCOMPARE(view.contentsX(), 40);
        // The position stays within the contents.
        view.setContentsPos(5000, 5000);
        // The lowest position still fills the viewport, so it is the contents' height less the
        // visible height.
        QCOMPARE(view.contentsY(), 2000 - view.visibleHeight());
        auto *child = new QLabel("child");
        view.addChild(child, 900, 1900);
        QCOMPARE(child->parentWidget(), view.viewport());
        // The child is placed in contents coordinates, so its place in the viewport is shifted by
        // the current position.
        QCOMPARE(child->pos(), QPoint(900 - view.contentsX(), 1900 - view.contentsY()));
    }
};

QTEST_MAIN(tst_Q3Widgets)
#include "tst_q3widgets.moc"

/*
 * Tests two kinds of list row: one that shows a bookmark's fields by the view's column ids, and
 * one that wraps rich text to the view's width. The bookmark row is a template, instantiated here
 * with a small bookmark and view whose fields the tests set directly. Rows are created with new
 * and belong to the view passed to them, as items of a Q3ListView do. For rich text the order
 * matters: layoutForWidth() settles the height, and painting relies on it.
 */
#include "compat/q3simplerichtext.h"
#include "compat/qcolorgroup.h"
#include "testregistry.h"
#include "widgets/ambrellistview.h"
#include "widgets/hyperlinklistviewitem.h"
#include "widgets/imagecatalogue.h"
#include "widgets/richtextitem.h"

#include <QDate>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <utility>
#include <vector>

namespace {

// What the history layer's bookmark offers the rows.
struct FakeBookmark
{
    QString title;
    int importance = 0;
    bool pinned = false;
    QMap<int, QVariant> values;
    QMap<int, QString> texts;
    QPixmap picture;
    QList<int> chosenKinds;

    QVariant fieldValue(int id) const { return values.value(id); }
    QString fieldText(int id) const { return texts.value(id); }
    // Notes each kind asked for, so a test can see both which picture the row wanted and whether
    // it asked at all. The same picture comes back whatever the kind.
    QPixmap choosePixmap(int kind)
    {
        chosenKinds << kind;
        return picture;
    }
};

// The history view as far as the rows read it.
class FakeHistoryView : public AmbrelListView
{
public:
    using AmbrelListView::AmbrelListView;
    // The position is the view's column and the value is the id of the field shown there.
    std::vector<int> columnIds;
    // The main sort field comes first and the second one after it; a main field of 0 lets the
    // second decide.
    std::pair<int, int> sortSpec{0, 0};
};

using HistoryRow = HyperlinkListViewItem<FakeBookmark, FakeHistoryView>;

// The ids filled here are the ones the text test asks for. The pin, the importance and the picture
// keep their defaults, and tests that need them set them on their own copy.
FakeBookmark sampleBookmark()
{
    FakeBookmark b;
    b.title = "Release notes";
    b.values.insert(7, QDate(2026, 3, 4));
    b.values.insert(8, QDate(2026, 3, 5));
    b.values.insert(12, 1234);
    b.texts.insert(19, "three comments");
    return b;
}

// The image takes the row's current height, so the row must have been laid out first. Magenta
// fills it beforehand so that a pixel the row failed to paint can be recognised.
QImage paintRow(Q3ListViewItem *row, int width, const QColorGroup &cg)
{
    QImage image(width, row->height(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    row->paintCell(&p, cg, 0, width, Qt::AlignLeft);
    return image;
}

bool isDark(QRgb pixel)
{
    // 128 is the middle of the grey range. Black text gives 0, while the base colour used below,
    // 250, 250, 235, gives about 247.
    return qGray(pixel) < 128;
}

} // namespace

// QTest stores column values in its table by metatype, so the pointer type must be declared before
// the first addColumn() that uses it.
Q_DECLARE_METATYPE(QPixmap *)

class TestHistoryRows : public QObject
{
    Q_OBJECT

private slots:
    void hyperlinkTexts_data();
    void hyperlinkTexts();
    void hyperlinkTextsNeedColumnIds();
    void hyperlinkPictures_data();
    void hyperlinkPictures();
    void firstColumnPictureFollowsSort_data();
    void firstColumnPictureFollowsSort();
    void richTextLaysOutPerWidth();
    void richTextSetupKeepsLaidOutHeight();
    void richTextPaintsBlockAtOffset();
};

void TestHistoryRows::hyperlinkTexts_data()
{
    QTest::addColumn<int>("columnId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNull");

    QTest::newRow("title") << 1 << "Release notes" << false;
    QTest::newRow("unknown id shows the title") << 40 << "Release notes" << false;
    // Picture columns must return a null text; the separate flag is needed because comparing the
    // strings would also accept an empty one.
    QTest::newRow("importance is a picture") << 2 << QString() << true;
    QTest::newRow("rating is a picture") << 3 << QString() << true;
    QTest::newRow("pin is a picture") << 10 << QString() << true;
    QTest::newRow("last visited") << 7 << "2026-03-04" << false;
    QTest::newRow("last closed") << 8 << "2026-03-05" << false;
    QTest::newRow("published") << 12 << "1234" << false;
    QTest::newRow("field text") << 19 << "three comments" << false;
}

void TestHistoryRows::hyperlinkTexts()
{
    QFETCH(int, columnId);
    QFETCH(QString, text);
    QFETCH(bool, isNull);

    FakeHistoryView view;
    view.addColumn("first");
    view.addColumn("second");
    // Column 0 is always the title and column 1 has the id under test, so the last check also
    // shows that one column's id does not affect the other.
    view.columnIds = {1, columnId};
    auto *row = new HistoryRow(&view, nullptr, sampleBookmark());
    QCOMPARE(row->text(1), text);
    QCOMPARE(row->text(1).isNull(), isNull);
    QCOMPARE(row->text(0), QString("Release notes"));
}

void TestHistoryRows::hyperlinkTextsNeedColumnIds()
{
    FakeBookmark pinned = sampleBookmark();
    // The bookmark is pinned and has a picture, so an empty result below can only come from the
    // column ids and not from a lack of something to show.
    pinned.pinned = true;
    pinned.picture = *messagePixmap();

    // A history view that has no columns yet shows nothing.
    FakeHistoryView empty;
    auto *withoutIds = new HistoryRow(&empty, nullptr, pinned);
    QVERIFY(withoutIds->text(0).isNull());
    QVERIFY(!withoutIds->pixmap(0));

    // Nor does a row in another kind of view, or a column beyond the view's ids.
    AmbrelListView plain;
    auto *elsewhere = new HistoryRow(&plain, nullptr, pinned);
    QVERIFY(elsewhere->text(0).isNull());
    QVERIFY(!elsewhere->pixmap(0));

    FakeHistoryView view;
    // There is one id, so index 1 lies just past the end. Had the row used the id of column 0
    // instead, a pin would appear.
    view.columnIds = {10};
    auto *row = new HistoryRow(&view, nullptr, pinned);
    QVERIFY(row->text(1).isNull());
    QVERIFY(!row->pixmap(1));
    // The rows must give up before they ask the bookmark for a picture, not merely throw the
    // picture away.
    for (const HistoryRow *r : {withoutIds, elsewhere, row})
        QVERIFY(r->bookmark.chosenKinds.isEmpty());
}

void TestHistoryRows::hyperlinkPictures_data()
{
    QTest::addColumn<int>("columnId");
    QTest::addColumn<int>("importance");
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<QPixmap *>("picture");

    // The test compares pointers, so the row has to hand out the catalogue's own pixmap and not a
    // copy. Importance 1 and 2 share the low picture, 4 and 5 the high one, and 0 and 3 show none.
    QTest::newRow("importance 0") << 2 << 0 << false << static_cast<QPixmap *>(nullptr);
    QTest::newRow("importance 1") << 2 << 1 << false << lowImportancePixmap();
    QTest::newRow("importance 2") << 2 << 2 << false << lowImportancePixmap();
    QTest::newRow("importance 3") << 2 << 3 << false << static_cast<QPixmap *>(nullptr);
    QTest::newRow("importance 4") << 2 << 4 << false << highImportancePixmap();
    QTest::newRow("importance 5") << 2 << 5 << false << highImportancePixmap();
    QTest::newRow("rating 0") << 3 << 0 << false << rating0Pixmap();
    QTest::newRow("rating 1") << 3 << 1 << false << rating1Pixmap();
    QTest::newRow("rating 3") << 3 << 3 << false << rating3Pixmap();
    QTest::newRow("rating 5") << 3 << 5 << false << rating5Pixmap();
    // The rating column reads the importance field as well, and a value beyond 5 falls back to the
    // picture for 0.
    QTest::newRow("rating out of range") << 3 << 7 << false << rating0Pixmap();
    QTest::newRow("pinned") << 10 << 0 << true << pinGreenPixmap();
    QTest::newRow("not pinned") << 10 << 0 << false << pinGreyPixmap();
    // Importance and pin are both set here, so a picture would show up if the column id were not
    // respected.
    QTest::newRow("title has none") << 1 << 5 << true << static_cast<QPixmap *>(nullptr);
    QTest::newRow("date has none") << 7 << 5 << true << static_cast<QPixmap *>(nullptr);
}

void TestHistoryRows::hyperlinkPictures()
{
    QFETCH(int, columnId);
    QFETCH(int, importance);
    QFETCH(bool, pinned);
    QFETCH(QPixmap *, picture);

    FakeBookmark b = sampleBookmark();
    b.importance = importance;
    b.pinned = pinned;
    FakeHistoryView view;
    view.addColumn("first");
    view.addColumn("second");
    view.columnIds = {1, columnId};
    auto *row = new HistoryRow(&view, nullptr, b);
    QCOMPARE(row->pixmap(1), picture);
}

void TestHistoryRows::firstColumnPictureFollowsSort_data()
{
    QTest::addColumn<int>("mainField");
    QTest::addColumn<int>("secondField");
    QTest::addColumn<int>("kind");

    QTest::newRow("main field") << 5 << 9 << 5;
    QTest::newRow("second field") << 0 << 9 << 9;
    // Field 24 is asked for as kind 21 only when it is the second sort field; the next row shows
    // that it stays 24 as the main field.
    QTest::newRow("second field 24 as 21") << 0 << 24 << 21;
    QTest::newRow("main field 24 stays") << 24 << 9 << 24;
}

void TestHistoryRows::firstColumnPictureFollowsSort()
{
    QFETCH(int, mainField);
    QFETCH(int, secondField);
    QFETCH(int, kind);

    FakeBookmark b = sampleBookmark();
    b.picture = *messagePixmap();
    FakeHistoryView view;
    view.addColumn("first");
    // Column 0 shows the bookmark's own picture whatever its column id.
    view.columnIds = {10};
    view.sortSpec = {mainField, secondField};
    auto *row = new HistoryRow(&view, nullptr, b);
    const QPixmap *shown = row->pixmap(0);
    QVERIFY(shown);
    // The row returns a pointer to its own copy, so addresses differ. Copies of a QPixmap share
    // their data and therefore the cache key.
    QCOMPARE(shown->cacheKey(), messagePixmap()->cacheKey());
    // Comparing with a list of one also proves that a single pixmap() call asks the bookmark just
    // once.
    QCOMPARE(row->bookmark.chosenKinds, QList<int>{kind});

    // A bookmark without a picture shows none.
    row->bookmark.picture = QPixmap();
    QVERIFY(!row->pixmap(0));
}

void TestHistoryRows::richTextLaysOutPerWidth()
{
    AmbrelListView view;
    view.addColumn("entry");
    const QString text = "<b>Build finished</b> with a long explanation that wraps over "
                         "several lines when the view is narrow enough to need it";
    auto *row = new RichTextItem(&view, nullptr, text);
    // A width of -1 means that nothing has been laid out yet; no real width can match it.
    QCOMPARE(row->cachedWidth, -1);

    QVERIFY(row->layoutForWidth(400));
    QCOMPARE(row->cachedWidth, 400);
    // The text gets the row's width less 40 pixels: 400 leaves 360, and the 140 used further down
    // leaves 100. The height adds 10 pixels to that of the text.
    QCOMPARE(row->richText->width(), 400 - 32 - 8);
    QCOMPARE(row->rowHeight, row->richText->height() + 10);
    QCOMPARE(row->height(), row->rowHeight);
    const int wideHeight = row->rowHeight;

    // The same width lays nothing out again.
    row->richText->setWidth(50);
    QVERIFY(!row->layoutForWidth(400));
    QCOMPARE(row->richText->width(), 50);
    QCOMPARE(row->rowHeight, wideHeight);

    // A narrower viewport wraps the text into more lines.
    QVERIFY(row->layoutForWidth(140));
    QCOMPARE(row->richText->width(), 100);
    QVERIFY(row->rowHeight > wideHeight);
    QCOMPARE(row->height(), row->richText->height() + 10);
}

void TestHistoryRows::richTextSetupKeepsLaidOutHeight()
{
    AmbrelListView view;
    view.addColumn("entry");
    auto *row = new RichTextItem(&view, nullptr, "one<br>two<br>three");
    row->layoutForWidth(300);
    const int laidOut = row->rowHeight;
    // Three lines must be taller than two, so a height meant for a single line of text could not
    // pass the check below by chance.
    QVERIFY(laidOut > QFontMetrics(view.font()).height() * 2);

    // Marks the height as outdated so that setup() has to deal with it; it must arrive at the laid
    // out height again and clear the flag.
    row->invalidateHeight();
    row->setup();
    QCOMPARE(row->height(), laidOut);
    QVERIFY(!row->heightDirty);
}

void TestHistoryRows::richTextPaintsBlockAtOffset()
{
    AmbrelListView view;
    view.addColumn("entry");
    auto *row = new RichTextItem(&view, nullptr, "<b>WWWW MMMM</b>");
    // Gives the row its height, from which paintRow() takes the size of the image.
    row->layoutForWidth(300);

    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, QColor(250, 250, 235));
    palette.setColor(QPalette::Text, Qt::black);
    // The view and the colour group get the same palette, so the expected colours hold whichever
    // of the two the row reads.
    view.setPalette(palette);
    const QColorGroup cg(palette);

    const int width = 300;
    const QImage image = paintRow(row, width, cg);
    const int h = row->height();
    const QRgb base = QColor(250, 250, 235).rgb();

    // The bottom pixel row is the grey separator line across the whole width.
    for (int x = 0; x < width; ++x)
        QCOMPARE(image.pixel(x, h - 1), QColor(204, 204, 204).rgb());

    // Everything left of the block, and above it, is base colour; the text starts at the
    // block's offset.
    bool darkInBlock = false;
    // The last pixel row is left out because it holds the separator line checked above.
    for (int y = 0; y < h - 1; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (x < RichTextItem::textLeft || y < RichTextItem::textTop) {
                QCOMPARE(pixel, base);
                continue;
            }
            QVERIFY(pixel != QColor(Qt::magenta).rgb());
            // One dark pixel anywhere in the block is enough, since the exact shape of the letters
            // depends on the installed font.
            darkInBlock = darkInBlock || isDark(pixel);
        }
    }
    QVERIFY(darkInBlock);
}

QTEST_MAIN(TestHistoryRows)
#include "tst_historyrows.moc"

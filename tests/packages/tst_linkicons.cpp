// The icon a link record shows, rule by rule in their order, and the pin-state column that is
// never cached.
#include "testregistry.h"

#include "output/bookmark.h"
#include "packages/news/linkicons.h"
#include "properties/filetyperegistry.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/imagecatalogue.h"

#include <QTest>

using PixmapFunction = QPixmap *(*)();
// Makes the function pointer usable as a test column, since addColumn() and QFETCH need a type
// known to Qt's meta-type system. Rows carry the function itself, and ruleOrder() calls it only
// when it compares.
Q_DECLARE_METATYPE(PixmapFunction)

class tst_LinkIcons : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other test functions, so the file types are registered by the time a
    // row asks for the icon of main.c.
    void initTestCase() { FileTypeRegistry::instance().fill(true, QString()); }
    void ruleOrder_data();
    void ruleOrder();
    void flags();
    void pinColumnIsNeverCached();

private:
    // Shared by the tests here. pinColumnIsNeverCached() hands its address to a registration,
    // which it outlives because that registration is a local of the test function.
    LinkIcons m_icons;
};

// Rows that satisfy two rules settle which comes first. A find result in column 21 has severity 1
// and a pin, and the expected binoculars show that severity is asked before the pin column.
void tst_LinkIcons::ruleOrder_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("severity");
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<int>("column");
    QTest::addColumn<PixmapFunction>("expected");

    // Built from the same function the icon rules offer, so the row for the site keeps matching
    // when the domain changes.
    const QString site = QStringLiteral("http://") + LinkIcons::webDomain();
    auto row = [](const char *name,
                  const QString &title,
                  const QString &location,
                  int severity,
                  bool pinned,
                  int column,
                  PixmapFunction expected) {
        QTest::newRow(name) << title << location << severity << pinned << column << expected;
    };
    // Column 21 is the pin column. With severity 0 the pinned state alone picks between the two
    // icons there, even though a.c is also a file name with a type.
    row("pinned, no severity, pin column", "t", "a.c", 0, true, 21, revertCirclePixmap);
    row("not pinned, pin column", "t", "a.c", 0, false, 21, faintPixmap);
    row("find result in the pin column", "t", "a.c", 1, true, 21, binocularsPixmap);
    row("find result", "t", "a.c", 1, false, 1, binocularsPixmap);
    row("note", "t", "a.c", 2, false, 1, infoPixmap);
    row("warning", "t", "a.c", 3, false, 1, warningPixmap);
    // Severities 4 and 5 share one icon, so the picture does not tell an error from a fatal error.
    row("error", "t", "a.c", 4, false, 1, errorPixmap);
    row("fatal", "t", "a.c", 5, false, 1, errorPixmap);
    row("by an author", "News - Quillbay Team", "x", 0, false, 1, userPixmap);
    row("comment", "Idea - comment added by someone", "x", 0, false, 1, personPixmap);
    row("support desk",
        "t",
        QStringLiteral("http://") + LinkIcons::supportHost() + "/1",
        0,
        false,
        1,
        personPixmap);
    row("package and updated: the marker first",
        "New package [updated]",
        "x",
        0,
        false,
        1,
        tipPixmap);
    row("completed", "Idea [is now completed]", "x", 0, false, 1, greenTickPixmap);
    row("declined", "Idea [is now declined]", "x", 0, false, 1, redCrossPixmap);
    row("started", "Idea [is now started]", "x", 0, false, 1, tipPixmap);
    row("feedback forum",
        "t",
        QStringLiteral("http://") + LinkIcons::feedbackHost() + "/1",
        0,
        false,
        1,
        tipPixmap);
    // Title words match in any letter case, unlike the feed suffix further down, where all.rss is
    // a feed and all.RSS falls through to the plain document.
    row("library, any case", "A New LIBRARY", "x", 0, false, 1, packagePixmap);
    row("screencast", "ScreenCast of it", "x", 0, false, 1, monitorPixmap);
    row("release", "Drevon for ARM 4.1 Released", "x", 0, false, 1, favoriteStarPixmap);
    row("the product's site", "t", site + "/a", 0, false, 1, favoriteStarPixmap);
    row("feed", "t", "http://news.example/all.rss", 0, false, 1, rssPixmap);
    row("upper-case feed suffix: a document",
        "t",
        "http://news.example/all.RSS",
        0,
        false,
        1,
        blankDocumentPixmap);
    row("document type", "t", "/w/main.c", 0, false, 1, cFilePixmap);
    row("no extension", "t", "/w/README", 0, false, 1, blankDocumentPixmap);
}

void tst_LinkIcons::ruleOrder()
{
    QFETCH(QString, title);
    QFETCH(QString, location);
    QFETCH(int, severity);
    QFETCH(bool, pinned);
    QFETCH(int, column);
    QFETCH(PixmapFunction, expected);
    Bookmark bookmark;
    bookmark.title = title;
    bookmark.location = location;
    bookmark.severity = severity;
    bookmark.pinned = pinned;
    // Both sides are pointers, so this compares addresses: it passes only when the rule hands out
    // the very pixmap object that the expected function returns.
    QCOMPARE(m_icons.bookmarkPixmap(bookmark, column), expected());
}

// Sets the flag's place in the order. Flag 3 wins over the [updated] marker in the title, and once
// severity 3 is set as well the warning wins over the flag.
void tst_LinkIcons::flags()
{
    Bookmark bookmark;
    bookmark.title = QStringLiteral("A package [updated]");
    bookmark.flag = 3;
    QCOMPARE(m_icons.bookmarkPixmap(bookmark, 1), flagPixmap(3));
    bookmark.severity = 3;
    QCOMPARE(m_icons.bookmarkPixmap(bookmark, 1), warningPixmap());
}

void tst_LinkIcons::pinColumnIsNeverCached()
{
    Service<OutputServices::Packages>::Registration registration(&m_icons);
    Bookmark bookmark;
    bookmark.location = QStringLiteral("/w/main.c");
    bookmark.pinned = true;
    // Copies of a QPixmap share one cache key, so equal keys show the same picture without
    // comparing pixels.
    QCOMPARE(bookmark.choosePixmap(21).cacheKey(), revertCirclePixmap()->cacheKey());
    // The pointer is still null after column 21 was asked for. Were the pin icon kept, the next
    // call would go on showing it after pinned turned false.
    QVERIFY(!bookmark.pixmap);
    bookmark.pinned = false;
    QCOMPARE(bookmark.choosePixmap(21).cacheKey(), faintPixmap()->cacheKey());
    // Other columns are cached until the column changes.
    QCOMPARE(bookmark.choosePixmap(1).cacheKey(), cFilePixmap()->cacheKey());
    // Column 1 does leave its pixmap in the record, together with the column it was chosen for.
    QCOMPARE(bookmark.pixmap, cFilePixmap());
    QCOMPARE(bookmark.pixmapColumn, 1);
}

// Pixmaps need a GUI application object, which the guiless variant of this macro does not create.
QTEST_MAIN(tst_LinkIcons)
#include "tst_linkicons.moc"

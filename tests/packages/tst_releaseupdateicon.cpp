/*
 * Exercises the icon that offers a newer release, from reading a release list to the click that
 * opens its address. ReleaseListFixture writes small XML lists to disk, and readList() passes
 * their paths to the icon as if a download had just finished; the tests then compare version,
 * address, tooltip and visibility. The refresh test takes the longer way through a fake download
 * service. Clicks end in RecordingDesktop, so no browser is started.
 */
#include "fakedownloadservice.h"
#include "foundation/productinfo.h"
#include "packages/releaseupdateicon.h"
#include "platform/desktopservices.h"
#include "properties/userdirectories.h"
#include "testfiles.h"
#include "testregistry.h"
#include "widgetimage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Records the addresses handed to the desktop instead of opening them.
class RecordingDesktop : public Platform::DesktopServices
{
public:
    // Registers itself as the process-wide desktop service for as long as it lives. It has to
    // exist before the click under test, and two at once would not work, since the first one
    // destroyed clears the registration.
    RecordingDesktop() { Platform::setDesktopServices(this); }
    ~RecordingDesktop() override { Platform::setDesktopServices(nullptr); }
    // Reports success, so the caller sees an address that was opened.
    bool openUrl(const QByteArray &url) override
    {
        opened << url;
        return true;
    }
    QList<QByteArray> opened;
};

// Writes lists into its own temporary directory, which is deleted with the fixture. It therefore
// has to outlive every read of a path it returned.
class ReleaseListFixture
{
public:
    // A release list of "version url" pairs (an entry without a blank has no url).
    QString write(const QStringList &entries)
    {
        QByteArray xml = "<releases><product>";
        for (const QString &entry : entries) {
            const QString version = entry.section(QLatin1Char(' '), 0, 0);
            const QString url = entry.section(QLatin1Char(' '), 1);
            // The url is escaped because an & in a query would make the XML malformed; the reader
            // turns &amp; back into &.
            xml += "<download version=\"" + version.toUtf8() + "\""
                   + (url.isEmpty() ? QByteArray()
                                    : " url=\"" + url.toHtmlEscaped().toUtf8() + "\"")
                   + "/>";
        }
        xml += "</product></releases>";
        return writeRaw(xml);
    }
    // Each call uses a new name (list1.xml, list2.xml and so on), so earlier files keep their
    // content and several can be prepared before the first is read. A failed write aborts the run,
    // as the checks would mean nothing without the file.
    QString writeRaw(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("list%1.xml").arg(++m_count));
        if (!writeBytes(path, bytes))
            qFatal("cannot write a fixture");
        return path;
    }
    QString missing() const { return m_dir.filePath(QStringLiteral("missing.xml")); }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

// Calls the icon's completion handler directly, so no download service is needed; only the file is
// filled in.
void readList(ReleaseUpdateIcon &icon, const QString &file)
{
    DownloadInfo info;
    info.file = Path(file);
    icon.downloadFinished(info);
}

// The exact rich text expected, compared character by character. A change of wording in the icon
// has to be repeated here.
QString tooltipFor(const QString &version)
{
    return QStringLiteral("<p><b>") + QString::fromLatin1(productFullName())
           + QStringLiteral(" Version ") + version
           + QStringLiteral(" Available</b></p><p>Click here to download the new update.</p>");
}

} // namespace

class tst_ReleaseUpdateIcon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void offersTheNewestRelease_data();
    void offersTheNewestRelease();
    void badListsChangeNothing();
    void refreshFetchesThroughTheDownloadService();
    void clickOpensOnlyWebAddresses();
    void drawsItsPicture();

private:
    // A member, so that the directory lasts through all the tests.
    QTemporaryDir m_userRoot;
};

// Qt Test runs this once before the first test, so the variable is already set when a test asks
// for a user directory.
void tst_ReleaseUpdateIcon::initTestCase()
{
    qputenv("DREVON_ROOT_USER_DIR", m_userRoot.path().toLocal8Bit());
}

void tst_ReleaseUpdateIcon::offersTheNewestRelease_data()
{
    QTest::addColumn<QStringList>("entries");
    // The version offered, empty for none.
    QTest::addColumn<QString>("offered");

    const auto e = [](const char *version) -> QString {
        return QString::fromLatin1(version) + QStringLiteral(" https://dl.example.test/")
               + QString::fromLatin1(version);
    };
    // None of these beats 4.52: 4.5 is read as minor 5, a bare 4 has a wildcard minor and so
    // counts as equal, and 3.99z has a lower major.
    QTest::newRow("none newer") << QStringList{e("4.52"), e("4.5"), e("4"), e("3.99z")} << "";
    // These sit at the ends of the int range, where a comparison made by subtraction would
    // overflow and could pick the wrong entry.
    QTest::newRow("extreme numbers")
            << QStringList{e("-2147483648.99"), e("4.-2147483648"), e("2147483647.00")}
            << "2147483647.00";
    QTest::newRow("a revision") << QStringList{e("4.52"), e("4.52b")} << "4.52b";
    QTest::newRow("a minor") << QStringList{e("4.60")} << "4.60";
    QTest::newRow("another major") << QStringList{e("5.00")} << "5.00";
    // A newer release of the running major wins over a higher major: 4.60 is offered although 5.00
    // is in the list. Other majors are considered when the running one has nothing newer.
    QTest::newRow("this major first") << QStringList{e("5.00"), e("4.60")} << "4.60";
    QTest::newRow("newest of this major, whatever the order")
            << QStringList{e("4.70"), e("4.60")} << "4.70";
    QTest::newRow("newest of another major, whatever the order")
            << QStringList{e("5.10"), e("5.20"), e("5.05")} << "5.20";
    QTest::newRow("a later major") << QStringList{e("5.20"), e("6.00")} << "6.00";
    QTest::newRow("an empty version is ignored") << QStringList{" https://dl.example.test/x"} << "";
    // 4.70 is the higher version but has nothing to open, so it must not hide 4.55.
    QTest::newRow("an offer without an address is ignored")
            << QStringList{"4.70", e("4.55")} << "4.55";
}

void tst_ReleaseUpdateIcon::offersTheNewestRelease()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, offered);

    ReleaseListFixture fixture;
    QWidget window;
    // The window owns the icon and deletes it, hence no delete here.
    auto *icon = new ReleaseUpdateIcon(&window);
    window.show();
    // A child is normally shown along with its window, so this proves that the icon hid itself.
    // The window must be shown first for isVisible() below, which is false while a parent is
    // hidden.
    QVERIFY(icon->isHidden());
    readList(*icon, fixture.write(entries));
    QCOMPARE(icon->version().toString(), offered);
    if (offered.isEmpty()) {
        QVERIFY(icon->url().isEmpty());
        QVERIFY(icon->isHidden());
        QVERIFY(icon->toolTip().isEmpty());
    } else {
        QCOMPARE(icon->url(), QStringLiteral("https://dl.example.test/") + offered);
        QVERIFY(icon->isVisible());
        QCOMPARE(icon->toolTip(), tooltipFor(offered));
    }
}

// Starts from a valid offer of 4.60 and then feeds lists that are missing, cut off, nested too
// deeply, too large, not newer or empty. The same icon is used throughout, so a list that clears
// or replaces the offer fails in its own round.
void tst_ReleaseUpdateIcon::badListsChangeNothing()
{
    ReleaseListFixture fixture;
    QWidget window;
    auto *icon = new ReleaseUpdateIcon(&window);
    window.show();
    readList(*icon, fixture.write({"4.60 https://dl.example.test/4.60"}));
    QVERIFY(icon->isVisible());

    const QByteArray deep = QByteArray("<r>").repeated(100000);
    // All files are written before the loop starts, which works because writeRaw() never reuses a
    // name.
    for (const QString &file : {fixture.missing(),
                                fixture.writeRaw("<releases><download version='9.00'"),
                                fixture.writeRaw(deep),
                                fixture.writeRaw(QByteArray(2 << 20, ' ')),
                                fixture.write({"4.52 https://dl.example.test/4.52"}),
                                fixture.writeRaw("")}) {
        readList(*icon, file);
        QCOMPARE(icon->url(), QStringLiteral("https://dl.example.test/4.60"));
        QCOMPARE(icon->version().toString(), QStringLiteral("4.60"));
        QCOMPARE(icon->toolTip(), tooltipFor(QStringLiteral("4.60")));
        QVERIFY(icon->isVisible());
    }
}

void tst_ReleaseUpdateIcon::refreshFetchesThroughTheDownloadService()
{
    ReleaseListFixture fixture;
    QWidget window;
    auto *icon = new ReleaseUpdateIcon(&window);
    window.show();
    // Without a download service nothing happens.
    icon->refresh();
    QVERIFY(icon->isHidden());

    // Nothing hands this object to the icon; its existence alone lets the next refresh() find a
    // service.
    FakeDownloadService downloads;
    icon->refresh();
    QCOMPARE(downloads.requests.size(), 1);
    // A copy, so it does not depend on the list that later requests are added to.
    const FakeDownloadService::Request request = downloads.requests.first();
    QCOMPARE(request.url.toString(),
             QString::fromLatin1(vendorWebAddress()) + QStringLiteral("releases.xml"));
    QCOMPARE(request.folder, userDownloadsDirectory());
    QCOMPARE(request.flags, DownloadService::Hidden | DownloadService::ReplaceTarget);
    // Finishing the request must lead back to the icon without any call to readList(), which
    // proves that the icon receives the result itself.
    QVERIFY(downloads.finish(request, fixture.write({"4.60 https://dl.example.test/4.60"})));
    QCOMPARE(icon->version().toString(), QStringLiteral("4.60"));
    QVERIFY(icon->isVisible());

    icon->setReleaseListAddress(QUrl(QStringLiteral("http://mirror.example.test/r.xml")));
    icon->refresh();
    // The list still holds the first request, so the new address is looked for in the last one.
    QCOMPARE(downloads.requests.last().url.host(), QStringLiteral("mirror.example.test"));
}

void tst_ReleaseUpdateIcon::clickOpensOnlyWebAddresses()
{
    RecordingDesktop desktop;
    ReleaseListFixture fixture;
    QWidget window;
    auto *web = new ReleaseUpdateIcon(&window);
    auto *local = new ReleaseUpdateIcon(&window);
    // Without a layout both icons would lie on top of each other in the window's corner.
    window.setLayout(new QHBoxLayout);
    window.layout()->addWidget(web);
    window.layout()->addWidget(local);
    window.show();
    readList(*web, fixture.write({"4.60 https://dl.example.test/setup?v=4.60&os=linux"}));
    readList(*local, fixture.write({"4.60 file:///usr/bin/xterm"}));
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The file address is clicked first, while the record is still empty. The comparison with a
    // one-entry list below then also shows that the address arrived with its & intact.
    QTest::mouseClick(local, Qt::LeftButton);
    QVERIFY(desktop.opened.isEmpty());
    QTest::mouseClick(web, Qt::LeftButton);
    QCOMPARE(desktop.opened, QList<QByteArray>{"https://dl.example.test/setup?v=4.60&os=linux"});
}

void tst_ReleaseUpdateIcon::drawsItsPicture()
{
    ReleaseListFixture fixture;
    QStatusBar bar;
    bar.resize(420, 26);
    bar.showMessage(QStringLiteral("Ready"));
    // Created without a parent; addPermanentWidget() makes the bar its owner.
    auto *icon = new ReleaseUpdateIcon;
    bar.addPermanentWidget(icon);
    bar.show();
    readList(*icon, fixture.write({"4.60 https://dl.example.test/4.60"}));
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    const QImage image = grab(icon);
    // Takes the corner pixel as background and counts all that differ from it, so the picture must
    // leave that corner free.
    const QRgb background = image.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixel(x, y) != background;
    }
    // The picture covers a good part of the button.
    QVERIFY2(drawn > image.width() * image.height() / 8, qPrintable(QString::number(drawn)));
    QVERIFY(icon->width() >= 16 && icon->height() >= 16);
    // Pictures are saved only on request. The directory must already exist, as save() does not
    // create it and the test would then fail.
    if (!qEnvironmentVariableIsEmpty("AMBREL_SCREENSHOT_DIR")) {
        QLabel tip(icon->toolTip());
        // Set before show(), because changing the window flags hides a widget that is already
        // visible.
        tip.setWindowFlags(Qt::ToolTip);
        tip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tip));
        const QString directory = qEnvironmentVariable("AMBREL_SCREENSHOT_DIR");
        QVERIFY(bar.grab().save(directory + QStringLiteral("/release-update-bar.png")));
        QVERIFY(tip.grab().save(directory + QStringLiteral("/release-update-tip.png")));
    }
}

QTEST_MAIN(tst_ReleaseUpdateIcon)
#include "tst_releaseupdateicon.moc"

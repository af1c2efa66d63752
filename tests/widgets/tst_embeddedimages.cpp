/*
 * Checks the pictures compiled into the program and the lookups that choose among them. Accessors
 * hand out one shared pixmap each, and a vendor name or a file is mapped to logo bytes or to a
 * pixmap. Deferred icons wrap an accessor and put off calling it until the icon is measured or
 * drawn. The pictures are tested by size, by the area their visible pixels cover and by sample
 * colours, while sharing is tested by comparing pointers.
 */
#include "imageaccessors.h"
#include "testregistry.h"

#include "foundation/path.h"
#include "foundation/productinfo.h"
#include "widgets/embeddedimages.h"

#include <QAction>
#include <QPainter>
#include <QTest>

class tst_EmbeddedImages : public QObject
{
    Q_OBJECT

private slots:
    void picturesAreSharedAndSized_data()
    {
        QTest::addColumn<PixmapAccessor>("accessor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("extent"); // where the picture may have visible pixels
        // Visible pixels may span columns 4 to 28 and rows 1 to 31; the success shield has a wider
        // outline and so its own rectangle.
        const QRect shield(4, 1, 25, 31);
        QTest::newRow("information") << &informationShieldPixmap << QSize(32, 32) << shield;
        QTest::newRow("warning") << &warningShieldPixmap << QSize(32, 32) << shield;
        QTest::newRow("critical") << &criticalShieldPixmap << QSize(32, 32) << shield;
        QTest::newRow("question") << &questionShieldPixmap << QSize(32, 32) << shield;
        QTest::newRow("success") << &successShieldPixmap << QSize(32, 32) << QRect(2, 0, 27, 32);
        QTest::newRow("chevron up")
                << &chevronUpCirclePixmap << QSize(16, 16) << QRect(0, 0, 16, 16);
        QTest::newRow("chevron down")
                << &chevronDownCirclePixmap << QSize(16, 16) << QRect(0, 0, 16, 16);
    }
    void picturesAreSharedAndSized()
    {
        QFETCH(PixmapAccessor, accessor);
        QFETCH(QSize, size);
        QFETCH(QRect, extent);
        QPixmap *first = accessor();
        QVERIFY(first);
        // Both calls must return the same pointer, not merely equal pictures: callers share the
        // pixmap and must neither delete nor alter it.
        QCOMPARE(accessor(), first);
        QVERIFY(!first->isNull());
        QCOMPARE(first->size(), size);
        const QImage image = first->toImage().convertToFormat(QImage::Format_ARGB32);
        int visible = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Fully transparent pixels are background. The others must lie inside the extent,
                // which catches a picture that decodes at the right size but is shifted.
                if (qAlpha(image.pixel(x, y)) == 0)
                    continue;
                ++visible;
                QVERIFY2(extent.contains(x, y),
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
        // A lower bound against a nearly blank picture: a 32 × 32 shield needs more than 341
        // visible pixels, a 16 × 16 chevron more than 85.
        QVERIFY(visible > size.width() * size.height() / 3);
        QCOMPARE(qAlpha(image.pixel(0, size.height() - 1)), 0); // transparent background
    }

    void criticalShieldIsRedWithALightCross()
    {
        const QImage image = criticalShieldPixmap()->toImage();
        // Off the cross, inside the body: red.
        const QColor body(image.pixel(16, 24));
        QVERIFY2(body.red() > 180 && body.green() < 80 && body.blue() < 80,
                 qPrintable(body.name()));
        // The middle of the cross: very light grey.
        const QColor cross(image.pixel(16, 14));
        QVERIFY2(cross.lightness() > 200, qPrintable(cross.name()));
    }

    void vendorLogos_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QSize>("size"); // invalid: no logo
        QTest::newRow("st in any case") << "sT" << QSize(126, 90);
        QTest::newRow("st full name") << "STMicroelectronics" << QSize(126, 90);
        QTest::newRow("second key of a row") << "Microsemi" << QSize(200, 32);
        // This key has to match the whole name, so the extra "Inc" means no logo, while the two
        // prefix rows below accept whatever follows their key.
        QTest::newRow("only begins with a whole key") << "Texas Instruments Inc" << QSize();
        QTest::newRow("partner prefix") << "Korvel GmbH" << QSize(200, 100);
        QTest::newRow("maker prefix") << "Tarnwell Associates Ltd" << QSize(380, 68);
        QTest::newRow("widest") << "ELNICO" << QSize(434, 50);
        QTest::newRow("unknown") << "Nobody Semiconductors" << QSize();
        QTest::newRow("empty") << "" << QSize();
    }
    void vendorLogos()
    {
        QFETCH(QString, vendor);
        QFETCH(QSize, size);
        // An arbitrary starting value shows that a failed lookup leaves the caller's length
        // untouched as well as returning null.
        int length = -7;
        const unsigned char *bytes = companyLogo(vendor, &length);
        if (!size.isValid()) {
            QCOMPARE(bytes, nullptr);
            QCOMPARE(length, -7);
            return;
        }
        QVERIFY(bytes);
        QVERIFY(length > 0);
        QImage logo;
        // The bytes are an encoded PNG, not raw pixels, so they must decode before their size can
        // be compared.
        QVERIFY(logo.loadFromData(bytes, length, "PNG"));
        QCOMPARE(logo.size(), size);
    }

    void genericVendorGivesTheProductLogo()
    {
        int expected = 0;
        const unsigned char *product = productLogoPng(expected);
        int length = 0;
        // The pointers are compared, so the generic vendor must yield the very same data as the
        // product logo, not a copy of it.
        QCOMPARE(companyLogo(QStringLiteral("GENERIC"), &length), product);
        QCOMPARE(length, expected);
    }

    void fileTypePictures()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString xmlFile = dir.filePath(QStringLiteral("board.xml"));
        QFile xml(xmlFile);
        QVERIFY(xml.open(QIODevice::WriteOnly));
        // The document type named here is what the lookup reads from the file; it wins over the
        // extension, so board.xml gives the "Foo" picture and not the "xml" one.
        xml.write("<?xml version=\"1.0\"?>\n<!DOCTYPE Foo>\n<Foo/>\n");
        xml.close();
        const QString otherXml = dir.filePath(QStringLiteral("plain.xml"));
        QFile plain(otherXml);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("<root/>");
        plain.close();

        QPixmap foo(1, 1), xmlPicture(2, 2), text(3, 3);
        QMap<QString, QPixmap *> pictures{{QStringLiteral("Foo"), &foo},
                                          {QStringLiteral("xml"), &xmlPicture}};
        QCOMPARE(fileTypePixmap(pictures, Path(xmlFile)), &foo);
        QCOMPARE(fileTypePixmap(pictures, Path(otherXml)), &xmlPicture);
        pictures.remove(QStringLiteral("Foo"));
        // With only a lower-case "foo" in the map, the type "Foo" finds nothing and the lookup
        // falls back to the extension.
        pictures.insert(QStringLiteral("foo"), &foo); // document types keep their case
        QCOMPARE(fileTypePixmap(pictures, Path(xmlFile)), &xmlPicture);

        QVERIFY(!pictures.contains(QStringLiteral("txt")));
        QCOMPARE(fileTypePixmap(pictures, Path(dir.filePath(QStringLiteral("readme.TXT")))),
                 nullptr);
        // A miss leaves an entry with a null pointer under the lower-cased extension, so the
        // caller's map grows and code that walks it must expect null values.
        QVERIFY(pictures.contains(QStringLiteral("txt")));
        pictures[QStringLiteral("txt")] = &text;
        // The file need not exist. Only the last extension counts, in lower case: "notes.tar.TxT"
        // is looked up as "txt".
        QCOMPARE(fileTypePixmap(pictures, Path(QStringLiteral("/nowhere/notes.tar.TxT"))), &text);
    }

    // A deferred icon calls its accessor only when it is first drawn or measured, and then
    // draws the accessor's picture, disabled too; its copies share the picture.
    void deferredIconsMakeThePictureWhenDrawn()
    {
        // Static so that the lambda can count without capturing, which lets it convert to a plain
        // function pointer.
        static int calls = 0;
        calls = 0;
        const auto accessor = []() -> QPixmap * {
            ++calls;
            return warningShieldPixmap();
        };
        const QIcon icon = EmbeddedImages::deferredIcon(accessor);
        QVERIFY(!icon.isNull());
        QAction action(QStringLiteral("Warn"), nullptr);
        action.setIcon(icon);
        // Testing for null and handing the icon to an action must not call the accessor; only the
        // size query below may.
        QCOMPARE(calls, 0);
        const QIcon copy = action.icon();
        QCOMPARE(copy.actualSize(QSize(32, 32)), QSize(32, 32));
        QCOMPARE(copy.pixmap(32, 32).toImage(), warningShieldPixmap()->toImage());
        QCOMPARE(copy.pixmap(16, 16).size(), QSize(16, 16));
        QVERIFY(copy.pixmap(32, 32, QIcon::Disabled).toImage() != warningShieldPixmap()->toImage());
        QImage painted(32, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before painting for the comparison
        // to mean anything.
        painted.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&painted);
            copy.paint(&painter, painted.rect());
        }
        QCOMPARE(painted, warningShieldPixmap()->toImage().convertToFormat(painted.format()));
        QVERIFY(calls >= 1);

        // A maker of the icon gives it more forms of the picture.
        const QIcon made = EmbeddedImages::deferredIcon(accessor, [](const QPixmap &picture) {
            QIcon icon(picture);
            icon.addPixmap(picture.scaled(64, 64));
            return icon;
        });
        // The maker receives the decoded picture and its result is used as the icon, so the added
        // 64 × 64 form is offered beside the 32 × 32 one.
        QCOMPARE(made.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(64, 64)}));
    }

    void undecodableDataGivesASharedNullPicture()
    {
        // The slot has to outlive the calls, because the picture is remembered there between them.
        static QPixmap *slot = nullptr;
        const unsigned char garbage[] = {1, 2, 3, 4};
        QPixmap *first = EmbeddedImages::singlePicture(slot, garbage, sizeof garbage);
        QVERIFY(first);
        // Undecodable bytes still give a valid pointer, to a null pixmap. Callers can dereference
        // it, and the second call returns the same object instead of making another.
        QVERIFY(first->isNull());
        QCOMPARE(EmbeddedImages::singlePicture(slot, garbage, sizeof garbage), first);
    }
};

QTEST_MAIN(tst_EmbeddedImages)
#include "tst_embeddedimages.moc"

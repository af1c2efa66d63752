/*
 * Checks the about box from its text down to its pixels, and the wait cursor. Text made from fixed
 * facts is compared whole, while facts gathered on the running machine are matched by pattern or
 * against what the tools print themselves. The dialog tests read geometry and grabbed pixels, and
 * several positions follow from the logo's size. The cursor tests share the application's one
 * stack of override cursors, so each must leave it empty for the next.
 */
#include "foundation/productinfo.h"
#include "properties/aboutdialog.h"
#include "properties/waitcursor.h"
#include "testregistry.h"
#include "widgets/imagecatalogue.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cmath>

#include <stdexcept>

class tst_AboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void textWithoutCreditsEndsWithPlatformLine();
    void textWithCreditsAndToolchains();
    void productTextNamesLinux();
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // for each row.
    void versionsAreReadFromToolLines_data();
    void versionsAreReadFromToolLines();
    void productNamesTheToolsItRuns();
    void layoutFollowsTheLogo();
    void logoIsTheWhiteBannerWithNameAndChip();
    void productTextIsWholeReadableAndTitled();
    void okAccepts();
    void nestedWaitCursors();
    void waitCursorEndsOnException();
};

namespace {

// Credits and tool chain versions stay unset, so a test gets those blocks of the text only when it
// fills them in.
AboutFacts plainFacts()
{
    AboutFacts facts;
    facts.fullName = QStringLiteral("Product");
    facts.versionText = QStringLiteral("3.1");
    facts.buildStamp = QStringLiteral("20261214");
    facts.buildNumber = QStringLiteral("42");
    facts.platform = QStringLiteral("Linux x64");
    return facts;
}

} // namespace

void tst_AboutDialog::textWithoutCreditsEndsWithPlatformLine()
{
    // Stamp and number are joined by a dot, and the text still ends in a break when no block
    // follows the platform line.
    QCOMPARE(aboutText(plainFacts()),
             QStringLiteral("Product<br/>Release 3.1&nbsp;&nbsp;Build 20261214.42"
                            "<br/>Linux x64<br/>"));
}

void tst_AboutDialog::textWithCreditsAndToolchains()
{
    AboutFacts facts = plainFacts();
    facts.credits = QStringList{"First credit", "Second credit"};
    facts.gnuToolchainVersion = QStringLiteral("12.3");
    facts.clangToolchainVersion = QStringLiteral("17.0.6");
    // Each optional block is set off by an empty line, hence the doubled breaks, while the credits
    // among themselves are split by a single one.
    QCOMPARE(aboutText(facts),
             QStringLiteral("Product<br/>Release 3.1&nbsp;&nbsp;Build 20261214.42"
                            "<br/>Linux x64<br/><br/>First credit<br/>Second credit"
                            "<br/><br/>GCC/BINUTILS: Built using the GNU ARM Embedded Toolchain "
                            "version 12.3 source distribution"
                            "<br/><br/>Clang/LLVM: Built using the version 17.0.6 source "
                            "distribution"));
}

void tst_AboutDialog::productTextNamesLinux()
{
    const QString text = aboutText(AboutFacts::product());
    // The breaks on both sides make the platform a whole line. The processor depends on the build,
    // so one of five names will do.
    QVERIFY2(text.contains(QRegularExpression("<br/>Linux (x86|x64|arm|ia64|unknown)<br/>")),
             qPrintable(text));
    QVERIFY(!text.contains("Windows"));
}

void tst_AboutDialog::versionsAreReadFromToolLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("version");
    // The version also stands inside the brackets with a package suffix; the bare one at the end
    // is expected.
    QTest::newRow("gcc") << "gcc (Debian 12.2.0-14+deb12u1) 12.2.0"
                         << "12.2.0";
    QTest::newRow("gdb") << "GNU gdb (Debian 13.1-3) 13.1"
                         << "13.1";
    QTest::newRow("library file") << "14.0.6"
                                  << "14.0.6";
    // A line without a version gives an empty string.
    QTest::newRow("none") << "gcc: fatal error"
                          << "";
}

void tst_AboutDialog::versionsAreReadFromToolLines()
{
    QFETCH(QString, line);
    QFETCH(QString, version);
    QCOMPARE(AboutFacts::versionIn(line), version);
}

// The box names the gcc and gdb that are there, as they name themselves, and the Qt it runs
// on, not the tool chains of the product information.
void tst_AboutDialog::productNamesTheToolsItRuns()
{
    // The tools are asked again with a deadline a loaded machine meets: gdb alone can take
    // longer than the box's few seconds to start there.
    AboutFacts facts = AboutFacts::product();
    facts.tools = AboutFacts::probeTools(30000);
    const QString text = aboutText(facts);
    QVERIFY2(!text.contains("GNU ARM Embedded") && !text.contains("Clang/LLVM"), qPrintable(text));
    QVERIFY2(text.contains("<br/>Qt " + QString::fromLatin1(qVersion())), qPrintable(text));
    // No source file was opened here: the code model's library is not missing, it loads then.
    QVERIFY2(text.contains("<br/>libclang: loads when a source file is first opened"),
             qPrintable(text));
    for (const QString &tool : {QStringLiteral("gcc"), QStringLiteral("gdb")}) {
        // A machine without the tool is a valid case: the box must then say so, and there is no
        // output to compare.
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            QVERIFY2(text.contains("<br/>" + tool + ": not found"), qPrintable(text));
            continue;
        }
        QProcess process;
        process.start(tool, {QStringLiteral("--version")});
        QVERIFY(process.waitForFinished(30000));
        const QString first
                = QString::fromLocal8Bit(process.readAllStandardOutput()).section('\n', 0, 0);
        // The last word of the first line is the version: "GNU gdb (Debian 13.1-3) 13.1" gives
        // "13.1".
        const QString version = first.split(' ').last();
        QVERIFY2(text.contains("<br/>" + tool + ' ' + version), qPrintable(text + '\n' + first));
    }
}

void tst_AboutDialog::layoutFollowsTheLogo()
{
    AboutDialog dialog(nullptr, plainFacts());
    QCOMPARE(dialog.objectName(), QStringLiteral("AboutDialog"));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.font().pointSize(), 8);
    const QPixmap *logo = aboutLogoPixmap();
    QVERIFY(logo && !logo->isNull());
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("ok"));
    auto *text = dialog.findChild<QLabel *>(QStringLiteral("text"));
    QVERIFY(ok && text);
    // With a logo of 550 by 300 the button starts at 440, 250, which leaves 30 pixels at its right
    // and 26 below it.
    QCOMPARE(ok->geometry(), QRect(logo->width() - 110, logo->height() - 50, 80, 24));
    QVERIFY(ok->isDefault());
    // The block reaches from 80 down to the button's top, 170 pixels for a button at 250. Being
    // aligned to the bottom, a short text sits just above the button.
    QCOMPARE(text->geometry(), QRect(30, 80, 280, ok->y() - 80));
    QCOMPARE(text->alignment() & Qt::AlignVertical_Mask, Qt::AlignBottom);
    QVERIFY(text->wordWrap());
    QCOMPARE(text->text(), aboutText(plainFacts()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The logo sets the dialog's size: its own size plus the frame's line and margin.
    QCOMPARE(dialog.size(), logo->size() + QSize(4, 4));

    // The text block is drawn over the logo in grey on white.
    const QImage shot = dialog.grab().toImage();
    bool grey = false;
    const QRect area = text->geometry();
    for (int y = area.top(); y <= area.bottom() && !grey; ++y) {
        for (int x = area.left(); x <= area.right() && !grey; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Equal channels between 0x60 and 0xa0, both excluded, rule out white, black and
            // coloured pixels. One hit is enough and ends both loops.
            grey = c.red() == c.green() && c.green() == c.blue() && c.red() > 0x60
                   && c.red() < 0xa0;
        }
    }
    QVERIFY(grey);
}

void tst_AboutDialog::logoIsTheWhiteBannerWithNameAndChip()
{
    // This format keeps the alpha channel, and qRgb() has full alpha, so a transparent white pixel
    // would fail the comparison below.
    const QImage logo = aboutLogoPixmap()->toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(logo.size(), QSize(550, 300));
    // White and opaque: the corners and the band where the text and the button lie.
    for (const QPoint &at : {QPoint(0, 0),
                             QPoint(549, 0),
                             QPoint(0, 299),
                             QPoint(549, 299),
                             QPoint(150, 200),
                             QPoint(480, 262)})
        QCOMPARE(logo.pixel(at), qRgb(255, 255, 255));
    // The product's name in two colours at the upper left; a dark chip at the right.
    int blue = 0;
    int orange = 0;
    for (int y = 10; y < 80; ++y) {
        for (int x = 20; x < 330; ++x) {
            const QColor c = logo.pixelColor(x, y);
            // White counts for neither colour, as its channels are equal. A pixel of 230, 120, 20
            // is orange: red leads blue by 210 and green is above 60, which keeps pure red out.
            blue += c.blue() > c.red() + 60 ? 1 : 0;
            orange += c.red() > c.blue() + 100 && c.green() > 60 ? 1 : 0;
        }
    }
    QVERIFY2(blue > 100 && orange > 100, qPrintable(QString("%1 %2").arg(blue).arg(orange)));
    int dark = 0;
    for (int y = 40; y < 230; ++y) {
        for (int x = 340; x < 530; ++x)
            dark += qGray(logo.pixel(x, y)) < 90 ? 1 : 0;
    }
    // The area holds 190 by 190, or 36100 pixels, so about a seventh of it must be dark.
    QVERIFY2(dark > 5000, qPrintable(QString::number(dark)));
}

void tst_AboutDialog::productTextIsWholeReadableAndTitled()
{
    AboutDialog dialog(nullptr);
    QVERIFY(dialog.windowTitle().contains(QString::fromUtf8(productShortName())));
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("ok"));
    auto *text = dialog.findChild<QLabel *>(QStringLiteral("text"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Every line fits: the block is as tall as its text needs and still ends above the button.
    QCOMPARE(text->width(), 280);
    QVERIFY2(text->heightForWidth(280) <= text->height(),
             qPrintable(QString("%1 > %2").arg(text->heightForWidth(280)).arg(text->height())));
    // QRect::bottom() is the last row inside, so a button at 250 needs a block ending at 249: no
    // gap and no overlap.
    QCOMPARE(text->geometry().bottom(), ok->y() - 1);

    // The darkest ink of the text stands out from the white by at least 4.5:1.
    const auto luminance = [](QRgb rgb) {
        // Undoes the sRGB curve, which is linear near black. The weights below add up to 1, so
        // white has luminance 1 and black 0.
        const auto channel = [](int value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb))
               + 0.0722 * channel(qBlue(rgb));
    };
    const QImage shot = dialog.grab().toImage();
    // Starts at white, the highest luminance, so pixels can only lower it.
    double darkest = 1.0;
    const QRect area = text->geometry();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, luminance(shot.pixel(x, y)));
    }
    // The ratio holds up to a luminance of about 0.183: grey 0x76 gives 4.54 and passes, 0x77
    // gives 4.48 and fails.
    QVERIFY2((1.0 + 0.05) / (darkest + 0.05) >= 4.5, qPrintable(QString::number(darkest)));
}

void tst_AboutDialog::okAccepts()
{
    AboutDialog dialog(nullptr, plainFacts());
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
    // Rejecting would hide the dialog as well, so the result is what tells the two apart.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

void tst_AboutDialog::nestedWaitCursors()
{
    QVERIFY(!QGuiApplication::overrideCursor());
    {
        WaitCursor outer;
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            WaitCursor inner;
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // The end of the inner one must take away only its own cursor. The pointer is null when no
        // cursor is set, so it is checked before it is used.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(!QGuiApplication::overrideCursor());

    // A cursor set by other code must come back once the wait is over, not be cleared with it.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    {
        WaitCursor busy;
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Removes this test's own cross cursor; left in place, it would fail the check in the next
    // test.
    QGuiApplication::restoreOverrideCursor();
}

void tst_AboutDialog::waitCursorEndsOnException()
{
    try {
        // Unwinding destroys this object before the handler is entered, so the cursor is already
        // gone after the catch.
        WaitCursor busy;
        throw std::runtime_error("failed");
    } catch (const std::runtime_error &) {
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(tst_AboutDialog)
#include "tst_aboutdialog.moc"

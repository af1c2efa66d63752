#include "properties/aboutdialog.h"
#include "properties/waitcursor.h"
#include "testregistry.h"
#include "widgets/imagecatalogue.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

class tst_AboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void textWithoutCreditsEndsWithPlatformLine();
    void textWithCreditsAndToolchains();
    void productTextNamesLinux();
    void layoutFollowsTheLogo();
    void okAccepts();
    void nestedWaitCursors();
    void waitCursorEndsOnException();
};

namespace {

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
    QVERIFY2(text.contains(QRegularExpression("<br/>Linux (x86|x64|arm|ia64|unknown)<br/>")),
             qPrintable(text));
    QVERIFY(!text.contains("Windows"));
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
    QCOMPARE(ok->geometry(), QRect(logo->width() - 110, logo->height() - 50, 80, 24));
    QVERIFY(ok->isDefault());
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
            grey = c.red() == c.green() && c.green() == c.blue() && c.red() > 0x60
                   && c.red() < 0xa0;
        }
    }
    QVERIFY(grey);
}

void tst_AboutDialog::okAccepts()
{
    AboutDialog dialog(nullptr, plainFacts());
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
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
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(!QGuiApplication::overrideCursor());

    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    {
        WaitCursor busy;
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
}

void tst_AboutDialog::waitCursorEndsOnException()
{
    try {
        WaitCursor busy;
        throw std::runtime_error("failed");
    } catch (const std::runtime_error &) {
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(tst_AboutDialog)
#include "tst_aboutdialog.moc"

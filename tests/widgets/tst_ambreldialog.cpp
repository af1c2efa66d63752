/*
 * Checks a dialog base class through its public interface: coded button rows, results, titles,
 * headings, stacked frames, remembered geometry, the busy cursor and an extension panel. Most
 * tests build a dialog on the stack, drive it and read its state back. Tests that need settings or
 * a main window register a fake with Service before they construct the dialog, because the
 * constructor already uses it. The fakes are unregistered after each test, so no test depends on
 * another's. The last test assembles a complete dialog and examines the pixels it draws.
 */
#include "../support/memorylayoutsettings.h"
#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "messagetablefake.h"
#include "testregistry.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellabel.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"
#include "widgets/embeddedimages.h"
#include "widgets/kitservices.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messageboxtitlelabel.h"

#include <QPushButton>
#include <QSizeGrip>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Gives the dialog a main window whose icon a test can set through m_window. window() is const but
// has to return a non-const pointer, hence the cast.
class DialogMainWindow : public NullMainWindowInterface
{
public:
    QWidget *window() const override { return const_cast<QWidget *>(&m_window); }
    QWidget m_window;
};

// Collects the texts in index order up to buttonCount(), so comparing the list also checks how
// many buttons were made.
QStringList buttonTexts(const AmbrelDialog &dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog.buttonCount(); ++i)
        texts << dialog.button(i)->text();
    return texts;
}

// The settings name that belongs to the geometry key "find": the key passed to the constructor
// forms the middle part.
const char *const geometryName = "Environment/find/Geometry";

// Builds the expected title prefix from the product functions. The caption tests compare with it,
// and titleIsProductVersionAndCaption() pins its literal text once.
QString titleAndVersion()
{
    return QString::fromLatin1(productTitle()) + QStringLiteral(" V")
           + QString::fromLatin1(productVersionNumber());
}

} // namespace

class tst_AmbrelDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also when one has failed. The
    // registered fakes are locals of the test that has just returned, so their registration must
    // not outlast it.
    void cleanup()
    {
        Service<KitServices::Settings>::reset();
        Service<MainWindowInterface>::reset();
    }

    // The first three columns are the codes handed to createButtons(): a button combined with
    // flags by OR, or 0 for no button. An index of -1 means that no button has that role.
    void codedButtonRows_data()
    {
        QTest::addColumn<int>("b0");
        QTest::addColumn<int>("b1");
        QTest::addColumn<int>("b2");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("defaultIndex");
        QTest::addColumn<int>("escapeIndex");
        QTest::addColumn<QList<bool>>("autoDefault");
        using D = AmbrelDialog;
        // Without a single code the dialog still gets one OK button, with neither the default nor
        // the escape role.
        QTest::newRow("nothing asked")
                << 0 << 0 << 0 << QStringList{"OK"} << -1 << -1 << QList<bool>{true};
        QTest::newRow("yes and no")
                << (D::Yes | D::Default) << (D::No | D::Escape) << 0 << QStringList{"&Yes", "&No"}
                << 0 << 1 << QList<bool>{true, true};
        // A row ends at the first 0, so the No behind it is dropped and the lone OK steps in. The
        // int() cast is needed because Qt Test requires the streamed type to match the column's;
        // two enumerators joined by OR are already an int.
        QTest::newRow("gap at the start")
                << 0 << int(D::No) << 0 << QStringList{"OK"} << -1 << -1 << QList<bool>{true};
        // The row stops at the 0 in second place, so Cancel never becomes a button.
        QTest::newRow("gap in the middle") << int(D::Ok) << 0 << int(D::Cancel) << QStringList{"OK"}
                                           << -1 << -1 << QList<bool>{true};
        // A code that matches no button is not dropped and does not end the row: 99 yields a
        // second button labelled OK.
        QTest::newRow("unknown code") << int(D::Ok) << 99 << 0 << QStringList{"OK", "OK"} << -1
                                      << -1 << QList<bool>{true, true};
        // NoAutoDefault affects its own button alone: Save loses autoDefault while the other two
        // keep it. Default on the third code gives index 2, and with no Escape flag the escape
        // index stays -1.
        QTest::newRow("three with flags")
                << (D::Save | D::NoAutoDefault) << int(D::Discard) << (D::Cancel | D::Default)
                << QStringList{"&Save", "&Discard", "Cancel"} << 2 << -1
                << QList<bool>{false, true, true};
        // When a flag is given twice, the last button carrying it wins. Default sits on the first
        // and second codes, giving index 1; Escape sits on the first and third, giving index 2.
        QTest::newRow("later flags win")
                << (D::Retry | D::Default | D::Escape) << (D::Abort | D::Default)
                << (D::Ignore | D::Escape) << QStringList{"&Retry", "&Abort", "&Ignore"} << 1 << 2
                << QList<bool>{true, true, true};
    }
    void codedButtonRows()
    {
        QFETCH(int, b0);
        QFETCH(int, b1);
        QFETCH(int, b2);
        QFETCH(QStringList, texts);
        QFETCH(int, defaultIndex);
        QFETCH(int, escapeIndex);
        QFETCH(QList<bool>, autoDefault);
        AmbrelDialog dialog;
        dialog.createButtons(b0, b1, b2);
        QCOMPARE(buttonTexts(dialog), texts);
        QCOMPARE(dialog.defaultIndex(), defaultIndex);
        QCOMPARE(dialog.escapeIndex(), escapeIndex);
        // Runs over all three possible positions, not just the expected ones, so that a position
        // past the end of the row is proved to return null.
        for (int i = 0; i < 3; ++i) {
            QPushButton *button = dialog.button(i);
            if (i >= texts.size()) {
                QCOMPARE(button, nullptr);
                continue;
            }
            // Object names count from 1 while indexes count from 0, so index 0 is "button1".
            QCOMPARE(button->objectName(), QStringLiteral("button%1").arg(i + 1));
            QCOMPARE(button->parentWidget(), dialog.buttonFrame());
            QCOMPARE(button->isDefault(), i == defaultIndex);
            QCOMPARE(button->autoDefault(), autoDefault.at(i));
            QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
        }
        // A button frame made by createButtons() has a size grip, unlike one first requested
        // through buttonFrame(), as partsAreStackedInTheOrderAsked() shows.
        QVERIFY(dialog.buttonFrame()->sizeGrip);
        QCOMPARE(dialog.buttonFrame()->objectName(), QStringLiteral("ambrel-dialog-button-frame"));
    }

    void defaultButtonTakesTheFocus()
    {
        AmbrelDialog dialog;
        dialog.createButtons(AmbrelDialog::Ok, AmbrelDialog::Cancel | AmbrelDialog::Default);
        dialog.show();
        // Waits for activation rather than exposure, because QApplication::focusWidget() reports a
        // widget only while its window is active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), dialog.button(1));
    }

    // The request is the code of the button that gets clicked, and the result is what the dialog
    // must report afterwards. Without flags the button's own code is the result, so No ends with 4
    // and Discard with 25.
    void clickedButtonEndsTheDialog_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("result");
        using D = AmbrelDialog;
        QTest::newRow("no") << int(D::No) << 4;
        QTest::newRow("discard") << int(D::Discard) << 25;
        // The code comes first, then accept() or reject() sets the final result.
        QTest::newRow("accepting") << (D::Save | D::Accepts) << 1;
        QTest::newRow("rejecting") << (D::Save | D::Rejects) << 0;
        // NoResult leaves the preset -1 in place and the dialog open.
        QTest::newRow("no result") << (D::Retry | D::NoResult) << -1;
        // NoResult suppresses the code but not the accept() that Accepts asks for, so the dialog
        // closes with 1.
        QTest::newRow("no result but accepts") << (D::Retry | D::NoResult | D::Accepts) << 1;
    }
    void clickedButtonEndsTheDialog()
    {
        QFETCH(int, request);
        QFETCH(int, result);
        AmbrelDialog dialog;
        dialog.createButtons(AmbrelDialog::Yes, request);
        // The preset -1 differs from the result of each closing row, so it survives only if the
        // click sets nothing. The visibility check relies on this: -1 means still open, and
        // another value means closed.
        dialog.setResult(-1);
        dialog.show();
        dialog.button(1)->click();
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.isVisible(), result == -1);
    }

    void titleIsProductVersionAndCaption()
    {
        AmbrelDialog dialog;
        const QString base = titleAndVersion();
        QCOMPARE(base, QStringLiteral("KORVEL Quillbay for ARM V4.52"));
        dialog.setCaption(QStringLiteral("Crash Reporter"));
        QCOMPARE(dialog.windowTitle(), base + QStringLiteral(" - Crash Reporter"));
        // An empty caption also drops the " - " separator, leaving the bare prefix.
        dialog.setCaption(QString());
        QCOMPARE(dialog.windowTitle(), base);
    }

    // The lookup key is the object name up to its first colon plus ".caption", so
    // "find-dialog:files:2" and "find-dialog" share one caption. If the message table has no text
    // for the key, the title is the prefix without a separator.
    void captionComesFromTheObjectName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedKey");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("with colon") << "find-dialog:files:2"
                                    << "find-dialog.caption"
                                    << " - Find in Files";
        QTest::newRow("without colon") << "find-dialog"
                                       << "find-dialog.caption"
                                       << " - Find in Files";
        QTest::newRow("unknown") << "other-dialog"
                                 << "other-dialog.caption"
                                 << "";
    }
    void captionComesFromTheObjectName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expectedKey);
        QFETCH(QString, suffix);
        QStringList asked;
        // The fake records the keys it is asked for, so the list comparison below proves that
        // there was exactly one lookup, with the expected key.
        MessageTableFake messages([&asked](const QString &key) {
            asked << key;
            return key == QLatin1String("find-dialog.caption") ? QStringLiteral("Find in Files")
                                                               : QString();
        });
        // Declared before the dialog, the byte array outlives it, so the name pointer stays valid
        // for the dialog's whole life.
        const QByteArray latin = name.toLatin1();
        AmbrelDialog dialog(nullptr, latin.constData());
        QCOMPARE(dialog.objectName(), name);
        QCOMPARE(asked, QStringList{expectedKey});
        QCOMPARE(dialog.windowTitle(), titleAndVersion() + suffix);
    }

    void noNameLeavesTheTitleAlone()
    {
        // Without an object name the constructor looks up no caption and sets no title at all, not
        // even the product prefix.
        bool asked = false;
        MessageTableFake messages([&asked](const QString &) {
            asked = true;
            return QString();
        });
        AmbrelDialog dialog;
        QVERIFY(!asked);
        QVERIFY(dialog.windowTitle().isEmpty());
    }

    void headingHasItsLookAndShield()
    {
        AmbrelDialog dialog;
        dialog.createHeader(QStringLiteral("Plain"));
        QCOMPARE(dialog.headerLabel()->look.fill, 46);
        QCOMPARE(dialog.headerFrame()->objectName(), QStringLiteral("ambrel-dialog-header-frame"));
        QCOMPARE(dialog.headerFrame()->backgroundRole(), QPalette::Base);
        QVERIFY(dialog.headerFrame()->autoFillBackground());

        AmbrelDialog crash;
        crash.createHeader(QStringLiteral("We're Sorry"), AmbrelLinearGradient(48));
        MessageBoxTitleLabel *label = crash.headerLabel();
        // The 32-pixel shield widens the indent from 20 to 52. It is drawn from x 10 to 42, which
        // leaves 10 pixels on either side of it.
        QCOMPARE(label->indent(), 20);
        QCOMPARE(label->font().weight(), int(QFont::Normal));
        label->setPixmap(*criticalShieldPixmap());
        QCOMPARE(label->indent(), 52);
        // The qualified call takes QLabel's own hint, so the comparison measures just what the
        // title label adds for the indent.
        QCOMPARE(label->minimumSizeHint().width(), label->QLabel::minimumSizeHint().width() + 52);
        const QImage image = label->grab().toImage();
        const QImage shield
                = criticalShieldPixmap()->toImage().convertToFormat(QImage::Format_ARGB32);
        // The shield is centred vertically: a label 60 pixels high puts its top at (60 - 32) / 2 =
        // 14. Widget coordinates serve directly as image coordinates here, which assumes a device
        // pixel ratio of 1.
        const int top = (label->height() - 32) / 2;
        int compared = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Partly transparent pixels are blended with the gradient behind them and would
                // not match the source, so only fully opaque ones are compared.
                if (qAlpha(shield.pixel(x, y)) != 255)
                    continue;
                QCOMPARE(QColor(image.pixel(10 + x, top + y)), QColor(shield.pixel(x, y)));
                ++compared;
            }
        }
        // Guards against an empty check: if hardly any pixel were opaque, the loop above would
        // pass without comparing anything.
        QVERIFY(compared > 200);
        // Left of the picture lies the look's dark red.
        const QColor band(image.pixel(3, label->height() / 2));
        QVERIFY(band.red() > 150 && band.green() < 20 && band.blue() < 20);
    }

    void titleLabelFontAndHeight()
    {
        QWidget parent;
        QFont font = parent.font();
        // The parent's font must be set before the label is built, as the label derives its own
        // size from it: 10 points become 15.
        font.setPointSize(10);
        parent.setFont(font);
        MessageBoxTitleLabel bold(QStringLiteral("Bold"), &parent, true);
        QCOMPARE(bold.font().pointSize(), 15);
        QCOMPARE(bold.font().weight(), int(QFont::Bold));
        // QFontInfo is used because a font sized in points reports -1 from pixelSize(). The
        // product is truncated, so a 25-pixel font gives a minimum height of 62, not 62.5.
        QCOMPARE(bold.minimumHeight(), int(2.5 * QFontInfo(bold.font()).pixelSize()));
    }

    void partsAreStackedInTheOrderAsked()
    {
        AmbrelDialog dialog;
        // The frames are created on first request and appended to the layout in that order, so the
        // buttons land above the main frame here. Code that wants the usual look must ask for the
        // header first and the buttons last.
        AmbrelFrame *buttons = dialog.buttonFrame();
        AmbrelFrame *main = dialog.mainFrame();
        QFrame *header = dialog.headerFrame();
        // A repeated request returns the existing frame instead of stacking another one.
        QCOMPARE(dialog.mainFrame(), main);
        QVBoxLayout *layout = dialog.dialogLayout();
        QCOMPARE(layout->spacing(), 0);
        QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(layout->indexOf(buttons), 0);
        QCOMPARE(layout->indexOf(main), 1);
        QCOMPARE(layout->indexOf(header), 2);
        QCOMPARE(layout->stretch(1), 100);
        QCOMPARE(main->objectName(), QStringLiteral("ambrel-dialog-main-frame"));
        QCOMPARE(main->frameStyle(), 0);
        QVERIFY(!buttons->sizeGrip); // made without a grip on the first request
        AmbrelFrame *options = dialog.optionsButtonFrame(true);
        QVERIFY(options->sizeGrip);
        QCOMPARE(options->objectName(), QStringLiteral("ambrel-dialog-button-frame"));
        // Asking again for a hidden options frame returns the same frame and shows it. The check
        // uses isHidden() because isVisible() would stay false while the dialog itself has not
        // been shown.
        options->hide();
        QCOMPARE(dialog.optionsButtonFrame(), options);
        QVERIFY(!options->isHidden());
    }

    void noGeometryKeyRemembersNothing()
    {
        MemoryLayoutSettings settings;
        Service<KitServices::Settings>::set(&settings);
        QWidget parent;
        parent.resize(600, 400);
        // With a null geometry key the dialog neither defines nor stores a setting, even though a
        // settings service is registered.
        AmbrelDialog dialog(&parent, nullptr, true, nullptr, QSize(200, 100));
        QVERIFY(settings.definitions.isEmpty());
        // The dialog is centred on its parent: (600 - 200) / 2 = 200 and (400 - 100) / 2 = 150.
        QCOMPARE(dialog.geometry(), QRect(200, 150, 200, 100));
        dialog.accept();
        QVERIFY(settings.store.isEmpty());
    }

    void geometryKeyWithoutSettingsStillWorks()
    {
        // No settings service is registered here, so both the constructor and accept() must cope
        // with its absence. The size then comes from the last argument.
        AmbrelDialog dialog(nullptr, nullptr, true, "find", QSize(300, 200));
        QCOMPARE(dialog.size(), QSize(300, 200));
        dialog.show();
        dialog.accept();
    }

    void geometryValueIsAnInternalSetting()
    {
        MemoryLayoutSettings settings;
        Service<KitServices::Settings>::set(&settings);
        AmbrelDialog dialog(nullptr, nullptr, true, "find");
        // Constructing the dialog with a key is enough to register the definition; it need not be
        // shown or closed.
        QCOMPARE(settings.definitions.size(), 1);
        const KitServices::LayoutValueDefinition &valueDefinition = settings.definitions.first();
        QCOMPARE(valueDefinition.name, QString::fromLatin1(geometryName));
        for (const QString &text : {valueDefinition.page,
                                    valueDefinition.group,
                                    valueDefinition.shortText,
                                    valueDefinition.longText})
            QCOMPARE(text, QStringLiteral("(Internal)"));
        QVERIFY(valueDefinition.defaultValue.isEmpty());
        QCOMPARE(valueDefinition.storeIndex, 1);
    }

    // The stored text is "x,y,width,height". Anything but four numbers falls back to the default
    // size of 300 by 300, centred on the 800 by 600 parent: (800 - 300) / 2 = 250 and (600 - 300)
    // / 2 = 150.
    void storedGeometryIsRestored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QRect>("geometry"); // a null rectangle: only the size is checked
        QTest::addColumn<QSize>("size");
        QTest::newRow("on screen") << "10,20,300,200" << QRect(10, 20, 300, 200) << QSize(300, 200);
        // The rectangle is cut to the screen, not moved onto it. From x -50 a width of 300 reaches
        // 250, and from y -40 a height of 200 reaches 160, so 250 by 160 remains at the origin.
        QTest::newRow("partly off screen")
                << "-50,-40,300,200" << QRect(0, 0, 250, 160) << QSize(250, 160);
        // With no part on a screen there is nothing to cut to, so the size is kept and the
        // position is given up.
        QTest::newRow("off every screen") << "-3000,-3000,400,300" << QRect() << QSize(400, 300);
        QTest::newRow("not numbers: default centred")
                << "a,b,c,d" << QRect(250, 150, 300, 300) << QSize(300, 300);
        QTest::newRow("three numbers: default centred")
                << "1,2,3" << QRect(250, 150, 300, 300) << QSize(300, 300);
        // This text splits into four parts, but an empty part does not count as 0; it invalidates
        // the whole value.
        QTest::newRow("empty part: default centred")
                << "10,,300,200" << QRect(250, 150, 300, 300) << QSize(300, 300);
    }
    void storedGeometryIsRestored()
    {
        QFETCH(QString, stored);
        QFETCH(QRect, geometry);
        QFETCH(QSize, size);
        MemoryLayoutSettings settings;
        // The value must be in the store before the dialog is constructed, because that is when it
        // is read.
        settings.store.insert(QString::fromLatin1(geometryName), stored);
        Service<KitServices::Settings>::set(&settings);
        QWidget parent;
        parent.resize(800, 600);
        AmbrelDialog dialog(&parent, nullptr, true, "find", QSize(300, 300));
        QCOMPARE(dialog.size(), size);
        // For the off-screen row the new position is left open; it must merely differ from the
        // stored corner.
        if (!geometry.isNull())
            QCOMPARE(dialog.geometry(), geometry);
        else
            QVERIFY(dialog.geometry().topLeft() != QPoint(-3000, -3000));
    }

    void geometryIsStoredOnAcceptAndRejectOnly()
    {
        MemoryLayoutSettings settings;
        Service<KitServices::Settings>::set(&settings);
        const QString key = QString::fromLatin1(geometryName);
        {
            AmbrelDialog dialog(nullptr, nullptr, false, "find");
            // Neither code carries Accepts or Rejects, so a click ends the dialog with a result
            // code and does not pass through accept() or reject().
            dialog.createButtons(AmbrelDialog::Ok, AmbrelDialog::Cancel);
            dialog.setGeometry(30, 40, 320, 240);
            dialog.show();
            dialog.button(1)->click(); // a coded end does not store
            QVERIFY(!settings.store.contains(key));
        }
        {
            AmbrelDialog dialog(nullptr, nullptr, false, "find");
            dialog.setGeometry(30, 40, 320, 240);
            dialog.show();
            // reject() stores the geometry just as accept() does, so cancelling still remembers
            // where the dialog was.
            dialog.reject();
            QCOMPARE(settings.store.value(key), QStringLiteral("30,40,320,240"));
        }
        {
            // Reads back what the block above stored, so the order of these blocks matters. This
            // dialog is accepted without having been shown, and its geometry is stored all the
            // same.
            AmbrelDialog dialog(nullptr, nullptr, false, "find");
            QCOMPARE(dialog.geometry(), QRect(30, 40, 320, 240));
            dialog.setGeometry(50, 60, 330, 250);
            dialog.accept();
            QCOMPARE(settings.store.value(key), QStringLiteral("50,60,330,250"));
        }
    }

    void busyCursorIsLiftedWhileTheDialogLives()
    {
        // The constructor takes the override cursor away and the destructor puts it back, hence
        // the inner scope, whose end destroys the dialog.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        {
            AmbrelDialog dialog;
            QCOMPARE(QApplication::overrideCursor(), nullptr);
        }
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // A single restore has to leave no override cursor, which proves that the dialog put back
        // one cursor and not several.
        QApplication::restoreOverrideCursor();
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        {
            // With no override cursor set beforehand, the destructor must not leave one behind.
            AmbrelDialog dialog;
        }
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void mainWindowIconIsTaken()
    {
        DialogMainWindow main;
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        main.m_window.setWindowIcon(QIcon(picture));
        // Icon and service are both in place before the dialog is constructed, since the dialog is
        // not shown and its icon is read straight away.
        Service<MainWindowInterface>::set(&main);
        AmbrelDialog dialog;
        QVERIFY(!dialog.windowIcon().isNull());
        // A window without an icon of its own reports the application's, so a non-null icon proves
        // little. The red centre pixel shows that it is the main window's.
        QCOMPARE(dialog.windowIcon().pixmap(16, 16).toImage().pixel(8, 8), QColor(Qt::red).rgb());
    }

    void extensionRemembersASizePerState()
    {
        AmbrelDialog dialog;
        // The first call creates the panel inside the main frame, in the concealed state; later
        // calls return the same one.
        DisclosurePanel *panel = dialog.extension();
        QCOMPARE(dialog.extension(), panel);
        QCOMPARE(panel->parentWidget(), dialog.mainFrame());
        QVERIFY(panel->heading->isConcealed());
        dialog.show();
        dialog.resize(300, 200);
        QCoreApplication::processEvents();
        // Index 1 holds the size for the concealed state and index 0 the one for the revealed
        // state. The latter stays invalid until the dialog is resized with the panel revealed.
        QCOMPARE(dialog.extensionSize(1), QSize(300, 200));
        QVERIFY(!dialog.extensionSize(0).isValid());

        panel->reveal(); // nothing remembered for the revealed state yet
        QCOMPARE(dialog.size(), QSize(300, 200));
        dialog.resize(420, 330);
        // Lets pending resize events arrive before the remembered size is read.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.extensionSize(0), QSize(420, 330));

        // Concealing brings back the 300 by 200 remembered for that state, not the current 420 by
        // 330. It also pins minimum and maximum to that size, so the concealed dialog can no
        // longer be resized.
        panel->conceal();
        QCoreApplication::processEvents();
        QCOMPARE(dialog.size(), QSize(300, 200));
        QCOMPARE(dialog.minimumSize(), QSize(300, 200));
        QCOMPARE(dialog.maximumSize(), QSize(300, 200));
    }

    // A dialog built the way the crash reporter builds its own, drawn offscreen; the picture
    // is kept in the test's folder for a look by eye.
    void crashStyleDialogShowsRedBannerWithShield()
    {
        AmbrelDialog dialog(nullptr, nullptr, false, nullptr);
        dialog.setCaption(QStringLiteral("Crash Reporter"));
        dialog.createHeader(QStringLiteral("We're Sorry"));
        // Gradient and picture can also be set after the heading exists;
        // headingHasItsLookAndShield() passes the gradient to createHeader() instead.
        dialog.headerLabel()->setGradient(AmbrelLinearGradient(48));
        dialog.headerLabel()->setPixmap(*criticalShieldPixmap());
        auto *body = new QVBoxLayout(dialog.mainFrame());
        body->setContentsMargins(15, 15, 15, 15);
        body->setSpacing(10);
        body->addWidget(
                new AmbrelLabel(QStringLiteral("<p>The program has encountered a problem and needs "
                                               "to close.</p><p>If possible, please describe "
                                               "below the steps required to reproduce the "
                                               "crash:</p>"),
                                dialog.mainFrame()),
                100);
        auto *edit = new QTextEdit(dialog.mainFrame());
        edit->setFixedHeight(100);
        body->addWidget(edit, 0);
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addStretch(1);
        row->addWidget(new QPushButton(QStringLiteral("&Send Error Report"), dialog.mainFrame()));
        row->addWidget(new QPushButton(QStringLiteral("&Don't Send"), dialog.mainFrame()));
        body->addLayout(row);
        dialog.resize(560, 400);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        const QImage shot = dialog.grab().toImage();
        shot.save(QStringLiteral("crash-dialog.png"));
        MessageBoxTitleLabel *label = dialog.headerLabel();
        // Maps the label into dialog coordinates, which are also those of the grabbed picture, so
        // the samples below can index it directly. The banner must start at the corner and span
        // the full width, without margins.
        const QRect banner(label->mapTo(&dialog, QPoint(0, 0)), label->size());
        QCOMPARE(banner.topLeft(), QPoint(0, 0));
        QCOMPARE(banner.width(), dialog.width());
        QVERIFY(banner.height() >= 40);

        // Dark red at the left end, brighter red at the right end, across the whole banner.
        const QColor left(shot.pixel(2, banner.height() - 3));
        // Sampled near the bottom edge to stay clear of the shield: at the least height of 40 the
        // shield covers rows 4 to 35, while this reads row 37.
        const QColor right(shot.pixel(banner.width() - 3, banner.height() - 3));
        QVERIFY2(left.red() > 150 && left.green() < 20 && left.blue() < 20,
                 qPrintable(left.name()));
        QVERIFY2(right.red() > 220 && right.green() < 20 && right.blue() < 20,
                 qPrintable(right.name()));
        // The shield's light cross at the heading's left.
        const int shieldTop = (banner.height() - 32) / 2;
        // The shield starts at x 10, so 10 + 16 is its middle column, and row 14 lies just above
        // its middle.
        QVERIFY(QColor(shot.pixel(10 + 16, shieldTop + 14)).lightness() > 200);
        // White heading text right of the shield.
        int white = 0;
        for (int y = 0; y < banner.height(); ++y) {
            // Text starts at the indent of 52, right of the shield. Counting nearly white pixels
            // over an area avoids relying on exact glyph positions, which vary with the font.
            for (int x = 52; x < 300; ++x) {
                const QColor c(shot.pixel(x, y));
                white += c.red() > 240 && c.green() > 240 && c.blue() > 240 ? 1 : 0;
            }
        }
        // The low threshold leaves room for antialiasing, which turns many edge pixels of the
        // letters pink instead of white.
        QVERIFY2(white > 20, qPrintable(QString::number(white)));
        // The body below the banner is not red.
        const QColor below(shot.pixel(dialog.width() / 2, banner.height() + 5));
        QVERIFY(!(below.red() > 150 && below.green() < 50));
        QVERIFY(dialog.windowTitle().endsWith(QLatin1String(" - Crash Reporter")));
    }
};

// The include that follows is needed because the Q_OBJECT class is defined in a source file, not a
// header, so its generated meta-object code has to be compiled in here.
QTEST_MAIN(tst_AmbrelDialog)
#include "tst_ambreldialog.moc"

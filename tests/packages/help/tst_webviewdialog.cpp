/*
 * Checks web view dialogs from the style text that describes them to the code they end with. The
 * style parser and the geometry calculation are tested as plain functions from tables, while the
 * other tests load small HTML pages into real dialogs and need a running event loop. There the
 * documentation folder and, for pages that call the ambrel object, the main window fake register
 * themselves as services for as long as they live, so they are declared ahead of the dialog and
 * outlive it. A style is set before resize(-1, -1), and show() or exec() comes last; the styled
 * size appears once events have run.
 */
#include "properties/ambrelaction.h"
#include "properties/environmentsettings.h"
#include "testregistry.h"
#include "webfixtures.h"
#include "webviews/ambrelwebview.h"
#include "webviews/ambrelwebviewdialog.h"
#include "webviews/ambrelwebviewdialogfactory.h"
#include "webviews/webviewstyle.h"
#include "widgetimage.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QSplitter>
#include <QTimer>
#include <QWebInspector>

// QTest::addColumn and QFETCH carry column values through the meta-type system, so the parsed
// style has to be declared to it before a table can hold one.
Q_DECLARE_METATYPE(WebViewStyle)

namespace {

WebViewStyleValue styleValue(const QString &text, int unit)
{
    WebViewStyleValue value;
    value.text = text;
    value.unit = unit;
    return value;
}

// A page that closes its dialog with the code, at once or a little after its load: the page is
// laid out by then (a first layout follows the load event at the latest), so the dialog takes
// the code however slowly the page came.
QByteArray closingPage(const QString &title, int code, bool atOnce)
{
    // Code 7 gives ambrel.closeWindow(7). With atOnce the call sits in a head script and runs
    // while the page is still being parsed; otherwise a load listener runs it 50 ms after the load
    // event. The title goes into the HTML unescaped, so it must hold no markup.
    const QByteArray call = "ambrel.closeWindow(" + QByteArray::number(code) + ")";
    return "<html><head><title>" + title.toUtf8() + "</title>"
           + (atOnce ? "<script>" + call + "</script>" : QByteArray()) + "</head><body><p>"
           + title.toUtf8() + "</p>"
           + (atOnce ? QByteArray()
                     : "<script>window.addEventListener('load', function () { "
                       "setTimeout(function () {"
                               + call + "}, 50); });</script>")
           + "</body></html>";
}

// Notes every web view dialog as it is shown: its name, whether it has a frame, and whether
// it is modal.
class DialogShowRecorder : public QObject
{
public:
    // Installed on the application, this sees the events of every object in the thread, so the
    // cast picks out the dialogs. It returns false to let each event go on to its receiver;
    // returning true would swallow it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<AmbrelWebViewDialog *>(watched);
        // A dialog can receive more than one show event, so a name is noted the first time only.
        // Dialogs sharing an object name would count as one.
        if (dialog && event->type() == QEvent::Show && !opened.contains(dialog->objectName())) {
            opened << dialog->objectName();
            frameless << dialog->windowFlags().testFlag(Qt::FramelessWindowHint);
            modal << dialog->isModal();
        }
        return false;
    }

    // The three lists grow together, so index i in each of them describes the same dialog.
    QStringList opened;
    QList<bool> frameless;
    QList<bool> modal;
};

// Settings of the test's own for the remembered geometry.
class DialogSettings
{
public:
    // Publishes the settings through the global pointer, which holds one object at a time, so two
    // of these must not be alive together. A dialog that uses them has to be declared later, so
    // that it is destroyed before the pointer is cleared.
    DialogSettings()
        : m_settings(Path(m_dir.filePath(QStringLiteral("environment.xml"))),
                     Path(m_dir.filePath(QStringLiteral("windows.xml"))))
    {
        environmentSettings = &m_settings;
    }
    ~DialogSettings() { environmentSettings = nullptr; }
    QString value(const QString &name) const { return m_settings.store(1)->value(name); }
    void setValue(const QString &name, const QString &text)
    {
        m_settings.store(1)->setValue(name, text);
    }

private:
    // Declared before m_settings because the constructor builds both file paths from it; members
    // are initialised in declaration order. It is also destroyed last, so the folder is still
    // there while the settings go.
    QTemporaryDir m_dir;
    EnvironmentSettings m_settings;
};

} // namespace

// Qt Test runs the private slots in order of declaration. A slot whose name ends in _data fills
// the table for the slot it is named after, which then runs once for each row.
class tst_WebViewDialog : public QObject
{
    Q_OBJECT

private slots:
    void styleParser_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<WebViewStyle>("expected");
        using V = WebViewStyleValue;
        // The unit is split off the number and matched without regard to case, so 20EM becomes
        // "20" with Em. A px suffix is dropped and leaves Plain, and an unquoted word is lowered:
        // Golden becomes "golden".
        QTest::newRow("units") << "width: 60%; height:20EM; top: 12px; w2: auto; x: Golden"
                               << WebViewStyle{{"width", styleValue("60", V::Percent)},
                                               {"height", styleValue("20", V::Em)},
                                               {"top", styleValue("12", V::Plain)},
                                               {"w2", styleValue("auto", V::Auto)},
                                               {"x", styleValue("golden", V::Plain)}};
        // Inside matching quotes, single or double, the text is kept exactly and the quotes are
        // removed. A quote that is never closed counts as ordinary text and stays in the value.
        QTest::newRow("quotes keep case and blanks")
                << "title: ' Two  Words '; other: \"Mixed Case\"; bad: 'open"
                << WebViewStyle{{"title", styleValue(" Two  Words ", V::Quoted)},
                                {"other", styleValue("Mixed Case", V::Quoted)},
                                {"bad", styleValue("'open", V::Plain)}};
        // Only keys that match in case replace one another: width goes from 2 to 3, while Width
        // keeps its own value of 1.
        QTest::newRow("later key wins, keys keep case")
                << "Width: 1px;width: 2px; width: 3px"
                << WebViewStyle{{"Width", styleValue("1", V::Plain)},
                                {"width", styleValue("3", V::Plain)}};
        // Empty pieces are dropped, but a piece without a colon still makes a key with an empty
        // value, and one without a key is stored under the empty key. In a:b:c the value ends at
        // the second colon, leaving b.
        QTest::newRow("empty pieces and missing parts")
                << ";;novalue;: 5px ; a:b:c;"
                << WebViewStyle{{"novalue", styleValue("", V::Plain)},
                                {"", styleValue("5", V::Plain)},
                                {"a", styleValue("b", V::Plain)}};
        QTest::newRow("nothing") << "" << WebViewStyle{};
    }
    void styleParser()
    {
        QFETCH(QString, text);
        QFETCH(WebViewStyle, expected);
        const WebViewStyle style = parseWebViewStyle(text);
        // The keys are compared first, so a missing or extra key fails here; the loop over the
        // expected keys alone would not notice an extra one.
        QCOMPARE(style.keys(), expected.keys());
        for (const QString &key : expected.keys()) {
            QCOMPARE(style.value(key).text, expected.value(key).text);
            QCOMPARE(style.value(key).unit, expected.value(key).unit);
        }
    }

    void initialGeometry_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("remembered");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1600, 1000);
        // A panel on the left and at the top: the available area starts at (60, 30).
        const QRect panelled(60, 30, 1540, 970);
        const QRect none;
        // 60% of 1600 is 960, and the missing height follows from the golden ratio: 960 / 1.618
        // gives 593. Centring leaves (1600 - 960) / 2 = 320 on the left and 203.5 above, which
        // becomes 204.
        QTest::newRow("60 percent wide, golden, centred")
                << "width: 60%" << screen << none << QRect(320, 204, 960, 593);
        // An em in height is one line height, 8 here, so 20em is 160. The width is 160 * 16 / 9 =
        // 284.4, cut to 284.
        QTest::newRow("20 em high, sixteen by nine")
                << "height: 20em; aspect-ratio: sixteen-by-nine" << screen << none
                << QRect(658, 420, 284, 160);
        QTest::newRow("four by three from the width")
                << "width: 400px; aspect-ratio: four-by-three" << screen << none
                << QRect(600, 350, 400, 300);
        QTest::newRow("unknown ratio keeps golden") << "width: 400; aspect-ratio: square" << screen
                                                    << none << QRect(600, 377, 400, 247);
        // With both sides given the ratio has no say; golden would have made the height 185.
        QTest::newRow("both given, no ratio") << "width: 300px; height: 100px; aspect-ratio: golden"
                                              << screen << none << QRect(650, 450, 300, 100);
        // With no size to start from, no ratio can supply one, so the size stays zero. The
        // alignment none leaves the place at the origin, where centring would have given (800,
        // 500).
        QTest::newRow("neither given") << "alignment: none" << screen << none << QRect(0, 0, 0, 0);
        QTest::newRow("auto takes the contents")
                << "width: auto; height: auto" << screen << none << QRect(700, 440, 200, 120);
        // Each side is limited on its own: the width drops from 2000 to 1600, while the height
        // stays at half of 1000.
        QTest::newRow("cut to the screen")
                << "width: 2000px; height: 50%" << screen << none << QRect(0, 250, 1600, 500);
        // The unusable width is worked out from the height as if it were absent: 100 * 1.618 =
        // 161.8, cut to 161. The two rows below must end in the same rectangle.
        QTest::newRow("not a number counts as not given")
                << "width: wide; height: 100px" << screen << none << QRect(720, 450, 161, 100);
        QTest::newRow("negative counts as not given")
                << "width: -50px; height: 100px" << screen << none << QRect(720, 450, 161, 100);
        // Number parsers commonly accept "nan" as a value, so this row makes sure it does not
        // reach the arithmetic as a width.
        QTest::newRow("not a number percent")
                << "width: nan%; height: 100px" << screen << none << QRect(720, 450, 161, 100);
        // Unlike nan, a percentage too large for a double does not fall back to the other side:
        // the result is an empty size, placed at the centre.
        QTest::newRow("overflowing percent")
                << "width: 1e999%" << screen << none << QRect(800, 500, 0, 0);
        // The number itself fits in an int, but its product with either font metric does not. The
        // size must end at the screen's limits and not wrap round to something small or negative.
        QTest::newRow("em beyond any screen")
                << "width: 2000000000em" << screen << none << QRect(0, 0, 1600, 1000);
        QTest::newRow("top-left inside the panels")
                << "width: 100px; height: 100px; alignment: top-left" << panelled << none
                << QRect(60, 30, 100, 100);
        // The far edges count from the start of the available area: 60 + 1540 - 100 = 1500 across
        // and 30 + 970 - 100 = 900 down.
        QTest::newRow("bottom-right inside the panels")
                << "width: 100px; height: 100px; alignment: bottom-right" << panelled << none
                << QRect(1500, 900, 100, 100);
        // An alignment that names one edge centres the other direction inside the available area:
        // 30 + (970 - 100) / 2 = 465.
        QTest::newRow("right, centred in height") << "width: 100px; height: 100px; alignment: right"
                                                  << panelled << none << QRect(1500, 465, 100, 100);
        QTest::newRow("top, centred in width") << "width: 100px; height: 100px; alignment: top"
                                               << panelled << none << QRect(780, 30, 100, 100);
        // Size and position are restored independently. Here resize: saved brings back 300 by 200,
        // while the place still comes from the alignment; the next row does the reverse.
        QTest::newRow("saved size, aligned place")
                << "width: 100px; height: 100px; resize: saved; alignment: top-left" << screen
                << QRect(500, 500, 300, 200) << QRect(0, 0, 300, 200);
        QTest::newRow("saved place, own size")
                << "width: 100px; height: 100px; position: saved" << screen
                << QRect(500, 400, 300, 200) << QRect(500, 400, 100, 100);
        // x = 5000 lies beyond the 1600 wide desktop, as after a monitor is taken away. The
        // remembered size is dropped along with the place, so the style's 100 by 100 is centred.
        QTest::newRow("saved place off the desktop is ignored")
                << "width: 100px; height: 100px; position: saved; resize: saved" << screen
                << QRect(5000, 400, 300, 200) << QRect(750, 450, 100, 100);
        QTest::newRow("nothing remembered") << "width: 100px; height: 100px; position: saved"
                                            << screen << none << QRect(750, 450, 100, 100);
        QTest::newRow("remembered but not asked for")
                << "width: 100px; height: 100px" << screen << QRect(500, 400, 300, 200)
                << QRect(750, 450, 100, 100);
    }
    void initialGeometry()
    {
        QFETCH(QString, style);
        QFETCH(QRect, available);
        QFETCH(QRect, remembered);
        QFETCH(QRect, expected);
        // The metrics are fixed numbers, so the results depend on no real screen or font. The
        // desktop, against which a remembered place is judged, stays the same even in rows with a
        // smaller available area.
        WebViewDialogMetrics metrics;
        metrics.available = available;
        metrics.desktop = QRect(0, 0, 1600, 1000);
        metrics.averageCharWidth = 7;
        metrics.lineHeight = 8;
        metrics.contentsSize = QSize(200, 120);
        metrics.remembered = remembered;
        QCOMPARE(webViewDialogGeometry(parseWebViewStyle(style), metrics), expected);
    }

    void pageClosesTheDialogWithItsCode()
    {
        DocumentationFolder docs;
        WebMainWindowFake main;
        const QUrl page = docs.writePage(QStringLiteral("close.htm"),
                                         closingPage(QStringLiteral("Closing"), 7, false));
        AmbrelWebViewDialog dialog(page, nullptr, Qt::WindowFlags());
        dialog.setStyle(parseWebViewStyle(QStringLiteral("width: 300px; height: 200px")));
        dialog.resize(-1, -1);
        // The size is still empty because the page has not loaded; the 300 by 200 of the style is
        // in place after exec() has run the event loop.
        QCOMPARE(dialog.size(), QSize(0, 0));
        QCOMPARE(dialog.exec(), 7);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Closing"));
        QCOMPARE(dialog.size(), QSize(300, 200));
        // The page called after its load, so the dialog ended directly with code 7 and no request
        // was left pending.
        QVERIFY(!dialog.closeRequested());
    }

    // The head script asks to close before the load has finished. Such a request is noted in
    // closeRequested() and its code 9 is not used: exec() returns Rejected.
    void closeRequestedWhileLoadingEndsRejected()
    {
        DocumentationFolder docs;
        WebMainWindowFake main;
        const QUrl page = docs.writePage(QStringLiteral("early.htm"),
                                         closingPage(QStringLiteral("Early"), 9, true));
        AmbrelWebViewDialog dialog(page, nullptr, Qt::WindowFlags());
        dialog.resize(-1, -1);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(dialog.closeRequested());
    }

    void outsidePagesCannotCloseTheDialog()
    {
        DocumentationFolder docs;
        WebMainWindowFake main;
        const QUrl page = docs.writePage(QStringLiteral("outside.htm"),
                                         closingPage(QStringLiteral("Outside"), 7, false),
                                         false);
        AmbrelWebViewDialog dialog(page, nullptr, Qt::WindowFlags());
        dialog.resize(-1, -1);
        // The page makes its call with 7 about 50 ms after its load, but it lies outside the
        // documentation roots. The timer ends the dialog with 3, so a result of 3 shows that the
        // page's call had no effect; without the timer exec() would never return.
        QTimer::singleShot(1000, &dialog, [&dialog]() { dialog.done(3); });
        QCOMPARE(dialog.exec(), 3);
    }

    void geometryIsRememberedOnClose_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("size saved") << "resize: saved" << true;
        // Either saved property is enough to store the whole geometry, even when the user cannot
        // resize the dialog.
        QTest::newRow("position saved") << "position: saved; resize: disabled" << true;
        QTest::newRow("resize disabled") << "resize: disabled" << false;
        QTest::newRow("nothing saved") << "" << false;
    }
    void geometryIsRememberedOnClose()
    {
        QFETCH(QString, style);
        QFETCH(bool, remembered);
        DialogSettings settings;
        DocumentationFolder docs;
        const QUrl page = docs.writePage(QStringLiteral("g.htm"), "<title>G</title><p>g</p>");
        // The object name given to the dialog below forms the middle of this key, so the two must
        // be changed together.
        const QString key = QStringLiteral("Environment/WebViewDialogs/geometryProbe/Geometry");
        AmbrelWebViewDialog dialog(page, nullptr, Qt::WindowFlags());
        dialog.setObjectName(QStringLiteral("geometryProbe"));
        dialog.setStyle(parseWebViewStyle(QStringLiteral("width: 320px; height: 240px; ") + style));
        dialog.resize(-1, -1);
        dialog.show();
        QTRY_COMPARE(dialog.size(), QSize(320, 240));
        // A disabled resize is done by giving the window equal minimum and maximum sizes.
        QCOMPARE(dialog.minimumSize() == dialog.maximumSize(), style.contains("disabled"));
        dialog.close();
        QCOMPARE(settings.value(key).isEmpty(), !remembered);
        if (remembered) {
            // The stored text is x,y,width,height. The place is left unchecked because the window
            // system chooses it; the size must be the 320 by 240 from the style.
            const QStringList parts = settings.value(key).split(QLatin1Char(','));
            QCOMPARE(parts.size(), 4);
            QCOMPARE(parts.at(2).toInt(), 320);
            QCOMPARE(parts.at(3).toInt(), 240);
        }
    }

    void rememberedGeometryComesBack()
    {
        DialogSettings settings;
        DocumentationFolder docs;
        // Has to be stored before the dialog works out its geometry. The 333 by 222 at (40, 50)
        // must then win over the 100 by 100 of the style.
        settings.setValue(QStringLiteral("Environment/WebViewDialogs/back/Geometry"),
                          QStringLiteral("40,50,333,222"));
        const QUrl page = docs.writePage(QStringLiteral("b.htm"), "<p>b</p>");
        AmbrelWebViewDialog dialog(page, nullptr, Qt::WindowFlags());
        dialog.setObjectName(QStringLiteral("back"));
        dialog.setStyle(parseWebViewStyle(
                QStringLiteral("width: 100px; height: 100px; resize: saved; position: saved")));
        dialog.resize(-1, -1);
        dialog.show();
        QTRY_COMPARE(dialog.size(), QSize(333, 222));
        QCOMPARE(dialog.pos(), QPoint(40, 50));
    }

    void opacity_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<double>("opacity");
        QTest::newRow("half") << "opacity: 0.5" << 0.5;
        QTest::newRow("not a number leaves it opaque") << "opacity: clear" << 1.0;
        QTest::newRow("not given") << "" << 1.0;
    }
    void opacity()
    {
        QFETCH(QString, style);
        QFETCH(double, opacity);
        DocumentationFolder docs;
        const QUrl page = docs.writePage(QStringLiteral("o.htm"), "<p>o</p>");
        AmbrelWebViewDialog dialog(page, nullptr, Qt::WindowFlags());
        dialog.setStyle(parseWebViewStyle(QStringLiteral("width: 200px; ") + style));
        dialog.resize(-1, -1);
        dialog.show();
        QTRY_COMPARE(dialog.width(), 200);
        // Compared with a tolerance because QWidget keeps the opacity in 255 steps: 0.5 is stored
        // as 127 and read back as about 0.498.
        QVERIFY(qAbs(dialog.windowOpacity() - opacity) < 0.01);
    }

    void inspectorOnlyWithDebug_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("opens");
        QTest::newRow("debug enabled") << "debug: enabled" << true;
        // The value has to be exactly the word enabled; on does not count.
        QTest::newRow("debug not enabled") << "debug: on" << false;
    }
    void inspectorOnlyWithDebug()
    {
        QFETCH(QString, style);
        QFETCH(bool, opens);
        DocumentationFolder docs;
        const QUrl page = docs.writePage(QStringLiteral("i.htm"), "<p>inspect</p>");
        AmbrelWebViewDialog dialog(page, nullptr, Qt::WindowFlags());
        dialog.setStyle(parseWebViewStyle(QStringLiteral("width: 400px; height: 300px; ") + style));
        dialog.resize(-1, -1);
        dialog.show();
        QTRY_COMPARE(dialog.size(), QSize(400, 300));
        // Ctrl+E without Shift must do nothing, even in the row where debugging is enabled.
        QTest::keyClick(&dialog, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!dialog.inspector());
        QTest::keyClick(&dialog, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dialog.inspector() != nullptr, opens);
        if (!opens)
            return;
        QVERIFY(dialog.inspector()->isVisible());
        // The window grows by 240 for the inspector, from 300 to 540, so that the page keeps its
        // own height. The web view is moved into a splitter that it shares with the inspector.
        QCOMPARE(dialog.height(), 300 + 240);
        QVERIFY(qobject_cast<QSplitter *>(dialog.webView()->parentWidget()));
        // The same keys hide the inspector without deleting it, and a third press shows it again.
        QTest::keyClick(&dialog, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(dialog.inspector()->isHidden());
        QTest::keyClick(&dialog, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(dialog.inspector()->isVisible());
    }

    void oneActionOpensItsDialogsInNameOrder()
    {
        DocumentationFolder docs;
        WebMainWindowFake main;
        AmbrelWebViewDialogFactory factory;
        QObject owner;
        auto *shared = new AmbrelAction(&owner, "shared");
        auto *other = new AmbrelAction(&owner, "other");
        // Added ahead of a-first on purpose: the dialogs must open in order of name, not in the
        // order they were added.
        factory.addEntry(QStringLiteral("b-second"),
                         docs.writePage(QStringLiteral("b.htm"), closingPage("B", 2, false)),
                         QStringLiteral("width: 200px; frame: none"),
                         shared);
        factory.addEntry(QStringLiteral("a-first"),
                         docs.writePage(QStringLiteral("a.htm"), closingPage("A", 1, false)),
                         QStringLiteral("width: 200px"),
                         shared);
        factory.addEntry(QStringLiteral("c-other"),
                         docs.writePage(QStringLiteral("c.htm"), closingPage("C", 3, false)),
                         QStringLiteral("width: 200px"),
                         other);
        // Each dialog is noted as it shows, however soon its page closes it.
        DialogShowRecorder shows;
        // The filter is in place just while the action runs, so the dialogs opened through
        // openEntry() further down are not recorded.
        qApp->installEventFilter(&shows);
        // Returns after both dialogs have closed, since they run modally one after the other and
        // each page ends its own. The lists can therefore be compared straight away.
        QVERIFY(QMetaObject::invokeMethod(shared, "activated"));
        qApp->removeEventFilter(&shows);
        const QStringList &opened = shows.opened;
        const QList<bool> &frameless = shows.frameless;
        const QList<bool> &modal = shows.modal;
        QCOMPARE(opened, QStringList({QStringLiteral("a-first"), QStringLiteral("b-second")}));
        QCOMPARE(frameless, QList<bool>({false, true}));
        QCOMPARE(modal, QList<bool>({true, true}));
        // openEntry() returns the code the page closed with, and -1 for a name that was never
        // added.
        QCOMPARE(factory.openEntry(QStringLiteral("c-other")), 3);
        QCOMPARE(factory.openEntry(QStringLiteral("missing")), -1);
    }

    void looksLikeAWebDialog()
    {
        DocumentationFolder docs;
        const QUrl page = docs.writePage(
                QStringLiteral("welcome.htm"),
                "<html><head><title>Welcome</title></head><body style='font-family:sans-serif;"
                "background:#fafafa'><h2>Welcome</h2><p>Choose a board to start a new "
                "project.</p><button>Continue</button></body></html>");
        AmbrelWebViewDialog dialog(page, nullptr, Qt::WindowFlags());
        dialog.setStyle(parseWebViewStyle(QStringLiteral("width: 420px; height: 220px")));
        dialog.resize(-1, -1);
        dialog.show();
        QTRY_COMPARE(dialog.size(), QSize(420, 220));
        QTRY_COMPARE(dialog.windowTitle(), QStringLiteral("Welcome"));
        // The title can arrive before the page is painted, so a little more time is given before
        // the picture is taken.
        QTest::qWait(100);
        const QImage image = grab(&dialog);
        image.save(QStringLiteral("webviewdialog.png"));
        // Counts dark pixels in the top left 300 by 80, where the heading is drawn. The background
        // #fafafa has a grey value of 250, far above the limit of 100, so a blank page would count
        // none.
        int dark = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 300; ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        }
        QVERIFY(dark > 100);
    }
};

QTEST_MAIN(tst_WebViewDialog)
#include "tst_webviewdialog.moc"

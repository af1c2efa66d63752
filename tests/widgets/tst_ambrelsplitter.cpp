/*
 * Checks how an AmbrelSplitter picks the key for its pane sizes, restores and saves them, and
 * hides itself once its panes are all hidden. Before each test function or data row, init()
 * installs in-memory settings as the service the splitter asks, and cleanup() removes and empties
 * them, so no sizes leak from one run to the next. Tests put text into the settings' store to
 * stand for an earlier session, then look at the store and the list of definitions to see what the
 * splitter did. A key joins the container's object name and the splitter's own name, so both have
 * to be set before the first restore or save.
 */
#include "../support/memorylayoutsettings.h"
#include "foundation/service.h"
#include "testregistry.h"
#include "widgets/ambrelsplitter.h"
#include "widgets/kitservices.h"

#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// The main window's floating panel class, which ends the search for a splitter's container.
class HUD : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

namespace {

// A splitter of 'panes' labels that may shrink to a pixel; handle width 0 so that the panes share
// the splitter's whole extent and stored sizes come back unchanged.
AmbrelSplitter *makeSplitter(QWidget *parent,
                             const char *name,
                             int panes,
                             Qt::Orientation orientation = Qt::Horizontal)
{
    // With a null parent the caller owns the result until a layout or a smart pointer takes it
    // over.
    auto *splitter = new AmbrelSplitter(orientation, parent, name);
    splitter->setHandleWidth(0);
    for (int i = 0; i < panes; ++i) {
        // Being created with the splitter as parent is enough for QSplitter to add the label as
        // its next pane.
        auto *pane = new QLabel(QString::number(i), splitter);
        // An explicit minimum overrides the label's own size hint; without it a stored size as
        // small as the 1 in "399,1" could not come back.
        pane->setMinimumSize(1, 1);
    }
    return splitter;
}

// A dialog holding one splitter that fills it.
struct DialogWithSplitter
{
    // The dialog member is already built by its initializer when this body runs. The splitter
    // starts without a parent, and addWidget() makes it a child of the dialog, which deletes it
    // from then on.
    DialogWithSplitter(const QString &dialogName, const char *splitterName, int panes = 2)
    {
        dialog->setObjectName(dialogName);
        auto *layout = new QVBoxLayout(dialog.get());
        // Without margins the splitter gets the dialog's full 400 pixels, so stored sizes that add
        // up to 400 are not scaled by QSplitter.
        layout->setContentsMargins(0, 0, 0, 0);
        splitter = makeSplitter(nullptr, splitterName, panes);
        layout->addWidget(splitter);
        dialog->resize(400, 100);
    }
    // Returns false if the window is not exposed in time, so callers wrap it in QVERIFY.
    bool show()
    {
        dialog->show();
        return QTest::qWaitForWindowExposed(dialog.get());
    }

    // Held by pointer so that a test can destroy the dialog midway with reset() and then look at
    // what was stored.
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    // Owned by the dialog; it dangles once the dialog has been reset.
    AmbrelSplitter *splitter = nullptr;
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies rows for the slot named
// without that ending, which then runs once per row, with init() and cleanup() around each run.
class tst_AmbrelSplitter : public QObject
{
    Q_OBJECT

private slots:
    void init() { Service<KitServices::Settings>::set(&m_settings); }

    // Runs after the test function has returned, so splitters that are local to a test are
    // destroyed while the service is still installed and can still save.
    void cleanup()
    {
        Service<KitServices::Settings>::reset();
        m_settings = MemoryLayoutSettings();
    }

    void newSplitterResizesOpaquelyAndNeverCollapses()
    {
        // The third constructor argument becomes the object name, which is also the last part of
        // the key for the stored sizes.
        AmbrelSplitter splitter(Qt::Vertical, nullptr, "sizes-splitter");
        QCOMPARE(splitter.objectName(), QString("sizes-splitter"));
        QCOMPARE(splitter.orientation(), Qt::Vertical);
        QVERIFY(splitter.opaqueResize());
        QVERIFY(!splitter.childrenCollapsible());
        QVERIFY(!splitter.perKeyMode());
        QVERIFY(splitter.inherits("AmbrelSplitter"));
    }

    void defaultProportions_data()
    {
        QTest::addColumn<bool>("withSettings");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<int>>("expected");
        // A quarter of 601 is 150.25 and the rest 450.75. The expected 150 and 451 are whole
        // pixels that still add up to 601.
        const QList<int> quarter{150, 451};
        QTest::newRow("horizontal") << true << int(Qt::Horizontal) << QSize(601, 50) << quarter;
        QTest::newRow("vertical") << true << int(Qt::Vertical) << QSize(50, 601) << quarter;
        // Proportions need no settings service: the same sizes are expected when there is nowhere
        // to look up a stored text.
        QTest::newRow("without settings")
                << false << int(Qt::Horizontal) << QSize(601, 50) << quarter;
    }

    void defaultProportions()
    {
        QFETCH(bool, withSettings);
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QList<int>, expected);
        // Takes out the service that init() has just installed; cleanup() then resets it a second
        // time.
        if (!withSettings)
            Service<KitServices::Settings>::reset();
        QWidget window;
        window.setObjectName("window");
        AmbrelSplitter *splitter = makeSplitter(&window, "split", 2, Qt::Orientation(orientation));
        splitter->setDefaultProportions({0.25f, 0.75f});
        // The size must be set before the restore, because the proportions are shares of the
        // extent the splitter has at that moment. The window is never shown, so the restore is
        // called by hand.
        splitter->resize(size);
        splitter->restoreSplitterState();
        QCOMPARE(splitter->sizes(), expected);
        // Asking for the stored text registers one definition even though the store is empty.
        if (withSettings)
            QCOMPARE(m_settings.definitions.size(), 1);
    }

    void storedTextIsRestored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("two panes") << "100,300" << QList<int>{100, 300};
        // Empty parts are skipped, so "100,,300" yields two sizes and fits the two panes.
        QTest::newRow("empty part between commas") << "100,,300" << QList<int>{100, 300};
        QTest::newRow("leading and trailing commas") << ",250,150," << QList<int>{250, 150};
        // The proportions alone would give 200 and 200, so 399 and 1 can only come from the stored
        // text.
        QTest::newRow("stored text wins over proportions") << "399,1" << QList<int>{399, 1};
        // Damaged or hand-edited texts count as nothing stored: the proportions apply.
        QTest::newRow("negative size") << "-100,500" << QList<int>{200, 200};
        QTest::newRow("not a number") << "100,abc" << QList<int>{200, 200};
        // The number of sizes has to equal the number of panes, here two; one or three sizes
        // discard the whole text.
        QTest::newRow("too few sizes") << "400" << QList<int>{200, 200};
        QTest::newRow("too many sizes") << "100,100,200" << QList<int>{200, 200};
        // 99999999999 is beyond the largest 32-bit int, 2147483647. The valid second number does
        // not save the text.
        QTest::newRow("out of range") << "99999999999,1" << QList<int>{200, 200};
    }

    void storedTextIsRestored()
    {
        QFETCH(QString, stored);
        QFETCH(QList<int>, expected);
        // The middle parts of the key repeat the two names given to DialogWithSplitter below; a
        // mismatch would make every row fall back to the proportions.
        m_settings.store.insert("Environment/find-dialog/Splitters/split", stored);
        DialogWithSplitter holder("find-dialog", "split");
        holder.splitter->setDefaultProportions({0.5f, 0.5f});
        // There is no explicit restore call in this test: showing the dialog is what makes the
        // splitter read its text.
        QVERIFY(holder.show());
        // Guards the next check, since the expected sizes add up to 400 and would be scaled at
        // another width.
        QCOMPARE(holder.splitter->width(), 400);
        QCOMPARE(holder.splitter->sizes(), expected);
    }

    void nothingStoredKeepsTheLayoutsSizes()
    {
        // With neither a stored text nor default proportions, a restore has nothing to apply and
        // must leave the panes as they are.
        DialogWithSplitter holder("find-dialog", "split");
        QVERIFY(holder.show());
        const QList<int> laidOut = holder.splitter->sizes();
        holder.splitter->restoreSplitterState();
        QCOMPARE(holder.splitter->sizes(), laidOut);
    }

    void savesOnDestructionWithPaneSizesInOrder()
    {
        DialogWithSplitter holder("options-dialog", "split", 3);
        QVERIFY(holder.show());
        holder.splitter->setSizes({150, 250, 0});
        // A hidden pane reports size 0 but keeps its place in the list, so the stored text still
        // has three numbers and matches the pane count at the next restore.
        holder.splitter->widget(2)->hide();
        // QSplitter handles the hidden pane through a posted layout request, so the sizes are
        // polled instead of compared at once.
        QTRY_COMPARE(holder.splitter->sizes(), QList<int>({150, 250, 0}));
        // Showing, resizing and hiding panes write nothing; the text appears only when the dialog
        // takes the splitter down with it.
        QVERIFY(m_settings.store.isEmpty());
        holder.dialog.reset();
        QCOMPARE(m_settings.store,
                 (QMap<QString, QString>{
                         {"Environment/options-dialog/Splitters/split", "150,250,0"}}));
        const KitServices::LayoutValueDefinition &valueDefinition = m_settings.definitions.first();
        // The restore on showing and the save on destruction share one definition.
        QCOMPARE(m_settings.definitions.size(), 1);
        QVERIFY(valueDefinition.group.isEmpty());
        QVERIFY(valueDefinition.page.isEmpty());
        QVERIFY(valueDefinition.defaultValue.isEmpty());
        QCOMPARE(valueDefinition.storeIndex, 1);
    }

    // Two dialogs are alive together with equally named splitters. Both save when the inner scope
    // ends, and a later dialog gets the sizes stored under its own name.
    void sizesAreKeptPerContainer()
    {
        {
            DialogWithSplitter first("first-dialog", "split");
            DialogWithSplitter second("second-dialog", "split");
            QVERIFY(first.show());
            QVERIFY(second.show());
            first.splitter->setSizes({100, 300});
            second.splitter->setSizes({300, 100});
        }
        QCOMPARE(m_settings.store.value("Environment/first-dialog/Splitters/split"),
                 QString("100,300"));
        QCOMPARE(m_settings.store.value("Environment/second-dialog/Splitters/split"),
                 QString("300,100"));

        DialogWithSplitter again("second-dialog", "split");
        QVERIFY(again.show());
        QCOMPARE(again.splitter->sizes(), QList<int>({300, 100}));
    }

    void sameNameInOneDialogShares()
    {
        QDialog dialog;
        dialog.setObjectName("dialog");
        auto *layout = new QVBoxLayout(&dialog);
        // Has no object name and is no dialog, so the search from the nested splitter passes
        // through it and ends at the dialog, as it does for the top one.
        auto *inner = new QWidget(&dialog);
        layout->addWidget(inner);
        AmbrelSplitter *top = makeSplitter(&dialog, "split", 2);
        AmbrelSplitter *nested = makeSplitter(inner, "split", 2);
        // Fixed widths keep both splitters at 400, whatever the layout does and although the
        // nested one is in no layout, so 120 and 280 come back unscaled.
        top->setFixedWidth(400);
        nested->setFixedWidth(400);
        layout->addWidget(top);
        top->saveSplitterState();
        nested->saveSplitterState();
        // Each splitter registers a definition of its own; what they share is the name, and
        // through it the stored text.
        QCOMPARE(m_settings.definitions.size(), 2);
        QCOMPARE(m_settings.definitions.at(0).name, QString("Environment/dialog/Splitters/split"));
        QCOMPARE(m_settings.definitions.at(1).name, m_settings.definitions.at(0).name);

        // Replaces the text that the two saves have just written, so the sizes seen after showing
        // must have been read from here.
        m_settings.store.insert("Environment/dialog/Splitters/split", "120,280");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(top->sizes(), QList<int>({120, 280}));
        QCOMPARE(nested->sizes(), QList<int>({120, 280}));
    }

    void containerSearch_data()
    {
        QTest::addColumn<QString>("layers");
        QTest::addColumn<QString>("key");
        // Outermost first; the splitter goes into the last widget.
        QTest::newRow("plain widgets up to the window") << "window:QWidget inner:QWidget"
                                                        << "Environment/window/Splitters/split";
        // The nearest dialog ends the search, so the outer window's name is not used.
        QTest::newRow("dialog inside a window") << "window:QWidget dialog:QDialog inner:QWidget"
                                                << "Environment/dialog/Splitters/split";
        QTest::newRow("floating panel of the main window") << "main:QWidget panel:HUD inner:QWidget"
                                                           << "Environment/panel/Splitters/split";
        // Without any parent the splitter's own name also takes the container's place in the key.
        QTest::newRow("no parent at all") << ""
                                          << "Environment/split/Splitters/split";
    }

    void containerSearch()
    {
        QFETCH(QString, layers);
        QFETCH(QString, key);
        // Owns the outermost widget, and through Qt's parent links the widgets and the splitter
        // inside it.
        std::unique_ptr<QWidget> top;
        QWidget *parent = nullptr;
        // "window:QWidget inner:QWidget" gives two rounds: a window, then an inner widget whose
        // parent is that window. An empty text gives no rounds and leaves the parent null.
        for (const QString &layer : layers.split(' ', Qt::SkipEmptyParts)) {
            const QStringList nameAndClass = layer.split(':');
            QWidget *widget = nullptr;
            if (nameAndClass.at(1) == "QDialog")
                widget = new QDialog(parent);
            else if (nameAndClass.at(1) == "HUD")
                widget = new HUD(parent);
            else
                widget = new QWidget(parent);
            widget->setObjectName(nameAndClass.at(0));
            if (!top)
                top.reset(widget);
            parent = widget;
        }
        // Filled only when the splitter has no parent; otherwise the widget tree deletes it and a
        // second owner would delete it twice.
        std::unique_ptr<AmbrelSplitter> orphan;
        AmbrelSplitter *splitter = makeSplitter(parent, "split", 2);
        if (!parent)
            orphan.reset(splitter);
        splitter->saveSplitterState();
        QCOMPARE(m_settings.definitions.size(), 1);
        QCOMPARE(m_settings.definitions.first().name, key);
    }

    void perKeyMode()
    {
        // A decoy under the plain key: in per-key mode these sizes must not turn up when the
        // dialog is shown.
        m_settings.store.insert("Environment/dialog/Splitters/split", "10,390");
        m_settings.store.insert("Environment/dialog/Splitters/split/Debug", "300,100");
        DialogWithSplitter holder("dialog", "split");
        // Has to be set before showing, which would otherwise restore from the plain key.
        holder.splitter->setPerKeyMode(true);
        holder.splitter->setDefaultProportions({0.5f, 0.5f});
        QVERIFY(holder.show());
        // Showing restores nothing by itself.
        QVERIFY(holder.splitter->sizes() != QList<int>({10, 390}));

        // The key is added as a last part, so this reads the text stored under "split/Debug".
        holder.splitter->restoreSplitterState("Debug");
        QCOMPARE(holder.splitter->sizes(), QList<int>({300, 100}));
        holder.splitter->setSizes({150, 250});
        holder.splitter->saveSplitterState("Edit");
        QCOMPARE(m_settings.store.value("Environment/dialog/Splitters/split/Edit"),
                 QString("150,250"));

        // Each key has its own value, made once and reused.
        holder.splitter->restoreSplitterState("Debug");
        holder.splitter->saveSplitterState("Edit");
        // Two restores for "Debug" and two saves for "Edit" leave two definitions, and none for
        // the plain key.
        QCOMPARE(m_settings.definitions.size(), 2);
        QVERIFY(holder.splitter->splitterStateValue("Debug")
                != holder.splitter->splitterStateValue("Edit"));

        // Destruction in per-key mode stores nothing either.
        const QMap<QString, QString> before = m_settings.store;
        holder.dialog.reset();
        QCOMPARE(m_settings.store, before);
    }

    void neverShownKeepsWhatIsStored()
    {
        // A dialog that is built and dropped unseen has no sizes of the user's to keep.
        m_settings.store.insert("Environment/dialog/Splitters/split", "120,280");
        {
            DialogWithSplitter holder("dialog", "split");
        }
        QCOMPARE(m_settings.store.value("Environment/dialog/Splitters/split"), QString("120,280"));

        DialogWithSplitter holder("dialog", "split");
        QVERIFY(holder.show());
        QCOMPARE(holder.splitter->sizes(), QList<int>({120, 280}));
        // Having been shown once is what counts: sizes set while the dialog is hidden again are
        // still saved on destruction.
        holder.dialog->hide();
        holder.splitter->setSizes({200, 200});
        holder.dialog.reset();
        QCOMPARE(m_settings.store.value("Environment/dialog/Splitters/split"), QString("200,200"));
    }

    void allPanesHiddenHidesTheSplitter()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        AmbrelSplitter *splitter = makeSplitter(&window, "split", 2);
        layout->addWidget(splitter);
        QSignalSpy hidden(splitter, &AmbrelSplitter::allWidgetsHidden);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        splitter->widget(0)->hide();
        // Delivers the posted layout request, so the checks below see the splitter after it has
        // reacted to one hidden pane.
        QCoreApplication::processEvents();
        QVERIFY(splitter->isVisible());
        QCOMPARE(hidden.count(), 0);

        splitter->widget(1)->hide();
        // The splitter hides itself only when it handles the layout request, hence the polling.
        QTRY_VERIFY(!splitter->isVisible());
        QCOMPARE(hidden.count(), 1);
        // Further layout requests of the hidden splitter say nothing more.
        QCoreApplication::postEvent(splitter, new QEvent(QEvent::LayoutRequest));
        QCoreApplication::processEvents();
        QCOMPARE(hidden.count(), 1);

        // Shown again with its panes still hidden, it hides again on its next layout request.
        splitter->show();
        QVERIFY(splitter->isVisible());
        // The event queue takes ownership of the posted event.
        QCoreApplication::postEvent(splitter, new QEvent(QEvent::LayoutRequest));
        QTRY_VERIFY(!splitter->isVisible());
        // The signal comes once for each time the splitter hides itself, not once for each layout
        // request.
        QCOMPARE(hidden.count(), 2);
    }

private:
    // The service holds this member's address, so cleanup() assigns a fresh value to it instead of
    // replacing the object.
    MemoryLayoutSettings m_settings;
};

// The .moc include has to follow because classes in this .cpp file declare Q_OBJECT.
QTEST_MAIN(tst_AmbrelSplitter)
#include "tst_ambrelsplitter.moc"

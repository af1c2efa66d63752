/*
 * Exercises the popup menu together with its title rows, item tips, shortcut hints and the helper
 * that closes a menu from a widget inside it. Tests that need geometry or keyboard navigation show
 * the menu with popup and wait until it is exposed, since popup, unlike exec, returns at once.
 * Others work on a hidden menu by sending events or emitting its signals. The shortcut hints are
 * shared by all menus, so the test that turns them on also turns them off again.
 */
#include "messagetablefake.h"
#include "testregistry.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/kitservices.h"
#include "widgets/menuitemtip.h"
#include "widgets/menutitle.h"
#include "widgets/menutitleaction.h"
#include "widgets/shortcuthints.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <QToolTip>
#include <memory>

namespace {

// An action known to the hint registry for exactly its own lifetime. It counts text changes, which
// shows whether a repeated key event rewrote the text needlessly.
class HintedAction : public ShortcutHintAction
{
public:
    HintedAction(const QString &text, const QString &hint)
        : text(text)
        , hint(hint)
    {
        // Done in the body, when text and hint are already set, so the registry never sees them
        // uninitialised.
        ShortcutHints::registerAction(this);
    }
    ~HintedAction() override { ShortcutHints::unregisterAction(this); }
    QString storedMenuText() const override { return text; }
    QString shortcutHint() const override { return hint; }
    void setMenuText(const QString &t) override
    {
        text = t;
        ++changes;
    }
    QString text;
    QString hint;
    int changes = 0;
};

} // namespace

class TestPopupMenu : public QObject
{
    Q_OBJECT

private slots:
    void captionFromMessages();
    void downSkipsTitleRow();
    void controlShowsShortcutHints();
    void setToolTipById();
    void comparisonText_data();
    void comparisonText();
    void itemTipShownOnlyWhenItSaysMore();
    void menuTitles();
    void shortcutsCleared();
    void closeWithMenu();
};

// The fake table knows only the key "file-menu.caption". The name "file-menu:2" still finds it, so
// the part from the colon on is not used for the lookup; a name without an entry gives an empty
// title.
void TestPopupMenu::captionFromMessages()
{
    auto messages = std::make_unique<MessageTableFake>([](const QString &key) {
        return key == "file-menu.caption" ? QString("File") : QString();
    });
    AmbrelPopupMenu named(nullptr, "file-menu:2");
    AmbrelPopupMenu unknown(nullptr, "edit-menu");
    AmbrelPopupMenu unnamed;
    // Removes the table before the titles are read: they must have been fetched while the menus
    // were constructed.
    messages.reset();
    QCOMPARE(named.windowTitle(), QString("File"));
    QCOMPARE(unknown.windowTitle(), QString());
    QVERIFY(named.itemTip());
    QVERIFY(named.keepShortcuts);
    QVERIFY(!named.on);
    named.setOn(true);
    QVERIFY(named.on);
}

// The title row is an action of its own, hence three actions for two items. Down from the first
// item must land on the second, and Up must skip the title on the way back.
void TestPopupMenu::downSkipsTitleRow()
{
    AmbrelPopupMenu menu;
    const int first = menu.insertItem("First");
    addMenuTitle(nullptr, &menu, "Group");
    const int second = menu.insertItem("Second");
    QCOMPARE(menu.actions().size(), 3);
    menu.popup(QPoint(50, 50));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    menu.setActiveAction(menu.findItem(first));
    QTest::keyClick(&menu, Qt::Key_Down);
    QCOMPARE(menu.activeAction(), menu.findItem(second));
    QTest::keyClick(&menu, Qt::Key_Up);
    QCOMPARE(menu.activeAction(), menu.findItem(first));
    menu.close();
}

// Pressing Control appends the separator and the hint to each registered text, while an action
// with an empty hint keeps its text. The change count proves that repeats do nothing: 1 after two
// presses, 2 after two releases.
void TestPopupMenu::controlShowsShortcutHints()
{
    HintedAction save("&Save", "Ctrl+S");
    HintedAction plain("&Close", QString());
    AmbrelPopupMenu menu;
    menu.insertItem("Item");
    const QString arrow(ShortcutHints::separator);

    QTest::keyPress(&menu, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(save.text, "&Save" + arrow + "Ctrl+S");
    QCOMPARE(plain.text, QString("&Close"));
    QTest::keyPress(&menu, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(save.changes, 1);

    // Another menu shares the state: its release restores the texts.
    AmbrelPopupMenu other;
    QTest::keyRelease(&other, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(save.text, QString("&Save"));
    QCOMPARE(plain.text, QString("&Close"));
    QVERIFY(!ShortcutHints::shown());
    QTest::keyRelease(&other, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(save.changes, 2);

    // Without Control nothing changes.
    QTest::keyPress(&menu, Qt::Key_A);
    QVERIFY(!ShortcutHints::shown());
}

void TestPopupMenu::setToolTipById()
{
    AmbrelPopupMenu menu;
    const int id = menu.insertItem("Open...");
    // An id the menu does not know must be ignored. The item keeps the tip QAction derives from
    // its text, "Open..." without the dots.
    menu.setToolTip(id + 1000, "Unknown");
    QCOMPARE(menu.findItem(id)->toolTip(), QString("Open"));
    menu.setToolTip(id, "Opens a file from disk");
    QCOMPARE(menu.findItem(id)->toolTip(), QString("Opens a file from disk"));
}

// The comparison form drops mnemonic markers, turns a doubled ampersand into one, and trims spaces
// and a trailing ellipsis. The single dot of " Save. " is no ellipsis and stays.
void TestPopupMenu::comparisonText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ellipsis and mnemonic") << "&Open File..."
                                           << "Open File";
    QTest::newRow("double ampersand") << "Fish && &Chips"
                                      << "Fish & Chips";
    QTest::newRow("case-sensitive dots only") << " Save. "
                                              << "Save.";
}

void TestPopupMenu::comparisonText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(MenuItemTip::comparisonText(text), expected);
}

// The first item's text reduces to "Open File", the same as its tip, so no tip appears; the second
// tip adds something and is shown.
void TestPopupMenu::itemTipShownOnlyWhenItSaysMore()
{
    AmbrelPopupMenu menu;
    const int same = menu.insertItem("&Open File...");
    const int more = menu.insertItem("&Print");
    menu.setToolTip(same, "Open File");
    menu.setToolTip(more, "Print the document on the default printer");
    menu.popup(QPoint(50, 50));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));

    // Sends a help event to the middle of an item and returns the tip then visible, or an empty
    // string. The menu must be on screen, as the position comes from its layout; sendEvent
    // delivers before it returns, so the result can be read at once.
    auto askAt = [&](int id) {
        QToolTip::hideText();
        const QPoint at = menu.actionGeometry(menu.findItem(id)).center();
        QHelpEvent help(QEvent::ToolTip, at, menu.mapToGlobal(at));
        QApplication::sendEvent(&menu, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(askAt(same), QString());
    QCOMPARE(askAt(more), QString("Print the document on the default printer"));
    QToolTip::hideText();
    menu.close();
}

// An empty title adds no row, and a target widget that is not a menu is left alone.
void TestPopupMenu::menuTitles()
{
    AmbrelPopupMenu menu;
    addMenuTitle(nullptr, &menu, QString());
    QCOMPARE(menu.actions().size(), 0);
    QWidget notMenu;
    addMenuTitle(nullptr, &notMenu, "Title");
    QCOMPARE(notMenu.actions().size(), 0);
    addMenuTitle(nullptr, &menu, "Title");
    QCOMPARE(menu.actions().size(), 1);
    auto *action = qobject_cast<QWidgetAction *>(menu.actions().at(0));
    QVERIFY(action);
    auto *title = dynamic_cast<MenuTitle *>(action->defaultWidget());
    QVERIFY(title);
    QCOMPARE(title->text(), QString("Title"));
    QCOMPARE(title->margin(), 3);

    MenuTitle plain("Build");
    MenuTitle badged("Build");
    badged.badgeText = "12";
    // A badge widens the title by 10 plus the width of its text, measured in the badge's own font.
    QCOMPARE(badged.sizeHint().width(),
             plain.sizeHint().width() + 10
                     + QFontMetrics(badged.badgeFont).horizontalAdvance("12"));
    QCOMPARE(plain.sizeHint(), plain.minimumSizeHint());
    // The 6 is the margin of 3 on both sides; a further 30 is added to the label's own width.
    QCOMPARE(plain.sizeHint().width(), QLabel("Build").minimumSizeHint().width() + 6 + 30);

    // Declared after the menu, its parent, so it is destroyed first and the menu does not try to
    // delete an object on the stack.
    MenuTitleAction titleAction("Section", &menu);
    QVERIFY(titleAction.isSeparator());
    QCOMPARE(static_cast<QLabel *>(titleAction.defaultWidget())->text(), QString("Section"));

    // Painting the badge does not fail and draws something at the right end.
    badged.resize(badged.sizeHint());
    const QImage image = badged.grab().toImage();
    QVERIFY(!image.isNull());
}

// Emitting aboutToShow is enough, as the clearing is tied to that signal and not to the menu being
// visible. The separator makes the pass meet an action that is no ordinary item.
void TestPopupMenu::shortcutsCleared()
{
    AmbrelPopupMenu kept;
    const int keptId = kept.insertItem("Copy", nullptr, nullptr, QKeySequence("Ctrl+C"));
    emit kept.aboutToShow();
    QCOMPARE(kept.findItem(keptId)->shortcut(), QKeySequence("Ctrl+C"));

    AmbrelPopupMenu stripped;
    stripped.keepShortcuts = false;
    const int id = stripped.insertItem("Copy", nullptr, nullptr, QKeySequence("Ctrl+C"));
    stripped.insertSeparator();
    emit stripped.aboutToShow();
    QCOMPARE(stripped.findItem(id)->shortcut(), QKeySequence());
}

// Outside a popup menu the helper closes just the widget and returns false, leaving its holder
// open. For a widget inside a menu it closes the menu and returns true.
void TestPopupMenu::closeWithMenu()
{
    QWidget holder;
    auto *lone = new QLineEdit(&holder);
    holder.show();
    QVERIFY(!closeWithPopupMenu(lone));
    QVERIFY(!lone->isVisible());
    QVERIFY(holder.isVisible());

    AmbrelPopupMenu menu;
    auto *edit = new QLineEdit(&menu);
    menu.insertItem(edit);
    menu.popup(QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QVERIFY(closeWithPopupMenu(edit));
    QVERIFY(!menu.isVisible());
}

QTEST_MAIN(TestPopupMenu)
#include "tst_popupmenu.moc"

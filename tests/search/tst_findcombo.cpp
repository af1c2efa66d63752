/*
 * Checks the find and replace combo boxes on their own and then the find dialog that is built
 * around one. Options and histories live in a SearchEnvironment that is made anew for each test,
 * and the widgets read them from there, so a test steers a search by setting options and not by
 * clicking boxes. Dialog tests search a RecordingTarget, which notes each request and passes it on
 * to a real text log, so both the request and the resulting selection can be compared. Where a
 * search is meant to fail, a BoxAnswerer has to exist before the search starts, because it deals
 * with the message box.
 */
#include "../support/boxanswerer.h"
#include "searchtestsupport.h"
#include "testregistry.h"

#include "compat/q3popupmenu.h"
#include "foundation/findinterface.h"
#include "output/textlogwidget.h"
#include "properties/environmentoptions.h"
#include "propertyeditors/propertycheckbox.h"
#include "propertyeditors/propertyhistorycombobox.h"
#include "search/finddialog.h"
#include "search/findstringcombobox.h"
#include "search/replacestringcombobox.h"
#include "widgets/ambrellineedit.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"
#include "widgets/titlelabel.h"

#include <QAction>
#include <QCompleter>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// A text log searched through the find interface, with every request written down.
class RecordingTarget : public FindInterface
{
public:
    // The arguments of one request, copied so that they can be examined after the search has
    // returned.
    struct Call
    {
        QRegExp expression;
        bool backwards;
        bool wholeWord;
    };

    explicit RecordingTarget(const QStringList &lines) { view.appendLines(lines); }

    // The request is noted before it is passed on, so a search that finds nothing is recorded as
    // well. The cast makes the call go through the interface, as the dialog's own calls do.
    bool find(const QRegExp &expression, bool backwards, bool wholeWord) override
    {
        calls.append({expression, backwards, wholeWord});
        return static_cast<FindInterface &>(view).find(expression, backwards, wholeWord);
    }
    QString selected() const
    {
        return view.textBetween(view.selectionStart(), view.selectionEnd());
    }

    TextLogWidget view;
    // In order of arrival. An empty list proves that the dialog turned the search down by itself.
    QList<Call> calls;
};

// Looks for the exact label and returns the first position that has it, or -1. That position is
// the number shortcutSelected() expects, so callers must rule out -1 first.
int insertIndex(const FindComboBox &combo, const QString &label)
{
    for (int i = 0; i < combo.insertItems().size(); ++i) {
        if (combo.insertItems().at(i).label == label)
            return i;
    }
    return -1;
}

} // namespace

class tst_FindCombo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void insertItemsPlaceTheCursor_data();
    void insertItemsPlaceTheCursor();
    void insertMenuListsTheItems();
    void insertButtonFollowsTheRegexpOption();
    void historyAndPlaceholders();
    void dialogLayout();
    void emptyTextDisablesTheButtons();
    void findUsesTheEditorOptions_data();
    void findUsesTheEditorOptions();
    void successRecordsTheText();
    void failureTellsTheUserAndKeepsTheHistory();
    void invalidPatternIsReportedAsSuch();
    void optionsLabelSummarisesWhileConcealed();

private:
    // Held by pointer so that init() and cleanup() can build and destroy it around each test.
    std::unique_ptr<SearchEnvironment> m_environment;
};

// Qt Test calls this before every test function and every data row, so options and histories set
// in one row cannot influence the next.
void tst_FindCombo::init()
{
    m_environment = std::make_unique<SearchEnvironment>();
}

// Runs after the test function has returned, when the widgets it kept as locals are already gone
// and no longer need the options.
void tst_FindCombo::cleanup()
{
    m_environment.reset();
}

// "cursor" is the position before the insertion and "cursorAfter" the place where the user goes on
// typing, which is inside the brackets where the item has any.
void tst_FindCombo::insertItemsPlaceTheCursor_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    QTest::newRow("range on an empty field") << false << "Character in Range"
                                             << "" << 0 << "[]" << 1;
    QTest::newRow("not in range") << false << "Character Not in Range"
                                  << "" << 0 << "[^]" << 2;
    // Both limits insert the same "{,}" and differ only in the cursor. After "x" it lands at 2,
    // before the comma, for the lower limit, and at 3, behind the comma, for the upper one in the
    // next row.
    QTest::newRow("at least n") << false << "At Least n Matches"
                                << "x" << 1 << "x{,}" << 2;
    QTest::newRow("at most n") << false << "At Most n Matches"
                               << "x" << 1 << "x{,}" << 3;
    QTest::newRow("lookahead") << false << "Negative Lookahead"
                               << "" << 0 << "(?!)" << 3;
    // The text after insertion is a\db, four characters long. The two inserted characters move the
    // cursor from 1 to 3, and the "b" behind it is kept.
    QTest::newRow("digit in the middle") << false << "Digit Character"
                                         << "ab" << 1 << "a\\db" << 3;
    QTest::newRow("capture") << false << "Capture Text"
                             << "" << 0 << "()" << 1;
    QTest::newRow("entire match") << true << "Entire Match"
                                  << "x" << 1 << "x\\0" << 3;
    QTest::newRow("a capture") << true << "Captured Text 7"
                               << "" << 0 << "\\7" << 2;
}

void tst_FindCombo::insertItemsPlaceTheCursor()
{
    QFETCH(bool, replace);
    QFETCH(QString, label);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);
    FindStringComboBox find;
    ReplaceStringComboBox replacement;
    // The cast gives both branches the same base type, so the reference binds to the chosen box
    // itself and no copy is attempted.
    FindComboBox &combo = replace ? static_cast<FindComboBox &>(replacement) : find;
    AmbrelLineEdit *field = combo.comboBox()->lineEdit;
    field->setText(before);
    // Has to follow setText(), which moves the cursor to the end of the text.
    field->setCursorPosition(cursor);
    const int index = insertIndex(combo, label);
    QVERIFY(index >= 0);
    // Chooses the item by its index, without opening the menu. The way through the menu has its
    // own test.
    combo.shortcutSelected(index);
    QCOMPARE(field->text(), after);
    QCOMPARE(field->cursorPosition(), cursorAfter);
}

void tst_FindCombo::insertMenuListsTheItems()
{
    // The insert button is only visible while regular expressions are on.
    m_environment->option(EnvironmentOption::FindRegularExpression)->setBool(true);
    FindStringComboBox combo(nullptr, "find:flat");
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QStringList shown;
    // Queued before the click, because click() does not return while the menu is open. The timer
    // fires inside the menu's own event loop.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<Q3PopupMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // The entries are collected before one of them is clicked, since that click may close the
        // menu.
        for (QAction *action : menu->actions())
            shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
        for (QAction *action : menu->actions()) {
            if (action->text() == QLatin1String("n Matches"))
                QTest::mouseClick(menu,
                                  Qt::LeftButton,
                                  Qt::NoModifier,
                                  menu->actionGeometry(action).center());
        }
        // Makes sure the menu closes even if the wanted entry was not found, so that click()
        // returns and the checks below can report it.
        menu->close();
    });
    combo.insertButton()->click();
    // 25 entries less 3 separators leave 22 items to insert. Index 7 being a separator means that
    // the first group has seven items.
    QCOMPARE(shown.size(), 25);
    QCOMPARE(shown.count(QStringLiteral("-")), 3);
    QCOMPARE(shown.first(), QString("Any Character"));
    QCOMPARE(shown.at(7), QString("-"));
    QCOMPARE(shown.last(), QString("Capture Text"));
    QCOMPARE(combo.comboBox()->lineEdit->text(), QString("{}"));
    QCOMPARE(combo.comboBox()->lineEdit->cursorPosition(), 1);

    ReplaceStringComboBox replacement;
    // One item for the entire match, \0, and nine for the captures \1 to \9.
    QCOMPARE(replacement.insertItems().size(), 10);
    QCOMPARE(replacement.insertItems().last().text, QString("\\9"));
}

void tst_FindCombo::insertButtonFollowsTheRegexpOption()
{
    EnvironmentPropertyValue *regexp
            = m_environment->option(EnvironmentOption::FindRegularExpression);
    regexp->setBool(false);
    FindStringComboBox flat(nullptr, "find-string:flat");
    // The same box without the ":flat" suffix in its name. It is never shown, because only the
    // style of its button is compared.
    FindStringComboBox raised(nullptr, "find-string");
    flat.show();
    // A child counts as visible only when its window is shown, so without this the check for a
    // hidden button would pass for the wrong reason.
    QVERIFY(QTest::qWaitForWindowExposed(&flat));
    QVERIFY(!flat.insertButton()->isVisible());
    regexp->setBool(true);
    // No events are processed between setting the option and this check, so the button has to
    // follow the option at once.
    QVERIFY(flat.insertButton()->isVisible());
    QCOMPARE(flat.insertButton()->width(), 18);
    QVERIFY(flat.insertButton()->autoRaise());
    QVERIFY(!raised.insertButton()->autoRaise());
    QCOMPARE(flat.insertButton()->arrowType(), Qt::RightArrow);
    regexp->setBool(false);
    QVERIFY(!flat.insertButton()->isVisible());
}

void tst_FindCombo::historyAndPlaceholders()
{
    m_environment->option(EnvironmentOption::FindHistory)->setStringList({"newest", "older"});
    // The empty entry comes first on purpose. If the box dropped it, the count below would be 1
    // and not 2.
    m_environment->option(EnvironmentOption::ReplaceHistory)->setStringList({"", "with"});
    FindStringComboBox find;
    ReplaceStringComboBox replacement;
    QCOMPARE(find.comboBox()->count(), 2);
    QCOMPARE(find.currentText(), QString("newest"));
    QCOMPARE(find.comboBox()->lineEdit->description, QString("Find"));
    // An editable QComboBox completes without regard to case unless told otherwise, which could
    // turn typed text into a history entry that differs only in case.
    QCOMPARE(find.comboBox()->completer()->caseSensitivity(), Qt::CaseSensitive);
    QVERIFY(!find.keepsEmpty());
    // The replace history keeps an empty replacement.
    QVERIFY(replacement.keepsEmpty());
    QCOMPARE(replacement.comboBox()->count(), 2);
    QCOMPARE(replacement.comboBox()->lineEdit->description, QString("Replace"));
    find.setDescription(QStringLiteral("Find in log"));
    QCOMPARE(find.comboBox()->lineEdit->description, QString("Find in log"));
    // The list follows later uses of the history.
    find.history()->addHistoryItem(QStringLiteral("older"), false);
    QCOMPARE(find.comboBox()->itemText(0), QString("older"));
}

void tst_FindCombo::dialogLayout()
{
    RecordingTarget target({"x"});
    FindDialog dialog(&target);
    QVERIFY(dialog.windowTitle().contains(QLatin1String("Find")));
    QCOMPARE(dialog.comboBox()->objectName(), QString("find-string:flat"));
    QCOMPARE(dialog.comboBox()->width(), 360);
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    bool buddied = false;
    // The label must have both the right text and the combo box as its buddy, since its Alt
    // shortcut moves the focus only through the buddy.
    for (QLabel *label : labels)
        buddied |= label->text() == QLatin1String("Fi&nd what:")
                   && label->buddy() == dialog.comboBox();
    QVERIFY(buddied);
    QStringList boxes;
    for (PropertyCheckBox *box : dialog.findChildren<PropertyCheckBox *>())
        boxes << box->text();
    // Compared as an ordered list, so a box that is added, removed or moved fails here.
    QCOMPARE(boxes, QStringList({"Match &case", "Match &whole word only", "Regular &expression"}));
    QCOMPARE(dialog.button(0)->text(), QString("< &Prev"));
    QCOMPARE(dialog.button(1)->text(), QString("&Next >"));
    QVERIFY(dialog.button(1)->isDefault());
}

// The buttons follow the text in both directions: off when the dialog opens with an empty history,
// on with text, and off again once it is cleared.
void tst_FindCombo::emptyTextDisablesTheButtons()
{
    RecordingTarget target({"x"});
    FindDialog dialog(&target);
    QVERIFY(!dialog.button(0)->isEnabled());
    QVERIFY(!dialog.button(1)->isEnabled());
    dialog.comboBox()->setCurrentText(QStringLiteral("x"));
    QVERIFY(dialog.button(0)->isEnabled());
    QVERIFY(dialog.button(1)->isEnabled());
    dialog.comboBox()->setCurrentText(QString());
    QVERIFY(!dialog.button(1)->isEnabled());
}

void tst_FindCombo::findUsesTheEditorOptions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("selected");
    // The four options are packed into one number as bits, so that a row can combine them. Regexp
    // with greedy, for instance, is 1 + 4 = 5.
    const int regexp = 1;
    const int matchCase = 2;
    const int greedy = 4;
    const int wholeWord = 8;
    QTest::newRow("a literal dot is a dot") << "a.c" << 0 << "abc a.c"
                                            << "a.c";
    // The same text and line as the row above. Only the option moves the hit from the literal
    // "a.c" at the end to "abc" at the start.
    QTest::newRow("a pattern dot is any character") << "a.c" << regexp << "abc a.c"
                                                    << "abc";
    QTest::newRow("minimal") << "a.*b" << regexp << "aXbXb"
                             << "aXb";
    QTest::newRow("greedy") << "a.*b" << (regexp | greedy) << "aXbXb"
                            << "aXbXb";
    // Greedy alone must not turn the text into a pattern. As a greedy pattern it would select the
    // whole line, while read literally it fits only the last four characters.
    QTest::newRow("greedy needs a pattern") << "a.*b" << greedy << "aXbXb a.*b"
                                            << "a.*b";
    QTest::newRow("case ignored") << "NEEDLE" << 0 << "a needle"
                                  << "needle";
    QTest::newRow("case matched") << "Needle" << matchCase << "needle Needle"
                                  << "Needle";
    QTest::newRow("whole words") << "cat" << wholeWord << "concat cat"
                                 << "cat";
    QTest::newRow("brackets are literal") << "f(x)" << 0 << "f(x) = x"
                                          << "f(x)";
}

void tst_FindCombo::findUsesTheEditorOptions()
{
    QFETCH(QString, text);
    QFETCH(int, options);
    QFETCH(QString, line);
    QFETCH(QString, selected);
    using namespace EnvironmentOption;
    // Each setBool() receives the masked bit, where any value other than zero counts as true. The
    // options are set before the search, which picks them up when it builds its expression.
    m_environment->option(FindRegularExpression)->setBool(options & 1);
    m_environment->option(FindMatchCase)->setBool(options & 2);
    m_environment->option(FindGreedy)->setBool(options & 4);
    m_environment->option(FindWholeWord)->setBool(options & 8);
    RecordingTarget target({line});
    FindDialog dialog(&target);
    dialog.comboBox()->setCurrentText(text);
    dialog.findNext();
    QCOMPARE(target.calls.size(), 1);
    const RecordingTarget::Call &call = target.calls.first();
    QVERIFY(!call.backwards);
    // The cast turns 8 into true, because comparing the flag with the bare number would fail.
    QCOMPARE(call.wholeWord, bool(options & 8));
    QCOMPARE(call.expression.caseSensitivity(),
             options & 2 ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // Matching is greedy only when both bits, 1 and 4, are set. Regexp alone leaves 1 and greedy
    // alone leaves 4, and both of those must give a minimal expression.
    QCOMPARE(call.expression.isMinimal(), (options & 5) != 5);
    QCOMPARE(target.selected(), selected);
}

void tst_FindCombo::successRecordsTheText()
{
    EnvironmentPropertyValue *history = m_environment->option(EnvironmentOption::FindHistory);
    history->setStringList({"older"});
    RecordingTarget target({"one two one"});
    FindDialog dialog(&target);
    dialog.comboBox()->setCurrentText(QStringLiteral("one"));
    dialog.findNext();
    // A successful search puts its text in front of the older entries.
    QCOMPARE(history->toStringList(), QStringList({"one", "older"}));
    QCOMPARE(target.view.selectionStart().column, 0);
    dialog.findNext();
    // The second "one" in "one two one" begins at column 8. The search goes on from the current
    // hit and does not find the one at column 0 again.
    QCOMPARE(target.view.selectionStart().column, 8);
    dialog.findPrev();
    QVERIFY(target.calls.last().backwards);
    QCOMPARE(target.view.selectionStart().column, 0);
    // Three successful searches for the same text still leave a single entry.
    QCOMPARE(history->toStringList(), QStringList({"one", "older"}));
    // The Next button is the one that searches forwards.
    dialog.button(1)->click();
    QVERIFY(!target.calls.last().backwards);
}

void tst_FindCombo::failureTellsTheUserAndKeepsTheHistory()
{
    EnvironmentPropertyValue *history = m_environment->option(EnvironmentOption::FindHistory);
    history->setStringList({"older"});
    RecordingTarget target({"nothing to see"});
    FindDialog dialog(&target);
    dialog.comboBox()->setCurrentText(QStringLiteral("<b>absent</b>"));
    // Created before the search, because the message box is handled while findNext() is still
    // running.
    BoxAnswerer answerer({"OK"});
    dialog.findNext();
    QCOMPARE(answerer.headings, QStringList{"String not found"});
    // The text is shown as typed, not read as markup.
    QCOMPARE(answerer.messages.size(), 1);
    // A message box may interpret tags, so the angle brackets have to arrive escaped. Otherwise
    // the user would see "absent" in bold and not the text that was typed.
    QVERIFY2(answerer.messages.first().contains(
                     QLatin1String("Cannot find the string \"&lt;b&gt;absent&lt;/b&gt;\"")),
             qPrintable(answerer.messages.first()));
    QCOMPARE(history->toStringList(), QStringList{"older"});
}

void tst_FindCombo::invalidPatternIsReportedAsSuch()
{
    EnvironmentPropertyValue *history = m_environment->option(EnvironmentOption::FindHistory);
    history->setStringList({"older"});
    m_environment->option(EnvironmentOption::FindRegularExpression)->setBool(true);
    RecordingTarget target({"call(x)"});
    FindDialog dialog(&target);
    // The bracket opens a group that is never closed, so the text is an invalid pattern although
    // it occurs in the log literally.
    dialog.comboBox()->setCurrentText(QStringLiteral("call("));
    BoxAnswerer answerer({"OK"});
    dialog.findNext();
    QCOMPARE(answerer.headings, QStringList{"Invalid regular expression"});
    QVERIFY2(answerer.messages.value(0).contains(QLatin1String("\"call(\" is not valid")),
             qPrintable(answerer.messages.value(0)));
    // The dialog finds the mistake itself and never passes the expression on to the target.
    QVERIFY(target.calls.isEmpty());
    QCOMPARE(history->toStringList(), QStringList{"older"});
    // Read literally, the same text is found.
    m_environment->option(EnvironmentOption::FindRegularExpression)->setBool(false);
    dialog.findNext();
    // Still the one heading from the first attempt, so the second search raised no message box.
    QCOMPARE(answerer.headings.size(), 1);
    QCOMPARE(target.selected(), QString("call("));
}

void tst_FindCombo::optionsLabelSummarisesWhileConcealed()
{
    using namespace EnvironmentOption;
    m_environment->option(FindMatchCase)->setBool(true);
    m_environment->option(FindRegularExpression)->setBool(true);
    RecordingTarget target({"x"});
    FindDialog dialog(&target);
    DisclosurePanel *panel = dialog.extension();
    QVERIFY(panel->heading->isConcealed());
    // The concealed heading lists the options that are on, so the user knows what affects the
    // search without opening the panel.
    QCOMPARE(panel->heading->headingLabel()->text, QString("Fin&d options: match case, regexp"));
    panel->reveal();
    QCOMPARE(panel->heading->headingLabel()->text, QString("Fin&d options:"));
    // Changed while the panel is open and its heading is bare. The summary shown after concealing
    // must therefore reflect the current options and not those from when the dialog was built.
    m_environment->option(FindRegularExpression)->setBool(false);
    m_environment->option(FindWholeWord)->setBool(true);
    panel->conceal();
    QCOMPARE(panel->heading->headingLabel()->text,
             QString("Fin&d options: match case, whole word"));
}

QTEST_MAIN(tst_FindCombo)
#include "tst_findcombo.moc"

// The code editor's find dialog and find bar on a real editor: captions, ticks, enabled and
// default buttons by selection and write state, the histories, replace-all through the editor
// with the dialog's in-selection box, and the bar's search as the user types, its badge, its
// step keys and the keys that close it.

#include "editors/codeedit.h"
#include "editors/codeeditfindincrementaldialog.h"
#include "foundation/findparameters.h"
#include "foundation/service.h"
#include "properties/environmentoptions.h"
#include "search/codeeditfinddialog.h"
#include "search/findstringcombobox.h"
#include "search/replacestringcombobox.h"
#include "searchtestsupport.h"
#include "testregistry.h"
#include "widgets/ambrellineedit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Every test body builds its SearchEnvironment before its editor. Locals are destroyed in reverse
// order, so the editor and its dialogs go first and the options and histories they use go last.
// Keep that order when adding a test.
class tst_CodeEditFindDialog : public QObject
{
    Q_OBJECT

private slots:
    void dialogStateBySelection_data();
    void dialogStateBySelection();
    void anEmptyReplacementIsRecorded();
    void replaceAllThroughTheEditorStaysInTheSelection();
    void theBarSearchesAsTheUserTypes();
    void withOneMatchTheArrowsAreOffButTabSteps();
    void altAloneClosesTheBarAndRecordsTheText();
    void aMatchIsNeverHiddenUnderTheBar();
};

namespace {

// The list is read afresh on each call, so a test sees what the dialog has recorded up to that
// moment. Pass keepEmpty when an empty entry matters, as it does for a recorded empty replacement.
QStringList history(const SearchEnvironment &environment, int position, bool keepEmpty = false)
{
    return environment.option(position)->toStringList(keepEmpty);
}

} // namespace

void tst_CodeEditFindDialog::dialogStateBySelection_data()
{
    QTest::addColumn<bool>("replaceMode");
    // The rectangle only carries two text positions, with x as the column and y as the line. A
    // selection within one line still has a height of 1, so it does not count as null.
    QTest::addColumn<QRect>("selection"); // from (left, top) to (right, bottom); null: none
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("box"); // -1 none, 0 unticked, 1 ticked
    QTest::addColumn<QString>("findText");
    // The letters are compared as one string, so they must stand in the order in which the test
    // body goes through the buttons.
    QTest::addColumn<QString>("enabled");       // the enabled buttons: N P R A M
    QTest::addColumn<QString>("defaultButton"); // the default button's object name

    QTest::newRow("replace over three lines") << true << QRect(QPoint(2, 0), QPoint(3, 2)) << false
                                              << "Replace in Selection" << 1 << ""
                                              << "A"
                                              << "find-dialog-replace-all";
    // Columns 4 to 9 of "int value = 1;" are exactly "value", the end column being exclusive. A
    // selection inside one line becomes the search text, and the box is offered but not ticked.
    QTest::newRow("replace inside one line")
            << true << QRect(QPoint(4, 1), QPoint(9, 1)) << false << "Replace" << 0 << "value"
            << "NPRA"
            << "find-dialog-find";
    QTest::newRow("replace without a selection takes the word")
            << true << QRect() << false << "Replace" << -1 << "alpha"
            << "NPRA"
            << "find-dialog-find";
    // Being read-only takes away R and A, but the caption still says Replace because the mode
    // itself has not changed.
    QTest::newRow("read-only replace finds only")
            << true << QRect() << true << "Replace" << -1 << "alpha"
            << "NP"
            << "find-dialog-find";
    QTest::newRow("read-only find marks") << false << QRect() << true << "Find" << -1 << "alpha"
                                          << "NPM"
                                          << "find-dialog-find";
}

void tst_CodeEditFindDialog::dialogStateBySelection()
{
    QFETCH(bool, replaceMode);
    QFETCH(QRect, selection);
    QFETCH(bool, readOnly);
    QFETCH(QString, caption);
    QFETCH(int, box);
    QFETCH(QString, findText);
    QFETCH(QString, enabled);
    QFETCH(QString, defaultButton);
    SearchEnvironment environment;
    CodeEdit editor;
    editor.setText(QStringLiteral("alpha beta\nint value = 1;\ngamma"));
    // Selection and write state are put in place before the dialog is built, because the row
    // describes how the dialog opens. Without a selection the caret goes to column 2 of the first
    // line, inside "alpha", which is the word the dialog then offers.
    if (selection.isNull())
        editor.setCaretPosition({0, 2});
    else
        editor.setSelection(
                {{selection.top(), selection.left()}, {selection.bottom(), selection.right()}});
    if (readOnly)
        editor.setModState(Edit::ReadOnly, true);
    // Declared after the editor, so it is destroyed before the editor it points to.
    CodeEditFindDialog dialog(&editor, replaceMode, &editor);
    QVERIFY2(dialog.windowTitle().endsWith(QStringLiteral(" - ") + caption),
             qPrintable(dialog.windowTitle()));
    // A missing box gives -1, which keeps "no box" apart from an unticked one (0) and a ticked one
    // (1).
    QCOMPARE(dialog.inSelectionBox() ? int(dialog.inSelectionBox()->isChecked()) : -1, box);
    QCOMPARE(dialog.findComboBox()->currentText(), findText);
    QCOMPARE(dialog.replaceComboBox() != nullptr, replaceMode);
    // The row with the selection over three lines opens with no search text. Some text is filled
    // in so that the buttons are judged by selection and write state and not by an empty field.
    if (findText.isEmpty())
        dialog.findComboBox()->setCurrentText(QStringLiteral("a"));
    QString shown;
    // A button that the mode does not offer may be null, so each pointer is tested before use. A
    // null button and a disabled one both leave their letter out.
    const QList<QPair<QChar, QPushButton *>> buttons{{'N', dialog.nextButton()},
                                                     {'P', dialog.prevButton()},
                                                     {'R', dialog.replaceButton()},
                                                     {'A', dialog.replaceAllButton()},
                                                     {'M', dialog.markAllButton()}};
    // Stays empty when no button is the default, and the comparison then fails, since every row
    // names one.
    QString defaultName;
    for (const auto &button : buttons) {
        if (button.second && button.second->isEnabled())
            shown += button.first;
        if (button.second && button.second->isDefault())
            defaultName = button.second->objectName();
    }
    QCOMPARE(shown, enabled);
    QCOMPARE(defaultName, defaultButton);
}

// Replacing with nothing is a legitimate way to delete text, so the empty string has to reach the
// replace history like any other entry.
void tst_CodeEditFindDialog::anEmptyReplacementIsRecorded()
{
    SearchEnvironment environment;
    CodeEdit editor;
    editor.setText(QStringLiteral("one two"));
    CodeEditFindDialog dialog(&editor, true, &editor);
    QSignalSpy replaceAll(&dialog, &CodeEditFindDialog::replaceAll);
    dialog.findComboBox()->setCurrentText(QStringLiteral("two"));
    dialog.replaceComboBox()->setCurrentText(QString());
    QTest::mouseClick(dialog.replaceAllButton(), Qt::LeftButton);
    QCOMPARE(replaceAll.count(), 1);
    QCOMPARE(history(environment, EnvironmentOption::FindHistory).value(0), QStringLiteral("two"));
    // Read with empty entries kept, since the entry looked for is itself empty. The check that
    // follows also protects first(), which must not be called on an empty list.
    const QStringList replacements = history(environment, EnvironmentOption::ReplaceHistory, true);
    QVERIFY(!replacements.isEmpty());
    QCOMPARE(replacements.first(), QString());
}

void tst_CodeEditFindDialog::replaceAllThroughTheEditorStaysInTheSelection()
{
    SearchEnvironment environment;
    CodeEditFindDialogs dialogs;
    // Makes the dialogs available as a service before the editor is asked to replace, and outlives
    // the editor because it is declared first.
    Service<EditorFindDialogs>::Registration registration(&dialogs);
    CodeEdit editor;
    editor.setText(QStringLiteral("x = 1;\nx = 2;\nx = 3;\nx = 4;"));
    editor.setSelection({{1, 0}, {2, 6}});
    QString caption;
    // Queued before replace() is called, because the dialog is handled while that call is still
    // running. If no dialog of this type is active, the caption stays empty and the check after
    // the call fails.
    QTimer::singleShot(0, &editor, [&] {
        auto *dialog = qobject_cast<CodeEditFindDialog *>(editor.activeFindDialog());
        if (!dialog)
            return;
        caption = dialog->windowTitle();
        dialog->findComboBox()->setCurrentText(QStringLiteral("x"));
        dialog->replaceComboBox()->setCurrentText(QStringLiteral("y"));
        QTest::mouseClick(dialog->replaceAllButton(), Qt::LeftButton);
        // Closes the dialog so that replace() can return to the test.
        dialog->reject();
    });
    QSignalSpy messages(&editor, &CodeEdit::message);
    editor.replace();
    QVERIFY2(caption.endsWith(QLatin1String("Replace in Selection")), qPrintable(caption));
    QCOMPARE(editor.text(), QStringLiteral("x = 1;\ny = 2;\ny = 3;\nx = 4;"));
    QCOMPARE(messages.last().first().toString(),
             QStringLiteral("2 occurrences have been replaced."));
    QVERIFY(!editor.activeFindDialog());
}

void tst_CodeEditFindDialog::theBarSearchesAsTheUserTypes()
{
    SearchEnvironment environment;
    CodeEdit editor;
    editor.resize(600, 300);
    editor.setText(QStringLiteral("int count;\ncount = 0;\n\nreturn count + 1;"));
    editor.setCaretPosition({2, 0});
    editor.findIncremental();
    CodeEditFindIncrementalDialog *bar = editor.incrementalFindBar();
    QVERIFY(bar);
    AmbrelLineEdit *field = bar->findText();
    QTest::keyClicks(field, QStringLiteral("count"));
    // "count" stands at (0, 4), (1, 0) and (3, 7). Searching on from (2, 0) reaches the last of
    // them, hence 3 of 3 and not 1 of 3.
    QCOMPARE(field->statusText, QStringLiteral("3 of 3"));
    QCOMPARE(editor.model().anchor(), CodeBufferPosition(3, 7));
    QCOMPARE(editor.countMatches(), 3);
    QVERIFY(bar->nextButton()->isEnabled());

    // Tab steps on and wraps, Backtab steps back.
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(field->statusText, QStringLiteral("1 of 3"));
    QCOMPARE(editor.model().anchor(), CodeBufferPosition(0, 4));
    QTest::keyClick(field, Qt::Key_Backtab);
    QCOMPARE(field->statusText, QStringLiteral("3 of 3"));

    // No match: the caret goes back to where the search started, and no marks stay.
    QTest::keyClicks(field, QStringLiteral("zz"));
    QCOMPARE(field->statusText, QStringLiteral("No match"));
    QVERIFY(editor.model().findMarks().isEmpty());
    QVERIFY(!bar->nextButton()->isEnabled());

    // A broken expression says so instead of crashing or claiming there is nothing.
    bar->regularExpressionButton()->setChecked(true);
    // The group is never closed, so the text cannot be compiled as a pattern. The option is
    // switched on first, because read literally the same text would be valid.
    field->setText(QStringLiteral("(count"));
    QCOMPARE(field->statusText, QStringLiteral("Invalid pattern"));
    QVERIFY(!field->toolTip().isEmpty());
    bar->regularExpressionButton()->setChecked(false);

    // An empty field clears the badge and the marks.
    field->clear();
    QCOMPARE(field->statusText, QString());
    QVERIFY(editor.model().findMarks().isEmpty());
    QVERIFY(!editor.hasSelection());
    bar->close();
}

// With a single match a step leads back to the same place, so the arrows have nothing to offer.
// Tab must still be accepted, because stepping also records the text.
void tst_CodeEditFindDialog::withOneMatchTheArrowsAreOffButTabSteps()
{
    SearchEnvironment environment;
    CodeEdit editor;
    editor.setText(QStringLiteral("alpha\nbeta\ngamma"));
    editor.findIncremental();
    CodeEditFindIncrementalDialog *bar = editor.incrementalFindBar();
    QVERIFY(bar);
    QTest::keyClicks(bar->findText(), QStringLiteral("beta"));
    QCOMPARE(bar->findText()->statusText, QStringLiteral("1 of 1"));
    QVERIFY(!bar->nextButton()->isEnabled());
    QVERIFY(!bar->previousButton()->isEnabled());
    QTest::keyClick(bar->findText(), Qt::Key_Tab);
    QCOMPARE(bar->findText()->statusText, QStringLiteral("1 of 1"));
    QCOMPARE(editor.model().anchor(), CodeBufferPosition(1, 0));
    // The step is what puts the text into the history. Typing alone leaves the history empty, as
    // the test for the Alt key checks.
    QCOMPARE(history(environment, EnvironmentOption::FindHistory).value(0), QStringLiteral("beta"));
    bar->close();
}

void tst_CodeEditFindDialog::altAloneClosesTheBarAndRecordsTheText()
{
    SearchEnvironment environment;
    CodeEdit editor;
    editor.setText(QStringLiteral("alpha beta"));
    editor.findIncremental();
    // A guarded pointer, because the bar is deleted when it closes. It turns null at that moment,
    // which the test waits for below, where a plain pointer would dangle.
    QPointer<CodeEditFindIncrementalDialog> bar = editor.incrementalFindBar();
    QVERIFY(bar);
    QTest::keyClicks(bar->findText(), QStringLiteral("beta"));
    // Alt held while another key is typed keeps the bar.
    QTest::keyPress(bar->findText(), Qt::Key_Alt);
    // The key pressed between Alt going down and coming up marks this as a shortcut, so the
    // release that follows must not close the bar.
    QTest::keyClick(bar->findText(), Qt::Key_Home, Qt::AltModifier);
    QTest::keyRelease(bar->findText(), Qt::Key_Alt);
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(history(environment, EnvironmentOption::FindHistory), QStringList());
    // Alt alone closes it.
    QTest::keyPress(bar->findText(), Qt::Key_Alt);
    QTest::keyRelease(bar->findText(), Qt::Key_Alt);
    // The check is repeated while events are processed, since the bar need not be gone as soon as
    // the key is released.
    QTRY_VERIFY(!bar);
    QVERIFY(!editor.incrementalFindBar());
    QCOMPARE(history(environment, EnvironmentOption::FindHistory).value(0), QStringLiteral("beta"));
}

// The include below it is needed because a class with Q_OBJECT is declared in a .cpp file, so its
// generated code has to be compiled into this same unit.
QTEST_MAIN(tst_CodeEditFindDialog)
#include "tst_codeeditfinddialog.moc"

void tst_CodeEditFindDialog::aMatchIsNeverHiddenUnderTheBar()
{
    SearchEnvironment environment;
    CodeEdit editor;
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("row %1;").arg(i);
    editor.setText(lines.join(QLatin1Char('\n')));
    editor.resize(700, 400);
    // The test compares real positions on screen, so the window must be shown and exposed before
    // anything is measured.
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setTopLine(40);
    editor.setCaretPosition({40, 0});
    editor.findIncremental();
    CodeEditFindIncrementalDialog *bar = editor.incrementalFindBar();
    QVERIFY(bar);
    QVERIFY(bar->isVisible());

    // The match is on the second visible row, where the bar floats.
    QTest::keyClicks(bar->findText(), QStringLiteral("row 41;"));
    QCOMPARE(editor.model().caret().line, 41);
    // The bar's lower edge is converted through screen coordinates into the editor's own, so the
    // result does not depend on which widget is the bar's parent.
    const int barBottom = editor.mapFromGlobal(bar->mapToGlobal(QPoint(0, bar->height()))).y();
    const int matchTop = (41 - editor.topLine()) * editor.lineHeight();
    QVERIFY2(matchTop >= barBottom,
             qPrintable(QStringLiteral("match at y %1, bar down to y %2")
                                .arg(matchTop)
                                .arg(barBottom)));
    // Scrolling too far would be just as bad, so the match must also stay above the lower end of
    // the visible lines.
    QVERIFY(matchTop < editor.visibleLines() * editor.lineHeight());
    bar->close();
}

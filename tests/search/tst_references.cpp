/*
 * Drives a ReferencesWindow against a recording code model, fake services and a fake editor
 * window, and checks its rows, texts, buttons and edits. A test typically writes sources into a
 * temporary directory, scripts the uses the model reports for a file, starts a search by key and
 * symbol text, then walks the list from its file groups down to the result rows. Tests that switch
 * off the model's immediate flag hold the answers back, so they can stop or restart a search
 * halfway. The fixture is rebuilt for each test function, so scripted answers do not carry over.
 */
#include "navigationfakes.h"
#include "testfiles.h"
#include "testregistry.h"

#include "compat/q3listview.h"
#include "editcore/punctuationprovider.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "search/referenceswindow.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/searchbox.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the top-level rows in display order. After a finished search the last of them is the
// closing row, not a file, so a search with hits in one file gives two entries. The cast is
// unchecked and relies on the log holding only BuildLogItem rows.
QList<BuildLogItem *> referenceGroups(const ReferencesWindow &window)
{
    QList<BuildLogItem *> rows;
    for (Q3ListViewItem *row = window.log()->listView()->firstChild(); row;
         row = row->nextSibling())
        rows << static_cast<BuildLogItem *>(row);
    return rows;
}

// Flattens the second level of the list: the results of the first group, then those of the next.
// The closing row has no children and so adds nothing.
QList<BuildLogItem *> resultRows(const ReferencesWindow &window)
{
    QList<BuildLogItem *> rows;
    for (BuildLogItem *top : referenceGroups(window)) {
        for (Q3ListViewItem *row = top->firstChild(); row; row = row->nextSibling())
            rows << static_cast<BuildLogItem *>(row);
    }
    return rows;
}

// Takes the dash from the same provider the program has, so the expected summaries do not depend
// on which character it returns.
QString dash()
{
    return PunctuationProvider::instance().longDash();
}

// Line and column count from 1: in "int v;" the v is at column 5.
CodeModelReference use(const QString &file, int line, int column)
{
    CodeModelReference reference;
    reference.file = file;
    reference.line = line;
    reference.column = column;
    return reference;
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and once per data row for those
// with a _data table, so every row starts with an empty directory and a fresh model.
class tst_References : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsShowTrimmedLinesOncePerUse_data();
    void rowsShowTrimmedLinesOncePerUse();
    void summaryCountsResultsAndFiles_data();
    void summaryCountsResultsAndFiles();
    void groupsAreFilesWithReferenceBadges();
    void unreadableFileStillGetsItsGroup();
    void searchWithoutFilesSchedulesNothing();
    void stopCancelsTheOutstandingQuery();
    void restartDropsTheLateAnswerOfTheOldQuery();
    void filterHidesRowsAndTheClosingRow();
    void replaceMovesOnAndNeverReplacesTwice();
    void replaceAllLandsTwoUsesOnOneLine();
    void replaceLeavesTextEditedSinceTheSearch();
    void replaceButtonsFollowTheRowAndTheText();

private:
    // A failing check inside this helper returns from the helper only. The calling test goes on,
    // though it is already marked as failed.
    void run(ReferencesWindow &window, const QString &key, const QString &text);
    QString writeSource(const QString &name, const QByteArray &text);

    // These are plain pointers owned by the fixture. They are valid only between init and cleanup,
    // and the windows under test are locals that are gone before cleanup runs.
    QTemporaryDir *m_dir = nullptr;
    RecordingCodeModel *m_model = nullptr;
    Service<CodeModel>::Registration *m_modelRegistration = nullptr;
    FakeNavigationServices *m_services = nullptr;
    FakeEditorWindow *m_editors = nullptr;
};

void tst_References::init()
{
    // The registration takes the model's pointer, so the model has to exist first.
    m_dir = new QTemporaryDir;
    m_model = new RecordingCodeModel;
    m_modelRegistration = new Service<CodeModel>::Registration(m_model);
    m_services = new FakeNavigationServices;
    m_editors = new FakeEditorWindow;
}

void tst_References::cleanup()
{
    // Deletes in the reverse order of init. The registration goes before the model, so that the
    // service does not point to a deleted object in between.
    delete m_editors;
    delete m_services;
    delete m_modelRegistration;
    delete m_model;
    delete m_dir;
}

QString tst_References::writeSource(const QString &name, const QByteArray &text)
{
    // Puts the file on disk and also makes it known to the project, with the temporary directory
    // as its working directory. Without the second step the search would have no file to query.
    const QString path = m_dir->filePath(name);
    writeBytes(path, text);
    m_services->addFile(path, m_dir->path());
    return path;
}

void tst_References::run(ReferencesWindow &window, const QString &key, const QString &text)
{
    // QSignalSpy::wait reports only a signal that arrives while it waits. The search therefore has
    // to finish from the event loop; one that finished inside findReferences would make this time
    // out.
    QSignalSpy finished(&window, &ReferencesWindow::searchFinished);
    window.findReferences(key, text);
    QVERIFY(finished.wait(10000));
}

void tst_References::rowsShowTrimmedLinesOncePerUse_data()
{
    // The column is where the use starts in the untrimmed line, counted from 1. Start and length
    // describe the highlight in the trimmed title, counted from 0, with a start of -1 for no
    // highlight.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    QTest::newRow("plain") << QByteArray("count = 1;") << 1 << "count"
                           << "count = 1;" << 0 << 5;
    // Column 5 is index 4, and taking off the four trimmed spaces leaves 0.
    QTest::newRow("indented by four") << QByteArray("    count++;") << 5 << "count"
                                      << "count++;" << 0 << 5;
    // The use covers indexes 2 to 6. Trimming removes indexes 0 to 3, so only 4, 5 and 6 remain:
    // start 0, length 3.
    QTest::newRow("use inside the indentation") << QByteArray("    count++;") << 3 << "count"
                                                << "count++;" << 0 << 3;
    // The use covers indexes 1 and 2, both within the eight trimmed spaces, so nothing is left to
    // highlight.
    QTest::newRow("use wholly inside the indentation") << QByteArray("        x;") << 2 << "ab"
                                                       << "x;" << -1 << 0;
    // A tab counts as one column, whatever its display width: index 2 less two trimmed tabs is 0.
    QTest::newRow("tab indentation") << QByteArray("\t\tcount++;") << 3 << "count"
                                     << "count++;" << 0 << 5;
}

void tst_References::rowsShowTrimmedLinesOncePerUse()
{
    QFETCH(QByteArray, line);
    QFETCH(int, column);
    QFETCH(QString, symbol);
    const QString file = writeSource(QStringLiteral("a.c"), "int x;\n" + line + "\n");
    // The same use twice, as a parser reports a use that two macros expand to.
    m_model->references[file] = {use(file, 2, column), use(file, 2, column)};
    ReferencesWindow window;
    run(window, QStringLiteral("c:@count"), symbol);

    const QList<BuildLogItem *> rows = resultRows(window);
    QCOMPARE(rows.size(), 1);
    // QTEST compares with the value of the named column in the current data row, so title, start
    // and length need no QFETCH.
    QTEST(rows.first()->message(), "title");
    QTEST(rows.first()->highlightStart, "start");
    if (rows.first()->highlightStart >= 0)
        QTEST(rows.first()->highlightLength, "length");
    // The bookmark keeps the position in the source, not the one in the trimmed title. For the use
    // inside the indentation the highlight is 3 long, but the bookmark still says column 3 and
    // length 5.
    const Bookmark &bookmark = std::as_const(*rows.first()).bookmark();
    QCOMPARE(bookmark.location, file);
    QCOMPARE(bookmark.line, 2);
    QCOMPARE(bookmark.column, column);
    QCOMPARE(bookmark.severity, 1);
    QCOMPARE(bookmark.length, symbol.length());
}

void tst_References::summaryCountsResultsAndFiles_data()
{
    QTest::addColumn<int>("usesInFirst");
    QTest::addColumn<int>("usesInSecond");
    QTest::addColumn<QString>("summary");

    // The %1 stays in the table as it is and is filled with the dash at the comparison. The rows
    // cover the singular and plural of both nouns and the wording without a count.
    QTest::newRow("none") << 0 << 0 << "Search complete %1 no matches";
    QTest::newRow("one in one file") << 1 << 0 << "Search complete %1 1 match in 1 file";
    QTest::newRow("two in one file") << 2 << 0 << "Search complete %1 2 matches in 1 file";
    QTest::newRow("three in two files") << 2 << 1 << "Search complete %1 3 matches in 2 files";
}

void tst_References::summaryCountsResultsAndFiles()
{
    QFETCH(int, usesInFirst);
    QFETCH(int, usesInSecond);
    // Both files are written even when they get no uses, so the search has files to go through and
    // ends with a closing row. The uses sit on lines of their own, since equal positions would
    // merge into one result.
    const QString first = writeSource(QStringLiteral("one.c"), "a\na\na\n");
    const QString second = writeSource(QStringLiteral("two.c"), "a\na\n");
    for (int i = 0; i < usesInFirst; ++i)
        m_model->references[first] << use(first, i + 1, 1);
    for (int i = 0; i < usesInSecond; ++i)
        m_model->references[second] << use(second, i + 1, 1);
    ReferencesWindow window;
    run(window, QStringLiteral("c:@a"), QStringLiteral("a"));

    QFETCH(QString, summary);
    QCOMPARE(window.searchBox()->lineEdit->placeholderText(), summary.arg(dash()));
    const QList<BuildLogItem *> tops = referenceGroups(window);
    QVERIFY(!tops.isEmpty());
    QCOMPARE(tops.last()->message(), QStringLiteral("Find complete"));
    QCOMPARE(tops.last()->look()->fill, int(AmbrelLinearGradient::Completed));
    // The empty text is replaced only when nothing was found. With results it keeps the wording of
    // the running search, which the rows hide anyway.
    QCOMPARE(window.log()->listView()->emptyText,
             usesInFirst + usesInSecond == 0 ? QStringLiteral("No results")
                                             : QStringLiteral("Searching..."));
    QCOMPARE(window.searchBox()->clearButtonMode, int(SearchBox::ClearButton));
}

void tst_References::groupsAreFilesWithReferenceBadges()
{
    const QString file = writeSource(QStringLiteral("main.c"), "int v;\nv = v + 1;\n");
    m_model->references[file] = {use(file, 1, 5), use(file, 2, 1), use(file, 2, 5)};
    ReferencesWindow window;
    run(window, QStringLiteral("c:@v"), QStringLiteral("v"));

    const QList<BuildLogItem *> tops = referenceGroups(window);
    // One file group and the closing row.
    QCOMPARE(tops.size(), 2);
    QVERIFY(tops.first()->message().endsWith(QStringLiteral("main.c")));
    // The title is held to 40 characters while the path of the temporary directory may be longer,
    // so only its end, the file name, is certain.
    QVERIFY(tops.first()->message().length() <= 40);
    QCOMPARE(tops.first()->badge(), QStringLiteral("3 references"));
    QVERIFY(tops.first()->isOpen());
    // Each query names the file last and the project directory before it.
    QCOMPARE(m_model->referenceQueries.size(), 1);
    QCOMPARE(m_model->referenceQueries.first(),
             QStringList({QStringLiteral("c:@v"),
                          QStringLiteral("-working-directory=") + m_dir->path(),
                          file}));
}

void tst_References::unreadableFileStillGetsItsGroup()
{
    const QString present = writeSource(QStringLiteral("present.c"), "x;\n");
    const QString missing = m_dir->filePath(QStringLiteral("gone.h"));
    m_model->references[present] = {use(missing, 3, 4), use(QString(), 1, 1), use(present, 9, 1)};
    ReferencesWindow window;
    run(window, QStringLiteral("c:@x"), QStringLiteral("x"));

    QCOMPARE(window.filesWithResults(), 2);
    QCOMPARE(window.resultCount(), 2);
    for (BuildLogItem *row : resultRows(window))
        QCOMPARE(row->message(), QString());
}

void tst_References::searchWithoutFilesSchedulesNothing()
{
    ReferencesWindow window;
    QSignalSpy finished(&window, &ReferencesWindow::searchFinished);
    window.findReferences(QStringLiteral("c:@x"), QStringLiteral("x"));
    // Runs the event loop for a moment, so that a search wrongly scheduled for later would get the
    // chance to show itself.
    QTest::qWait(20);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!window.isSearching());
    QCOMPARE(window.searchBox()->lineEdit->placeholderText(),
             QStringLiteral("Search within results"));
    QCOMPARE(window.log()->listView()->emptyText, QStringLiteral("No results"));
    QVERIFY(m_model->referenceQueries.isEmpty());
}

void tst_References::stopCancelsTheOutstandingQuery()
{
    const QString file = writeSource(QStringLiteral("a.c"), "a;\n");
    writeSource(QStringLiteral("b.c"), "a;\n");
    m_model->references[file] = {use(file, 1, 1)};
    // From here on the model records queries but does not answer until answerReferences is called,
    // which keeps the search open for the stop.
    m_model->immediate = false;
    ReferencesWindow window;
    QSignalSpy finished(&window, &ReferencesWindow::searchFinished);
    window.findReferences(QStringLiteral("c:@a"), QStringLiteral("a"));
    QTRY_COMPARE(m_model->referenceQueries.size(), 1);
    QCOMPARE(window.searchBox()->clearButtonMode, int(SearchBox::CancelButton));
    QCOMPARE(window.searchBox()->lineEdit->placeholderText(), QStringLiteral("Searching..."));
    // While a search runs the clear button is in cancel mode, so the click stops the search
    // instead of clearing the field. A stopped search also emits searchFinished.
    window.searchBox()->clearButton->click();
    QVERIFY(finished.wait(10000));

    QCOMPARE(m_model->cancels, 1);
    const QList<BuildLogItem *> tops = referenceGroups(window);
    // Only the closing row: the stopped query had not delivered anything, so there is no file
    // group.
    QCOMPARE(tops.size(), 1);
    QCOMPARE(tops.last()->message(), QStringLiteral("Find interrupted"));
    QCOMPARE(tops.last()->look()->fill, int(AmbrelLinearGradient::Failed));
    QVERIFY(window.searchBox()->lineEdit->placeholderText().startsWith(
            QStringLiteral("Interrupted")));
    // The answer that comes after the stop goes nowhere.
    m_model->answerReferences();
    QTest::qWait(20);
    QCOMPARE(window.resultCount(), 0);
}

void tst_References::restartDropsTheLateAnswerOfTheOldQuery()
{
    const QString file = writeSource(QStringLiteral("a.c"), "old;\nnew;\n");
    m_model->immediate = false;
    ReferencesWindow window;
    QSignalSpy finished(&window, &ReferencesWindow::searchFinished);
    window.findReferences(QStringLiteral("c:@old"), QStringLiteral("old"));
    QTRY_COMPARE(m_model->referenceQueries.size(), 1);
    // A weak pointer watches the list without keeping it alive. A shared one would make the
    // expired check below fail.
    const std::weak_ptr<CodeModelReferences> oldList = m_model->lastReferencesList();

    // Starting a search while another one runs cancels the old one within the call: the cancel
    // count and the released list are checked before the event loop runs again.
    window.findReferences(QStringLiteral("c:@new"), QStringLiteral("new"));
    QCOMPARE(m_model->cancels, 1);
    // The old query's list is gone with it: a late answer cannot reach the new search.
    QVERIFY(oldList.expired());
    QTRY_COMPARE(m_model->referenceQueries.size(), 2);
    QCOMPARE(m_model->referenceQueries.last().first(), QStringLiteral("c:@new"));
    m_model->answerReferences({use(file, 2, 1)}, true);
    QVERIFY(finished.wait(10000));
    // One signal for two searches: the replaced search does not announce an end of its own.
    QCOMPARE(finished.count(), 1);
    const QList<BuildLogItem *> rows = resultRows(window);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()->message(), QStringLiteral("new;"));
}

void tst_References::filterHidesRowsAndTheClosingRow()
{
    const QString file = writeSource(QStringLiteral("f.c"), "alpha = beta;\nbeta();\n");
    m_model->references[file] = {use(file, 1, 9), use(file, 2, 1)};
    ReferencesWindow window;
    run(window, QStringLiteral("c:@beta"), QStringLiteral("beta"));
    AmbrelLineEdit *field = window.searchBox()->lineEdit;

    // The filter ignores case and the blanks around the text. Only "alpha = beta;" contains it, so
    // the row "beta();" is hidden. The status text has no singular form.
    field->setText(QStringLiteral("  ALPHA "));
    QCOMPARE(field->statusText, QStringLiteral("1 submatches"));
    QCOMPARE(window.hiddenCount(), 1);

    field->setText(QStringLiteral("nothing like it"));
    QCOMPARE(field->statusText, QStringLiteral("No match"));
    for (BuildLogItem *row : referenceGroups(window))
        QVERIFY(!row->isVisible());

    field->clear();
    QCOMPARE(field->statusText, QString());
    const QList<BuildLogItem *> tops = referenceGroups(window);
    QVERIFY(tops.first()->isVisible());
    for (BuildLogItem *row : resultRows(window))
        QVERIFY(row->isVisible());
    // The closing row has no results and stays hidden once filtered.
    QVERIFY(!tops.last()->isVisible());
}

void tst_References::replaceMovesOnAndNeverReplacesTwice()
{
    const QString file = writeSource(QStringLiteral("r.c"), "int n;\nn = 2;\n");
    m_model->references[file] = {use(file, 1, 5), use(file, 2, 1)};
    ReferencesWindow window;
    run(window, QStringLiteral("c:@n"), QStringLiteral("n"));
    window.replacementField()->setText(QStringLiteral("count"));
    // The row pointers are kept across the replacements, which works because replacing changes the
    // rows' marks but does not rebuild the list.
    const QList<BuildLogItem *> rows = resultRows(window);
    window.findNextClicked();
    QCOMPARE(window.log()->listView()->currentItem(), rows.at(0));

    window.replaceClicked();
    CodeEdit *editor = m_editors->editorOf(file);
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("int count;\nn = 2;\n"));
    QCOMPARE(std::as_const(*rows.at(0)).bookmark().hits, 1);
    // Replace moved to the next result.
    QCOMPARE(window.log()->listView()->currentItem(), rows.at(1));

    window.findPrevClicked();
    QCOMPARE(window.log()->listView()->currentItem(), rows.at(0));
    // The first row is already marked by its hit count, so this only moves on. Replacing by
    // position again would take the c of "count" and give "int countount;".
    window.replaceClicked();
    QCOMPARE(editor->text(), QStringLiteral("int count;\nn = 2;\n"));
    QCOMPARE(window.log()->listView()->currentItem(), rows.at(1));
}

void tst_References::replaceAllLandsTwoUsesOnOneLine()
{
    const QString file = writeSource(QStringLiteral("s.c"), "  x = x + 1;\nreturn x;\n");
    m_model->references[file] = {use(file, 1, 3), use(file, 1, 7), use(file, 2, 8)};
    ReferencesWindow window;
    run(window, QStringLiteral("c:@x"), QStringLiteral("x"));
    window.replacementField()->setText(QStringLiteral("total"));
    QVERIFY(window.replaceAllButton()->isEnabled());

    window.replaceAllClicked();
    CodeEdit *editor = m_editors->editorOf(file);
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("  total = total + 1;\nreturn total;\n"));
    for (BuildLogItem *row : resultRows(window))
        QCOMPARE(std::as_const(*row).bookmark().hits, 1);
    // A second replace all finds nothing left to do.
    window.replaceAllClicked();
    QCOMPARE(editor->text(), QStringLiteral("  total = total + 1;\nreturn total;\n"));
}

void tst_References::replaceLeavesTextEditedSinceTheSearch()
{
    const QString file = writeSource(QStringLiteral("e.c"), "int y;\n");
    m_model->references[file] = {use(file, 1, 5)};
    ReferencesWindow window;
    run(window, QStringLiteral("c:@y"), QStringLiteral("y"));
    // Opens the editor before replacing, so the edit below is made in the very text that the
    // replacement has to work on.
    CodeEdit *editor = m_editors->locateTextEditor(Path(file), 1, 1);
    QVERIFY(editor);
    // Where the search found y at column 5 there is now a blank. The use no longer matches, so the
    // text stays and the row is not marked as replaced.
    editor->setText(QStringList{QStringLiteral("long z;")});
    window.replacementField()->setText(QStringLiteral("w"));
    window.replaceAllClicked();
    QCOMPARE(editor->text(), QStringLiteral("long z;"));
    QCOMPARE(std::as_const(*resultRows(window).first()).bookmark().hits, 0);
}

void tst_References::replaceButtonsFollowTheRowAndTheText()
{
    const QString file = writeSource(QStringLiteral("b.c"), "q;\n");
    m_model->references[file] = {use(file, 1, 1)};
    ReferencesWindow window;
    run(window, QStringLiteral("c:@q"), QStringLiteral("q"));
    BuildLogItem *result = resultRows(window).first();
    BuildLogItem *group = referenceGroups(window).first();

    window.selectionChanged(result);
    // Even with a result selected, an empty replacement keeps both buttons disabled.
    QVERIFY(!window.replaceButton()->isEnabled());
    QVERIFY(!window.replaceAllButton()->isEnabled());
    window.replacementField()->setText(QStringLiteral("r"));
    window.selectionChanged(result);
    QVERIFY(window.replaceButton()->isEnabled());
    QVERIFY(window.replaceAllButton()->isEnabled());
    // A file group is not a result, so the single replacement is off, while replacing all depends
    // on the text and not on the selected row.
    window.selectionChanged(group);
    QVERIFY(!window.replaceButton()->isEnabled());
    QVERIFY(window.replaceAllButton()->isEnabled());
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class, for the program to link.
QTEST_MAIN(tst_References)
#include "tst_references.moc"

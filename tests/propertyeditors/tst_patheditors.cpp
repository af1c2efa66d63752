/*
 * Tests two path editors: a text field holding one path per line, and a list view that shows and
 * deletes the entries of a path map. The map tests start from sampleMap(), which has two file
 * mappings and two root mappings, or from an empty map. After a deletion they compare both the
 * rows and pathMap(), since the view and the data behind it have to stay in step.
 */
#include "../support/menutexts.h"
#include "compat/q3header.h"
#include "compat/q3listviewitem.h"
#include "propertyeditors/pathmapedit.h"
#include "propertyeditors/qpathlistedit.h"
#include "testregistry.h"
#include "widgets/ambrelpopupmenu.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Joins the three columns of each top-level row with spaces, giving for example "/opt/sdk ->
// /usr/share/sdk". A view without rows gives an empty list.
QStringList rowTexts(const PathMapEdit &edit)
{
    QStringList rows;
    for (Q3ListViewItem *item = edit.firstChild(); item; item = item->nextSibling())
        rows << item->text(0) + ' ' + item->text(1) + ' ' + item->text(2);
    return rows;
}

PathMap sampleMap()
{
    PathMap map;
    map.fileMappings.insert(Path("/build/src/Main.c"), Path("/home/dev/app/src/main.c"));
    // An empty target stands for a file that was not found; its row reads "[File does not exist]".
    map.fileMappings.insert(Path("/build/src/gone.c"), Path());
    // The capitals are deliberate input: the row for this source reads "/build/lib", so tests must
    // look it up in lower case.
    map.rootMappings << PathMap::RootMapping(PathMap::rootComponents(Path("/Build/Lib")),
                                             PathMap::rootComponents(Path("/home/dev/lib")));
    map.rootMappings << PathMap::RootMapping(PathMap::rootComponents(Path("/opt/sdk")),
                                             PathMap::rootComponents(Path("/usr/share/sdk")));
    return map;
}

// Compares the whole first column, case included, and returns the first match, or null if there is
// none.
Q3ListViewItem *rowStartingWith(const PathMapEdit &edit, const QString &source)
{
    for (Q3ListViewItem *item = edit.firstChild(); item; item = item->nextSibling()) {
        if (item->text(0) == source)
            return item;
    }
    return nullptr;
}

} // namespace

class tst_PathEditors : public QObject
{
    Q_OBJECT

private slots:
    void pathListRoundTrip_data();
    void pathListRoundTrip();
    void pathListCaption();
    void pathMapRows();
    void deleteFileMapping();
    void deleteRootMapping();
    void deleteKeyWithoutCurrentRowDoesNothing();
    void contextMenuEntries();
    void deleteAllOnEmptyView();
};

void tst_PathEditors::pathListRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("paths");
    // Empty text has to give no paths at all, not a list with one empty path.
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("empty lines between") << "a\n\n\nb\n" << QStringList{"a", "b"};
    // Only lines without characters are dropped. A line of two spaces counts as a path and is not
    // trimmed.
    QTest::newRow("blank line kept") << "a\n  \nb" << QStringList{"a", "  ", "b"};
    // A semicolon does not separate paths here, and backslashes pass through unchanged.
    QTest::newRow("odd bytes") << "/tmp/ä ö/x;y\n\\\\server\\share"
                               << QStringList{"/tmp/ä ö/x;y", "\\\\server\\share"};
}

void tst_PathEditors::pathListRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QStringList, paths);
    QPathListEdit edit;
    edit.textEdit()->setPlainText(text);
    QCOMPARE(edit.paths(), paths);
    edit.setPaths(paths);
    QCOMPARE(edit.paths(), paths);
    // The text is normalised on the way back: "a\n\n\nb\n" reads as two paths and is then shown as
    // "a\nb", without the final newline.
    QCOMPARE(edit.textEdit()->toPlainText(), paths.join('\n'));
}

void tst_PathEditors::pathListCaption()
{
    QPathListEdit edit;
    // isVisible() is false for any child of a hidden window, so the label checks mean something
    // only once the editor is shown.
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QVERIFY(!edit.label()->isVisible());
    QCOMPARE(edit.focusProxy(), edit.textEdit());
    QCOMPARE(edit.textEdit()->lineWrapMode(), QTextEdit::NoWrap);
    edit.setLabel(QStringLiteral("&Search paths:"));
    QVERIFY(edit.label()->isVisible());
    // The buddy is what lets the mnemonic in the caption move the focus to the text field.
    QCOMPARE(edit.label()->buddy(), edit.textEdit());
}

void tst_PathEditors::pathMapRows()
{
    // Case matters for the order: a plain comparison would put "Main.c" before "gone.c", because
    // capitals sort before small letters.
    PathMapEdit edit(sampleMap());
    // File mappings in the order of their lower-case sources, then root mappings in list order.
    QCOMPARE(rowTexts(edit),
             QStringList({"/build/src/gone.c -> [File does not exist]",
                          "/build/src/Main.c -> /home/dev/app/src/main.c",
                          "/build/lib -> /home/dev/lib",
                          "/opt/sdk -> /usr/share/sdk"}));
    QVERIFY(edit.header()->isHidden());
}

void tst_PathEditors::deleteFileMapping()
{
    PathMapEdit edit(sampleMap());
    const PathMap original = sampleMap();
    // Deletion acts on the current row, so the row has to be made current first.
    edit.setCurrentItem(rowStartingWith(edit, "/build/src/gone.c"));
    edit.deleteCurrentMapping();
    QCOMPARE(edit.pathMap().fileMappings.size(), 1);
    QVERIFY(!edit.pathMap().fileMappings.contains(Path("/build/src/gone.c")));
    QCOMPARE(edit.pathMap().rootMappings.size(), 2);
    QCOMPARE(rowTexts(edit).size(), 3);
    // The map handed in is a copy the editor never touches.
    QCOMPARE(original.fileMappings.size(), 2);
}

void tst_PathEditors::deleteRootMapping()
{
    PathMapEdit edit(sampleMap());
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    edit.setCurrentItem(rowStartingWith(edit, "/build/lib"));
    // This goes through the key handler, where deleteFileMapping() calls the method directly.
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.pathMap().rootMappings.size(), 1);
    // Root mappings are kept as path components; the leading slash of "/opt/sdk" yields the empty
    // first one.
    QCOMPARE(edit.pathMap().rootMappings.first().first, QStringList({"", "opt", "sdk"}));
    QCOMPARE(edit.pathMap().fileMappings.size(), 2);
    QCOMPARE(rowTexts(edit).size(), 3);
}

void tst_PathEditors::deleteKeyWithoutCurrentRowDoesNothing()
{
    // The view makes a row current as soon as it has one: only an emptied view has none.
    PathMapEdit edit(sampleMap());
    edit.deleteAllMappings();
    QVERIFY(!edit.currentItem());
    // Both ways to delete, the key and the direct call, have to cope with a null current item.
    QTest::keyClick(&edit, Qt::Key_Delete);
    edit.deleteCurrentMapping();
    QVERIFY(rowTexts(edit).isEmpty());
    QVERIFY(edit.pathMap().fileMappings.isEmpty());
}

void tst_PathEditors::contextMenuEntries()
{
    PathMapEdit edit(sampleMap());
    // The test owns the menus it asks for, so they are deleted even when a check returns early.
    std::unique_ptr<AmbrelPopupMenu> onRow(edit.createContextMenu(edit.firstChild()));
    QCOMPARE(menuTexts(*onRow), QStringList({"&Delete Mapping", "-", "Delete &All Mappings"}));
    for (QAction *action : onRow->actions())
        QVERIFY(action->shortcut().isEmpty());
    // A null item stands for a click beside the rows, where there is no single mapping to delete.
    std::unique_ptr<AmbrelPopupMenu> offRow(edit.createContextMenu(nullptr));
    QCOMPARE(menuTexts(*offRow), QStringList({"Delete &All Mappings"}));
    // trigger() runs the connected slot before it returns, so the result can be checked at once.
    offRow->actions().first()->trigger();
    QVERIFY(rowTexts(edit).isEmpty());
    QVERIFY(edit.pathMap().fileMappings.isEmpty());
    QVERIFY(edit.pathMap().rootMappings.isEmpty());
}

void tst_PathEditors::deleteAllOnEmptyView()
{
    // The braces are needed: with parentheses the line would declare a function named edit instead
    // of a variable.
    PathMapEdit edit{PathMap()};
    edit.deleteAllMappings();
    QVERIFY(rowTexts(edit).isEmpty());
    std::unique_ptr<AmbrelPopupMenu> menu(edit.createContextMenu(nullptr));
    QCOMPARE(menuTexts(*menu), QStringList({"Delete &All Mappings"}));
}

QTEST_MAIN(tst_PathEditors)
#include "tst_patheditors.moc"

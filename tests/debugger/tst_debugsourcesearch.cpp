/*
 * Checks how a debug path is turned into a local one, and the two dialogs that edit search paths
 * and registers. A file mapping can also record a root pair: the common tail of both paths is cut
 * off and the differing fronts are kept. Those pairs then rewrite other files below the same debug
 * root. The path tests drive PathMap directly, while the dialog tests fill a dialog, edit its
 * widgets and read the results back through the dialog or the target.
 */
#include "testregistry.h"
#include "variabletarget.h"

#include "debugger/views/debuglocatedialog.h"
#include "debugger/views/debugsearchpathdialog.h"
#include "foundation/pathmap.h"
#include "propertyeditors/qpathlistedit.h"
#include "widgets/ambrellistview.h"

#include <QCheckBox>
#include <QTest>
#include <QTextEdit>

namespace {

// Writes each pair as text so that lists can be compared. An absolute path starts with an empty
// component, so /build/src becomes "|build|src" while c:/work becomes "c:|work". A root made of
// that empty component alone prints as nothing.
QStringList rootPairs(const PathMap &map)
{
    QStringList pairs;
    for (const PathMap::RootMapping &root : map.rootMappings)
        pairs << root.first.join(QLatin1Char('|')) + QStringLiteral(" -> ")
                         + root.second.join(QLatin1Char('|'));
    return pairs;
}

} // namespace

class tst_DebugSourceSearch : public QObject
{
    Q_OBJECT

private slots:
    void mappingRecordsRootPairs_data();
    void mappingRecordsRootPairs();
    void rootsRewriteOtherFiles_data();
    void rootsRewriteOtherFiles();
    void mappingsAsAFlatList();
    void searchPathDialogReadsBack();
    void locateDialogReadsValues_data();
    void locateDialogReadsValues();
    void locateDialogHandsTheRegistersOver();
};

void tst_DebugSourceSearch::mappingRecordsRootPairs_data()
{
    QTest::addColumn<QStringList>("mappings");
    QTest::addColumn<QStringList>("pairs");
    // Both paths end in app/main.c. Cutting that tail leaves /build/src and c:/work.
    QTest::newRow("moved tree") << QStringList{"/build/src/app/main.c", "c:/work/app/main.c"}
                                << QStringList{"|build|src -> c:|work"};
    // The second mapping would pair /build/src with /elsewhere, but that debug root already has a
    // local root, and the first one stays.
    QTest::newRow("same debug root once") << QStringList{"/build/src/app/main.c",
                                                         "c:/work/app/main.c",
                                                         "/build/src/lib/util.c",
                                                         "/elsewhere/lib/util.c"}
                                          << QStringList{"|build|src -> c:|work"};
    // The common tail is sdk/inc/io.h, one folder longer than in the first mapping, which leaves
    // /opt and /home/me.
    QTest::newRow("other root appended")
            << QStringList{"/build/src/app/main.c",
                           "c:/work/app/main.c",
                           "/opt/sdk/inc/io.h",
                           "/home/me/sdk/inc/io.h"}
            << QStringList{"|build|src -> c:|work", "|opt -> |home|me"};
    // The tail is matched without regard to case; the local root keeps its letters.
    QTest::newRow("local root as written")
            << QStringList{"/build/src/app/main.c", "/home/Dev/Work/App/main.c"}
            << QStringList{"|build|src -> |home|Dev|Work"};
    // Apart from letter case the paths are equal, so no differing front is left to record.
    QTest::newRow("file to itself") << QStringList{"/src/a.c", "/SRC/A.C"} << QStringList{};
    // The comparison starts at the file name. Since a.c and b.c differ, the shared folder src does
    // not count.
    QTest::newRow("nothing in common") << QStringList{"/src/a.c", "/src/b.c"} << QStringList{};
    // The whole local path b/c.c is the tail, so the local root is just the file system's root and
    // nothing follows the arrow.
    QTest::newRow("one path inside the other")
            << QStringList{"/a/b/c.c", "/b/c.c"} << QStringList{"|a -> "};
}

void tst_DebugSourceSearch::mappingRecordsRootPairs()
{
    QFETCH(QStringList, mappings);
    QFETCH(QStringList, pairs);
    PathMap map;
    // The list alternates debug path and local path, so the loop steps by two and stops before an
    // entry that has no partner.
    for (int i = 0; i + 1 < mappings.size(); i += 2)
        map.addMapping(Path(mappings[i]), Path(mappings[i + 1]), true);
    QCOMPARE(rootPairs(map), pairs);
    // Each mapping is found again, whatever the letter case.
    Path to;
    QVERIFY(map.lookup(Path(mappings[0].toUpper()), to));
    QCOMPARE(to, Path(mappings[1]));
    // Without recording, no pair.
    PathMap plain;
    plain.addMapping(Path(mappings[0]), Path(mappings[1]), false);
    QVERIFY(plain.rootMappings.isEmpty());
}

void tst_DebugSourceSearch::rootsRewriteOtherFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mapped");
    QTest::newRow("through the pair") << "/build/src/lib/util.c"
                                      << "c:/work/lib/util.c";
    // Debug roots match without regard to case; the rest of the name keeps its letters.
    QTest::newRow("other case") << "/Build/SRC/Lib/Util.c"
                                << "c:/work/Lib/Util.c";
    // A local folder with capitals is written as it is: in lower case it would not exist.
    QTest::newRow("local folder with capitals") << "/OPT/sdk/lib/X.c"
                                                << "/home/Me/Kit/lib/X.c";
    // Both /build/src and /build/src/deep fit this name. The shorter root would give
    // c:/work/deep/y.c, so the result shows which one was used.
    QTest::newRow("longest match wins") << "/build/src/deep/y.c"
                                        << "/d/y.c";
    // Only a whole debug root leads a name to its local root: sharing the empty first
    // component, or a part of a root, rewrites nothing.
    QTest::newRow("only the root") << "/usr/include/stdio.h"
                                   << "";
    // The name shares /build with the recorded root but has lib where the root has src, so the
    // root is not matched in full.
    QTest::newRow("part of a root") << "/build/lib/util.c"
                                    << "";
    // A relative name lacks the empty first component that the recorded debug roots begin with.
    // The answer for an unmatched name is an empty path.
    QTest::newRow("relative name") << "lib/util.c"
                                   << "";
}

void tst_DebugSourceSearch::rootsRewriteOtherFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, mapped);
    PathMap map;
    map.addMapping(Path("/build/src/app/main.c"), Path("c:/work/app/main.c"), true);
    map.addMapping(Path("/build/src/deep/x/main.c"), Path("/d/x/main.c"), true);
    // The tail other/main.c covers everything after the debug path's leading slash, leaving the
    // bare root that the list below must not contain.
    map.addMapping(Path("/other/main.c"), Path("c:/other/main.c"), true);
    map.addMapping(Path("/opt/sdk/inc/io.h"), Path("/home/Me/Kit/inc/io.h"), true);
    // A pair whose debug root is the file system's root alone is not kept: it would claim
    // every name.
    QCOMPARE(rootPairs(map),
             (QStringList{"|build|src -> c:|work",
                          "|build|src|deep -> |d",
                          "|opt|sdk -> |home|Me|Kit"}));
    QCOMPARE(map.mapThroughRoots(Path(path)), mapped);
}

void tst_DebugSourceSearch::mappingsAsAFlatList()
{
    PathMap map;
    // Five entries make two pairs and a leftover: /odd.c has no partner and is dropped. The empty
    // text after /a/y.c is a real value, a debug path mapped to nothing.
    map.setFromStringList({"/b/x/main.c", "/l/x/main.c", "/a/y.c", "", "/odd.c"});
    // The pairs come back ordered by debug path, not in the order they were given.
    QCOMPARE(map.toStringList(), (QStringList{"/a/y.c", "", "/b/x/main.c", "/l/x/main.c"}));
    QCOMPARE(rootPairs(map), QStringList{"|b -> |l"});
    // Starts with a value so that the last check proves something: a lookup that finds an empty
    // local path must return true and overwrite this text with nothing.
    Path to(QStringLiteral("unchanged"));
    QVERIFY(!map.lookup(Path("/odd.c"), to));
    QVERIFY(map.lookup(Path("/a/y.c"), to));
    QVERIFY(to.isEmpty());
    // Setting a list replaces the former contents, so an empty one must clear the root pairs along
    // with the file mappings.
    map.setFromStringList({});
    QVERIFY(map.fileMappings.isEmpty() && map.rootMappings.isEmpty());
}

void tst_DebugSourceSearch::searchPathDialogReadsBack()
{
    PathMap map;
    map.addMapping(Path("/build/a.c"), Path("/src/a.c"), true);
    // The first list holds the global paths and the second the session's; the getters below must
    // not mix them up.
    DebugSearchPathDialog dialog({"/usr/src", "/opt/src"}, {"/home/me/app"}, map, true);
    const QString picture = qEnvironmentVariable("AMBREL_SEARCH_PATHS_PNG");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (!picture.isEmpty())
        dialog.grab().save(picture);
    // The switch sits with the paths, above OK and Cancel.
    QWidget *ok = dialog.button(0);
    QVERIFY(ok);
    QVERIFY(dialog.rootsBox()->isVisible());
    // Both points are converted to the dialog's coordinates, because the widgets may have
    // different parents. The lower edge of the box must not lie below the upper edge of the
    // button.
    QVERIFY(dialog.rootsBox()->mapTo(&dialog, QPoint(0, dialog.rootsBox()->height())).y()
            <= ok->mapTo(&dialog, QPoint(0, 0)).y());
    dialog.hide();
    QVERIFY(dialog.windowTitle().endsWith(QStringLiteral("Debug Search Paths")));
    QCOMPARE(dialog.globalSearchPaths(), (QStringList{"/usr/src", "/opt/src"}));
    QCOMPARE(dialog.searchPaths(), QStringList{"/home/me/app"});
    QVERIFY(dialog.useMatchingRoots());
    QCOMPARE(dialog.pathMap().toStringList(), map.toStringList());
    // Edited texts come back one path a line, empty lines left out.
    dialog.sessionEdit()->findChild<QTextEdit *>()->setPlainText("/one\n\n/two\n");
    dialog.rootsBox()->setChecked(false);
    QCOMPARE(dialog.searchPaths(), (QStringList{"/one", "/two"}));
    QVERIFY(!dialog.useMatchingRoots());
}

void tst_DebugSourceSearch::locateDialogReadsValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("value");
    QTest::newRow("hexadecimal") << "0x1F" << 31u;
    // A leading zero selects base 8, as in C, so 010 is 8 and not 10.
    QTest::newRow("octal") << "010" << 8u;
    QTest::newRow("decimal") << "1234" << 1234u;
    // Letters without the 0x prefix are not read as hexadecimal; the result is 0.
    QTest::newRow("no number") << "abc" << 0u;
    QTest::newRow("empty") << "" << 0u;
    // The text needs 33 bits. The top bit is dropped and the low 32 bits remain, instead of the
    // whole number being refused as 0.
    QTest::newRow("cut to 32 bits") << "0x1FFFFFFFF" << 0xFFFFFFFFu;
}

void tst_DebugSourceSearch::locateDialogReadsValues()
{
    QFETCH(QString, text);
    QFETCH(quint32, value);
    QCOMPARE(DebugLocateDialog::valueOfText(text), value);
}

void tst_DebugSourceSearch::locateDialogHandsTheRegistersOver()
{
    VariableTarget target;
    target.addRegister("r0", 0x10);
    target.addRegister("sp", 0x20001000);
    target.addRegister("pc", 0x08000100);
    // Comes before the dialog, which gets no target as an argument and lists the registers as soon
    // as it is built.
    DebuggerBackEndRegistration registration(&target);
    DebugLocateDialog dialog;
    QVERIFY(dialog.windowTitle() == QStringLiteral("Debug Locate"));
    QStringList rows;
    for (Q3ListViewItem *row = dialog.listView()->firstChild(); row; row = row->nextSibling())
        rows << row->text(0) + QLatin1Char('=') + row->text(1);
    // Rows follow the order in which the registers were added, with values padded to eight
    // hexadecimal digits.
    QCOMPARE(rows, (QStringList{"r0=0x00000010", "sp=0x20001000", "pc=0x08000100"}));
    // Text that is no number is not skipped on accept: it is written as 0, so r0 goes from 0x10 to
    // 0.
    dialog.listView()->firstChild()->setText(1, "abc");
    dialog.listView()->firstChild()->nextSibling()->setText(1, "0x1F");
    dialog.listView()->lastItem()->setText(1, "010");
    // Hands the edited column over to the target; the checks below read the registers from the
    // target, not from the list.
    dialog.accept();
    QCOMPARE(target.registerValue("r0"), 0u);
    QCOMPARE(target.registerValue("sp"), 31u);
    QCOMPARE(target.registerValue("pc"), 8u);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(tst_DebugSourceSearch)
#include "tst_debugsourcesearch.moc"

/*
 * Checks which matches an address box offers for typed text, and how its list and badge show them.
 * initTestCase builds one folder tree and registers the known file kinds; the later tests share
 * both and add no files. Each test makes its own box, sets the text and calls refreshMatches
 * directly, so no key events are needed. Typed paths are matched against the disk, plain names
 * against the files of the solution, and the last test only runs lines through returnPressed.
 */
#include "testregistry.h"

#include "../projects/projecttree.h"
#include "compat/q3listbox.h"
#include "debugger/views/addresscombobox.h"
#include "projects/standardprojectsystem.h"
#include "properties/filetyperegistry.h"
#include "widgets/ambrellineedit.h"
#include "widgets/matchlistboxitem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QStringList shownNames(Q3ListBox *list)
{
    QStringList names;
    for (uint i = 0; i < list->count(); ++i)
        names << static_cast<MatchListBoxItem *>(list->item(int(i)))->match().key;
    names.sort();
    return names;
}

void touch(const QString &path)
{
    QFile file(path);
    // On failure this returns from touch only: the test is marked as failed, but the caller
    // carries on with its next line.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class tst_AddressComboBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void directoriesListKnownFilesAndFolders_data();
    void directoriesListKnownFilesAndFolders();
    void manyMatchesScrollInTwentyRows();
    void solutionFilesMatchByName();
    void withoutSolutionOrPathNothingMatches();
    void returnRunsTheLineSafely();

private:
    QTemporaryDir m_dir;
    QObject m_owner;
};

void tst_AddressComboBox::initTestCase()
{
    // The registry is a shared instance, so these two kinds stay known for all tests here. The
    // extension xyz is left out on purpose for the rows that expect no match.
    FileTypeRegistry::instance().add("C Source Files|c");
    FileTypeRegistry::instance().add("C Header Files|h");
    QDir root(m_dir.path());
    QVERIFY(root.mkpath("Project/src"));
    touch(root.filePath("Project/main.c"));
    touch(root.filePath("Project/Board.h"));
    touch(root.filePath("Project/readme.xyz"));
    touch(root.filePath("Project/noextension"));
    // A link with a known extension. The expected names for Project do not contain alias.c, so a
    // listing that included links would fail.
    QVERIFY(QFile::link(root.filePath("Project/main.c"), root.filePath("Project/alias.c")));
    QVERIFY(root.mkpath("Many"));
    // 25 files are more than the twenty rows the list may show.
    for (int i = 0; i < 25; ++i)
        touch(root.filePath(QStringLiteral("Many/file%1.c").arg(i)));
}

void tst_AddressComboBox::directoriesListKnownFilesAndFolders_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("badge");
    QTest::newRow("a directory") << "Project" << QStringList{"Board.h", "main.c", "src"}
                                 << "1 of 3";
    QTest::newRow("with a slash") << "Project/" << QStringList{"Board.h", "main.c", "src"}
                                  << "1 of 3";
    // Only Board.h contains "bo" when case is ignored.
    QTest::newRow("part of a name, any case") << "Project/bO" << QStringList{"Board.h"} << "1 of 1";
    QTest::newRow("a folder by name") << "Project/SR" << QStringList{"src"} << "1 of 1";
    // The file exists, but its extension is not registered, so it is not offered.
    QTest::newRow("unknown kind") << "Project/readme" << QStringList{} << "No matches";
    QTest::newRow("missing directory") << "Nowhere/x" << QStringList{} << "No matches";
}

void tst_AddressComboBox::directoriesListKnownFilesAndFolders()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    QFETCH(QString, badge);
    AddressComboBox box(&m_owner);
    box.resize(300, 24);
    box.show();
    box.setText(m_dir.path() + QLatin1Char('/') + typed);
    box.refreshMatches();
    QCOMPARE(shownNames(box.matchList()), names);
    QCOMPARE(box.badgeText(), badge);
    QCOMPARE(box.matchList()->isVisible(), !names.isEmpty());
    // An empty list has no item 0 to read, so the checks on the first match are skipped for the
    // rows without names.
    if (!names.isEmpty()) {
        const MatchData &first = static_cast<MatchListBoxItem *>(box.matchList()->item(0))->match();
        // The match's text carries the full path in the platform's notation, while its key,
        // compared above, is just the file name.
        QVERIFY(first.text.startsWith(QDir::toNativeSeparators(m_dir.path())));
        QVERIFY(first.name.isEmpty());
        QVERIFY(!first.pixmap.isNull());
        QCOMPARE(box.matchList()->currentItem(), 0);
        // One row per match plus 2 pixels in all: three names give three row heights plus 2.
        QCOMPARE(box.matchList()->height(), box.matchList()->itemHeight(0) * names.size() + 2);
        // Choosing a match closes the list.
        box.matchActivated(0);
        QVERIFY(!box.matchList()->isVisible());
    }
}

void tst_AddressComboBox::manyMatchesScrollInTwentyRows()
{
    AddressComboBox box(&m_owner);
    box.resize(300, 24);
    box.show();
    box.setText(m_dir.path() + "/Many/");
    box.refreshMatches();
    // The cast is needed because count() is unsigned and QCOMPARE wants both sides of the same
    // type.
    QCOMPARE(int(box.matchList()->count()), 25);
    QCOMPARE(box.badgeText(), QString("1 of 25"));
    // The height stops at twenty rows although the list holds 25 items.
    QCOMPARE(box.matchList()->height(), box.matchList()->itemHeight(0) * 20 + 2);
    box.itemClicked(box.matchList()->item(3));
    QVERIFY(!box.matchList()->isVisible());
}

void tst_AddressComboBox::solutionFilesMatchByName()
{
    StandardProjectSystem system;
    auto solution = std::make_unique<ProjectElement>("solution");
    // The file paths below are relative; the check on notes.xyz expects them to resolve against
    // the folder of this file.
    solution->setLoadedFrom(Path(m_dir.path() + "/Project/app.qvProject"));
    ProjectElement *app = ProjectTree::add(solution.get(), "project", "App");
    ProjectTree::add(app, "file", QString(), "main.c");
    ProjectTree::add(app, "file", QString(), "notes.xyz");
    ProjectElement *folder = ProjectTree::add(app, "folder", "Sources");
    ProjectTree::add(folder, "file", QString(), "src/Mainloop.c");
    ProjectElement *configuration = ProjectTree::configuration(app, "Debug");
    // Would match "MAIN" if configurations were searched, so the expected two matches also prove
    // that it is skipped.
    ProjectTree::add(configuration, "file", QString(), "hidden_main.c");
    system.setSolution(std::move(solution));

    AddressComboBox box(&m_owner);
    box.resize(300, 24);
    box.show();
    box.setText("MAIN");
    box.refreshMatches();
    QCOMPARE(shownNames(box.matchList()), (QStringList{"Mainloop.c", "main.c"}));
    QCOMPARE(box.badgeText(), QString("1 of 2"));
    // Every project file is recorded, whatever its kind; configurations are left out.
    QCOMPARE(box.projectFiles().size(), 3);
    QVERIFY(box.projectFiles().contains(m_dir.path() + "/Project/notes.xyz"));
    box.setText("notes");
    box.refreshMatches();
    // Unlike in a directory listing, an unregistered extension does not keep a project file from
    // matching.
    QCOMPARE(shownNames(box.matchList()), QStringList{"notes.xyz"});
}

void tst_AddressComboBox::withoutSolutionOrPathNothingMatches()
{
    AddressComboBox box(&m_owner);
    box.show();
    // The project system of the previous test was local to it and is gone, so there is no solution
    // to search.
    box.setText("main");
    box.refreshMatches();
    QCOMPARE(box.matchList()->count(), 0u);
    QVERIFY(!box.matchList()->isVisible());
    QCOMPARE(box.badgeText(), QString("No matches"));
    // Without an owner a path matches nothing either.
    AddressComboBox ownerless(nullptr);
    // The same folder gives three matches when the box has an owner.
    ownerless.setText(m_dir.path() + "/Project/");
    ownerless.refreshMatches();
    QCOMPARE(ownerless.matchList()->count(), 0u);
}

void tst_AddressComboBox::returnRunsTheLineSafely()
{
    AddressComboBox box(&m_owner);
    // One box takes all five lines in turn, including an overlong and an empty one, so whatever a
    // line leaves behind is present for the next. Each line must still be in the box afterwards.
    for (const QString &line : {QString("1 2 + ."),
                                QString("undefined-word"),
                                QString(300, 'x'),
                                QString(""),
                                QString(": broken")}) {
        box.setText(line);
        box.returnPressed();
        QCOMPARE(box.text(), line);
    }
}

QTEST_MAIN(tst_AddressComboBox)
#include "tst_addresscombobox.moc"

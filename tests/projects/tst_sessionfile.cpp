/*
 * Checks that the state of a main window survives being saved to a session file and loaded again,
 * and what happens when that file is damaged, oversized, of another kind or impossible to write.
 * Saving reads the editors and properties of a FakeWindow; loading calls back into one, whose
 * openEditor() turns a request into a line of text that the tests compare. A FakeParticipant plays
 * a component with an element of its own in the session. The round trip saves from one window and
 * loads into a second, so values can come back only through the file. init() supplies a new
 * temporary folder for each run.
 */
#include "../support/hostilefiles.h"
#include "../support/testfiles.h"
#include "projecttree.h"
#include "testregistry.h"

#include "projects/macroexpander.h"
#include "projects/sessionfile.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ProjectTree;

// Stand-ins for the main window's classes: the session code knows them by class name.
class WindowGroup : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

// The class name is also the tag of the element that holds these properties: the hand-written
// sessions below spell it as <AmbrelWindow perspective='P'/>. Renaming the class or a property
// therefore changes what those sessions restore.
class AmbrelWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString perspective MEMBER perspective)
    Q_PROPERTY(QStringList recentFiles MEMBER recentFiles)
    Q_PROPERTY(bool fullScreen MEMBER fullScreen)
    Q_PROPERTY(int splitter MEMBER splitter)
public:
    QString perspective;
    // Stored as a single attribute, so its items must come back separately, empty ones included;
    // the round trip uses "a", "", "b" to show it.
    QStringList recentFiles;
    bool fullScreen = false;
    int splitter = 0;
};

namespace {

// The editor is a child of its group object, which both frees it and defines membership:
// groupEditors() just lists the group's children.
struct FakeEditor : QObject
{
    FakeEditor(QObject *group, const QString &path, bool binary = false)
        : QObject(group)
        , path(path)
        , binary(binary)
    {}
    QString path;
    bool binary;
    int line = 0;
    int column = 0;
};

// Records what the session asks of the main window.
class FakeWindow : public SessionWindow
{
public:
    QObject *windowObject() override { return &window; }
    QList<QObject *> editors() override { return editorList; }
    // The cast is unchecked, so editors handed to the session must be FakeEditor objects;
    // addEditor() and openEditor() create no other type.
    QString editorPath(QObject *editor) override { return static_cast<FakeEditor *>(editor)->path; }
    QList<QObject *> groupEditors(QObject *group) override
    {
        // children() keeps the order in which the editors were created, and the round trip relies
        // on it when it compares the reopened editors as an ordered list. A group without editors
        // gives an empty list.
        QList<QObject *> list;
        for (QObject *child : group->children())
            list << child;
        return list;
    }
    QObject *currentCodeEdit() override { return current; }
    // A binary editor sets one flag and returns, so the rest of its record keeps the defaults.
    // That is why data.bin is expected back as "binary right 0:0 Latin1 ", with nothing after the
    // codec.
    void describeEditor(QObject *editor, SessionOpenFile *record) override
    {
        auto *fake = static_cast<FakeEditor *>(editor);
        if (fake->binary) {
            record->setUseBinaryEdit(1);
            return;
        }
        record->setUseTextEdit(1);
        record->setX(fake->column);
        record->setY(fake->line);
        record->setTop(fake->line - 1);
        record->setCodecName("UTF-8");
        record->setOpenedFrom("/from/" + QFileInfo(fake->path).fileName());
    }
    // An unknown name gives null instead of creating a group; openEditor() then gets no group and
    // writes "-" in its place.
    QObject *findWindowGroup(const QString &name) override
    {
        for (QObject *group : groups) {
            if (group->objectName() == name)
                return group;
        }
        return nullptr;
    }
    // Turns the request into one comparable line: file, mode, group, line:column, codec and
    // origin, as in "/dir/src/main.c text left 12:4 UTF-8 /from/main.c". Empty fields leave their
    // blanks behind, so expected texts can hold two blanks in a row or end with one.
    QObject *openEditor(const QString &file, const SessionOpenFile &record, QObject *group) override
    {
        opened << QStringLiteral("%1 %2 %3 %4:%5 %6 %7")
                          .arg(file,
                               record.useBinaryEdit() ? "binary" : "text",
                               group ? group->objectName() : "-",
                               QString::number(record.y()),
                               QString::number(record.x()),
                               record.codecName(),
                               record.openedFrom());
        // The new editor belongs to openedEditors, not to the group, and is not added to
        // editorList. A window that was only loaded into therefore still reports no editors when
        // it is saved.
        auto *editor = new FakeEditor(&openedEditors, file);
        return editor;
    }
    void resetActiveProject() override { ++resets; }
    // Keeps the path and not the pointer, so tests can compare the focused editor as text; it
    // stays empty when the load focuses none.
    void focusEditor(QObject *editor) override
    {
        focused = static_cast<FakeEditor *>(editor)->path;
    }

    // The group belongs to holder and goes with the window; the groups list holds plain pointers
    // for the search by name.
    QObject *addGroup(const QString &name)
    {
        auto *group = new WindowGroup(&holder);
        group->setObjectName(name);
        groups << group;
        return group;
    }
    FakeEditor *addEditor(QObject *group, const QString &path, bool binary = false)
    {
        auto *editor = new FakeEditor(group, path, binary);
        editorList << editor;
        return editor;
    }

    AmbrelWindow window;
    QObject holder;
    QObject openedEditors;
    QList<QObject *> groups;
    QList<QObject *> editorList;
    QObject *current = nullptr;
    QStringList opened;
    QString focused;
    int resets = 0;
};

// Keeps one text value as an attribute and notes how it was called: how often it was cleared,
// which directory it was saved for and whether its element was there on loading.
class FakeParticipant : public SessionParticipant
{
public:
    void clear() override
    {
        ++clears;
        value.clear();
    }
    void save(QDomDocument &, QDomElement &element, const QString &directory) override
    {
        element.setAttribute("value", value);
        savedDirectory = directory;
    }
    // A session without this participant's element still calls load(), with a null element.
    // Reading an attribute of a null element yields an empty text, so the old value does not
    // survive.
    void load(QDomDocument &, const QDomElement &element, const QString &) override
    {
        loadedNull = element.isNull();
        value = element.attribute("value");
    }
    QString value;
    QString savedDirectory;
    bool loadedNull = false;
    int clears = 0;
};

} // namespace

// Qt Test runs the private slots in the order declared here, and pairs a test with the slot of the
// same name ending in _data, which supplies its rows.
class tst_SessionFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void roundTripReopensEditors();
    void handWrittenSessions_data();
    void handWrittenSessions();
    void aDamagedSessionIsKeptAsideAndReadAsFarAsItGoes_data();
    void aDamagedSessionIsKeptAsideAndReadAsFarAsItGoes();
    void textToVariant_data();
    void textToVariant();
    void propertiesFromAClassOn();
    void failedSaveKeepsTheOldFile();
    void hostileFilesAreRefusedWithAReason_data();
    void aSessionIsSavedToAFileOfItsOwn_data();
    void aSessionIsSavedToAFileOfItsOwn();
    void hostileFilesAreRefusedWithAReason();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each test and each data row. Assigning the new folder deletes the one of the run
// before, so no file carries over from row to row.
void tst_SessionFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_SessionFile::roundTripReopensEditors()
{
    const QString inside = writeFile(m_dir->filePath("src/main.c"), "int main;");
    const QString unicode = writeFile(m_dir->filePath(QString::fromUtf8("Ünï/漢字 файл.c")), "x");
    // A second temporary folder puts lib.c outside the session's own folder, where a relative path
    // is not expected: the checks below want src/main.c relative and lib.c absolute.
    QTemporaryDir elsewhere;
    const QString outside = writeFile(elsewhere.filePath("lib.c"), "y");
    const QString binary = writeFile(m_dir->filePath("data.bin"), "\x01");

    FakeWindow window;
    QObject *left = window.addGroup("left");
    QObject *right = window.addGroup("right");
    // A group without editors must not disturb saving. The second window has no group of this
    // name, and loading must manage without it.
    window.addGroup("empty");
    FakeEditor *main = window.addEditor(left, inside);
    main->line = 12;
    main->column = 4;
    window.addEditor(left, unicode);
    window.addEditor(right, outside);
    window.addEditor(right, binary, true);
    // The first editor is current, not the last one added, so a load that simply focused the
    // editor it opened last would fail the focus check at the end.
    window.current = main;
    window.window.perspective = QString::fromUtf8("Débogage 調試");
    window.window.recentFiles = QStringList{"a", "", "b"};
    window.window.fullScreen = true;
    window.window.splitter = 240;
    FakeParticipant breakpoints;
    breakpoints.value = QString::fromUtf8("Ω");
    const QString path = m_dir->filePath("s.qvSession");
    QVERIFY(saveSessionFile(&window, {{"Breakpoints", &breakpoints}}, path));
    QCOMPARE(breakpoints.savedDirectory, m_dir->path());

    const QByteArray text = readBytes(path);
    // Pins the head of the file: declaration, document type, one blank of indentation, and the
    // participants' elements ahead of the editors. The damage test needs that order, since it cuts
    // the file near its end and still expects the participant's value.
    QVERIFY2(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE Pelvane_Session_File>\n<session>\n <Breakpoints"),
             text.constData());
    QVERIFY2(text.contains("path=\"src/main.c\""), text.constData());
    QVERIFY2(text.contains(("path=\"" + outside + "\"").toUtf8()), text.constData());
    QVERIFY2(text.contains(QString::fromUtf8("Ünï/漢字 файл.c").toUtf8()), text.constData());
    // An independent parser judges the file too, so xmllint must be installed; waitForFinished()
    // also returns false when the program could not be started.
    QProcess lint;
    lint.start("xmllint", {"--noout", path});
    QVERIFY(lint.waitForFinished(childDeadlineMs));
    QCOMPARE(lint.exitCode(), 0);

    FakeWindow restored;
    restored.addGroup("left");
    restored.addGroup("right");
    FakeParticipant reread;
    // The stale text shows that loading replaces the value, and the count below that clear() is
    // called exactly once on the way.
    reread.value = "stale";
    QVERIFY(loadSessionFile(&restored, {{"Breakpoints", &reread}}, path));
    QCOMPARE(reread.clears, 1);
    QCOMPARE(reread.value, QString::fromUtf8("Ω"));
    QCOMPARE(restored.resets, 1);
    QCOMPARE(restored.window.perspective, QString::fromUtf8("Débogage 調試"));
    QCOMPARE(restored.window.recentFiles, QStringList({"a", "", "b"}));
    QCOMPARE(restored.window.fullScreen, true);
    QCOMPARE(restored.window.splitter, 240);
    QCOMPARE(restored.opened,
             QStringList({m_dir->path() + "/src/main.c text left 12:4 UTF-8 /from/main.c",
                          m_dir->path()
                                  + QString::fromUtf8("/Ünï/漢字 файл.c text left 0:0 "
                                                      "UTF-8 /from/漢字 файл.c"),
                          outside + " text right 0:0 UTF-8 /from/lib.c",
                          m_dir->path() + "/data.bin binary right 0:0 Latin1 "}));
    QCOMPARE(restored.focused, m_dir->path() + "/src/main.c");
}

// The rows are built before init() has made the folder for the run, so "@" holds its place in the
// expected paths and the test puts the real folder in.
void tst_SessionFile::handWrittenSessions_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("participantGotNull");
    QTest::addColumn<QString>("perspective");

    // Traced through: a.c opens without a group because "nowhere" is unknown; gone.c, the empty
    // path and the Other element open nothing. b.c has no useTextEdit but still counts as text,
    // and its empty codecName replaces the default, leaving two blanks. Both a.c and b.c are
    // selected, and the later one gets the focus.
    QTest::newRow("macro path, missing file, no file, later selection wins")
            << QByteArray("<session><Files>"
                          "<SessionOpenFile path='$(SessTestDir)/a.c' useTextEdit='1' "
                          "selected='1' windowGroup='nowhere'/>"
                          "<SessionOpenFile path='gone.c' useTextEdit='1' selected='1'/>"
                          "<SessionOpenFile path='' useTextEdit='1'/>"
                          "<Other path='b.c'/>"
                          "<SessionOpenFile path='b.c' selected='1' codecName=''/>"
                          "</Files><AmbrelWindow perspective='P' unknown='x'/></session>")
            << true << QStringList({"@/a.c text - 0:0 Latin1 ", "@/b.c text - 0:0  "}) << "@/b.c"
            << true << "P";
    QTest::newRow("no Files element")
            << QByteArray("<session><AmbrelWindow perspective='Q'/></session>") << true
            << QStringList() << "" << true << "Q";
    // A well-formed document with another root is no failure: the load reports success, opens
    // nothing and leaves the window's properties alone, so the perspective stays "kept".
    QTest::newRow("no session element")
            << QByteArray("<other/>") << true << QStringList() << "" << true << "kept";
    // What a damaged file holds up to the damage is read; the file itself is kept aside.
    QTest::newRow("not well-formed")
            << QByteArray("<session><Files>") << true << QStringList() << "" << true << "kept";
    // The byte E9 followed by "t" is not valid UTF-8, and with no declared encoding the text is
    // taken as Latin-1, giving "été.c". The record names no codec, so the default Latin1 shows up
    // too.
    QTest::newRow("Latin-1 without declaration")
            << QByteArray("<session><Files><SessionOpenFile path='\xe9t\xe9.c'/></Files>"
                          "</session>")
            << true << QStringList(QString::fromUtf8("@/été.c text - 0:0 Latin1 ")) << "" << true
            << "kept";
}

void tst_SessionFile::handWrittenSessions()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, result);
    QFETCH(QStringList, opened);
    QFETCH(QString, focused);
    QFETCH(bool, participantGotNull);
    QFETCH(QString, perspective);
    // These files must exist, since a record whose file is missing is skipped; gone.c is
    // deliberately absent here.
    writeFile(m_dir->filePath("a.c"), "a");
    writeFile(m_dir->filePath("b.c"), "b");
    writeFile(m_dir->filePath(QString::fromUtf8("été.c")), "e");
    const QString path = writeFile(m_dir->filePath("s.qvSession"), content);
    MacroExpander::instance()->setGlobalMacro("SessTestDir", m_dir->path());
    FakeWindow window;
    window.window.perspective = "kept";
    FakeParticipant participant;
    participant.value = "stale";
    const bool loaded = loadSessionFile(&window, {{"Breakpoints", &participant}}, path);
    // Cleared before the first check: a failing QCOMPARE leaves the function at once, and the
    // macro would stay set in the shared expander for the tests that follow.
    MacroExpander::instance()->setGlobalMacro("SessTestDir", QString());
    QCOMPARE(loaded, result);
    QCOMPARE(participant.clears, 1);
    QVERIFY(participant.value.isEmpty());
    QCOMPARE(participant.loadedNull, participantGotNull);
    opened.replaceInStrings("@", m_dir->path());
    QCOMPARE(window.opened, opened);
    QCOMPARE(window.focused, focused.replace("@", m_dir->path()));
    QCOMPARE(window.window.perspective, perspective);
}

void tst_SessionFile::aDamagedSessionIsKeptAsideAndReadAsFarAsItGoes_data()
{
    QTest::addColumn<bool>("earlierCopy");
    QTest::newRow("first damage") << false;
    // The copy of an earlier damage gives way to the latest one.
    QTest::newRow("an earlier damaged copy there") << true;
}

void tst_SessionFile::aDamagedSessionIsKeptAsideAndReadAsFarAsItGoes()
{
    QFETCH(bool, earlierCopy);
    const QString first = writeFile(m_dir->filePath("first.c"), "1");
    const QString second = writeFile(m_dir->filePath("second.c"), "2");
    const QString third = writeFile(m_dir->filePath("third.c"), "3");
    FakeWindow window;
    QObject *group = window.addGroup("left");
    window.addEditor(group, first);
    window.addEditor(group, second);
    window.addEditor(group, third);
    FakeParticipant breakpoints;
    breakpoints.value = "kept";
    const QString path = m_dir->filePath("s.qvSession");
    QVERIFY(saveSessionFile(&window, {{"Breakpoints", &breakpoints}}, path));
    // Cut inside the third editor's record, as a full disk or a crash leaves it.
    const QByteArray whole = readBytes(path);
    // The inner search finds the second editor's path, the outer one the next record after it,
    // which is the third editor's.
    const int thirdRecord = whole.indexOf("<SessionOpenFile", whole.indexOf("second.c"));
    QVERIFY(thirdRecord > 0);
    // "<SessionOpenFile" has 16 characters, so 20 keeps the tag and four characters more: the cut
    // falls among the attributes, and the record can't be read as complete.
    const QByteArray cut = whole.left(thirdRecord + 20);
    writeFile(path, cut);
    // The older copy differs from the cut text, so the comparison below also proves that it was
    // replaced.
    if (earlierCopy)
        writeFile(path + ".damaged", "<session><Files><SessionOpenFile path='earlier");

    FakeWindow restored;
    restored.addGroup("left");
    FakeParticipant reread;
    QString notice;
    // Damage is not a failed load: the result is true, and the notice tells the user where the
    // damaged file went.
    QVERIFY(loadSessionFile(&restored, {{"Breakpoints", &reread}}, path, &notice));
    QVERIFY2(notice.contains(path + ".damaged"), qPrintable(notice));
    QCOMPARE(readBytes(path + ".damaged"), cut);
    // The damaged file was moved, not copied, so the session's own name is free for the next save.
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(reread.value, QString("kept"));
    QCOMPARE(restored.opened,
             QStringList({first + " text left 0:0 UTF-8 /from/first.c",
                          second + " text left 0:0 UTF-8 /from/second.c"}));

    // The next save writes a whole session and leaves the damaged one as it is.
    QVERIFY(saveSessionFile(&restored, {{"Breakpoints", &reread}}, path));
    QCOMPARE(readBytes(path + ".damaged"), cut);
    // The notice still holds the text of the first load; a load without damage has to empty it.
    QVERIFY(loadSessionFile(&restored, {{"Breakpoints", &reread}}, path, &notice));
    QVERIFY2(notice.isEmpty(), qPrintable(notice));
}

void tst_SessionFile::textToVariant_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("true") << "true" << int(QMetaType::Bool) << QVariant(true);
    QTest::newRow("True is not true") << "True" << int(QMetaType::Bool) << QVariant(false);
    // Each line break separates two items, so the one at the end adds a last empty item:
    // "a\n\nb\n" gives four. An empty text is the exception and gives no item at all, as the next
    // row shows.
    QTest::newRow("list keeps empty items")
            << "a\n\nb\n"
            << int(QMetaType::QStringList) << QVariant(QStringList{"a", "", "b", ""});
    QTest::newRow("empty list") << "" << int(QMetaType::QStringList) << QVariant(QStringList());
    QTest::newRow("int") << "42" << int(QMetaType::Int) << QVariant(42);
    QTest::newRow("double") << "2.5" << int(QMetaType::Double) << QVariant(2.5);
    QTest::newRow("string") << "x" << int(QMetaType::QString) << QVariant(QString("x"));
}

void tst_SessionFile::textToVariant()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QVariant, value);
    // The leading :: is needed because the test slot has the same name and would hide the function
    // under test.
    const QVariant converted = ::textToVariant(text, type);
    // Equality of QVariant can hold between different numeric types, such as 42 and 42.0, so the
    // type is compared on its own first.
    QCOMPARE(converted.userType(), value.userType());
    QCOMPARE(converted, value);
}

// Storing starts at the named class in the inheritance chain. From SessionOpenFile on, the
// inherited objectName is left out; with a name that is not in the chain, the inherited properties
// are written as well.
void tst_SessionFile::propertiesFromAClassOn()
{
    QDomDocument document;
    QDomElement root = document.createElement("root");
    document.appendChild(root);
    SessionOpenFile record;
    record.setObjectName("not stored");
    record.setPath("p");
    const QDomElement own = storeObjectProperties(document, root, &record, "SessionOpenFile");
    QCOMPARE(own.tagName(), QString("SessionOpenFile"));
    QVERIFY(!own.hasAttribute("objectName"));
    QCOMPARE(own.attribute("codecName"), QString("Latin1"));
    // Counts the stored properties, defaults included. Adding a property to SessionOpenFile
    // changes this number and the saved files with it.
    QCOMPARE(own.attributes().count(), 11);
    const QDomElement all = storeObjectProperties(document, root, &record, "NoSuchClass");
    QCOMPARE(all.attribute("objectName"), QString("not stored"));

    SessionOpenFile other;
    QDomElement wrong = document.createElement("AmbrelWindow");
    wrong.setAttribute("path", "q");
    // The tag must match the object's class: an element of another class is refused and the object
    // stays untouched.
    QVERIFY(!restoreObjectProperties(wrong, &other));
    QCOMPARE(other.path(), QString());
    QDomElement empty = document.createElement("SessionOpenFile");
    // An attribute that is present but empty still counts, and overwrites the default "Latin1"
    // with an empty text; a missing one leaves the default.
    empty.setAttribute("codecName", "");
    QVERIFY(restoreObjectProperties(empty, &other));
    QCOMPARE(other.codecName(), QString(""));
}

void tst_SessionFile::failedSaveKeepsTheOldFile()
{
    if (geteuid() != 0)
        QSKIP("needs to write as another user");
    const QString folder = m_dir->filePath("ro");
    const QString path = writeFile(folder + "/s.qvSession", "old session");
    // A temporary folder is open to its owner alone, so others get read and search rights here;
    // otherwise the save would fail on the way to the folder and not at the folder itself.
    QFile::setPermissions(m_dir->path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                  | QFile::ExeOther);
    QFile::setPermissions(folder,
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    FakeWindow window;
    // Changes the user id for file access alone, so the process stays root and can change back. It
    // must be reset before the first check, which may leave the function.
    setfsuid(65534);
    const bool saved = saveSessionFile(&window, {}, path);
    setfsuid(0);
    QVERIFY(!saved);
    QCOMPARE(readBytes(path), QByteArray("old session"));
}

// A core application is enough, as the window is a fake. The macro needs just the class
// declaration, so test bodies may follow it.
QTEST_GUILESS_MAIN(tst_SessionFile)
// A project folder from elsewhere may hold anything under the session's name: the save
// replaces it with a file of its own (a folder stays, and the save fails), never writing
// through a link or opening a FIFO.
void tst_SessionFile::aSessionIsSavedToAFileOfItsOwn_data()
{
    QTest::addColumn<QString>("kind");
    for (const auto &kind : HostileFiles::kinds())
        QTest::newRow(qPrintable(kind.first)) << kind.second;
}

void tst_SessionFile::aSessionIsSavedToAFileOfItsOwn()
{
    QFETCH(QString, kind);
    const QString path = m_dir->filePath("s.qvSession");
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("own.txt");
    QString why;
    // False means that this kind of file can't be made here, with the cause in why; the row is
    // then skipped and does not count as failed.
    if (!HostileFiles::make(kind, path, outside, &why))
        QSKIP(qPrintable(why));
    FakeWindow window;
    window.addGroup("left");
    FakeParticipant breakpoints;
    {
        // The watch covers the save alone. A save that opened a FIFO could block for good, so
        // having returned in time is part of what is checked.
        const HangWatch watch(path);
        QCOMPARE(saveSessionFile(&window, {{"Breakpoints", &breakpoints}}, path), kind != "folder");
        QVERIFY(!watch.fired());
    }
    QCOMPARE(HostileFiles::kindAt(path), QString(kind == "folder" ? "folder" : "file"));
    if (kind != "folder")
        QVERIFY(readBytes(path).contains("<session>"));
    if (kind == "link")
        QCOMPARE(readBytes(outside), HostileFiles::outsideBytes());
}

void tst_SessionFile::hostileFilesAreRefusedWithAReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nested beyond what the DOM can take")
            << "deep"
            << "line 3, column 3002: elements nested deeper than 1000 levels";
    QTest::newRow("FIFO") << "fifo"
                          << "is not a regular file";
    // The limit is 32 x 1024 x 1024 bytes, and the file made for this row is one byte longer.
    QTest::newRow("larger than any session")
            << "large"
            << "holds 33554433 bytes, which exceeds the limit of 33554432 bytes";
}

void tst_SessionFile::hostileFilesAreRefusedWithAReason()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath("s.qvSession");
    if (kind == "deep") {
        // Without the limit Qt's DOM recurses through these until the stack ends.
        writeFile(path,
                  "<!DOCTYPE Pelvane_Session_File>\n<session>\n<Files>"
                          + QByteArray("<x>").repeated(50000) + QByteArray("</x>").repeated(50000)
                          + "</Files></session>\n");
    } else if (kind == "fifo") {
        // Opening it for reading would wait for a writer that never comes.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(maximumSessionFileSize + 1)); // sparse: no disk is used
    }
    FakeWindow window;
    FakeParticipant participant;
    QString error;
    // Unlike a damaged session, a refused one fails the load. The participant is still cleared
    // once, and no editor is opened.
    QVERIFY(!loadSessionFile(&window, {{"Breakpoints", &participant}}, path, &error));
    QVERIFY2(error.startsWith(path) && error.endsWith(reason), qPrintable(error));
    QCOMPARE(participant.clears, 1);
    QVERIFY(window.opened.isEmpty());
}

#include "tst_sessionfile.moc"

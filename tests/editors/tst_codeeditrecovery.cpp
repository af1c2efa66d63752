// The code editor's auto-recovery: the copy follows the modified state into an owner-only
// store and goes when the changes are undone; after an editor process is killed with SIGKILL
// its copy is offered, recovering it restores the unsaved text as one undoable change, and
// discarding it deletes it; a copy another editor or process holds is neither offered nor
// touched; old copies expire after the option's days.

#include "editcore/codeeditmodel.h"
#include "editorfiletesting.h"
#include "editors/codeedit.h"
#include "foundation/path.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/userdirectories.h"
#include "recoverychild/recoverychildpath.h"
#include "startup/environmentstartup.h"
#include "testfiles.h"
#include "testregistry.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <utime.h>

// Calls the editor's autoRecoveryTimeout() directly and then looks at the files it leaves on disk,
// so no test waits for a timer. initTestCase() first moves the user directory into a temporary
// one, and the store below it is shared by the whole run, while init() gives every test a new
// directory for its documents. changedEditor() supplies a modified editor with its copy written;
// several tests let that editor go and load the same path again, with AnsweringBoxes giving the
// user's answer. Only the SIGKILL case needs a child process, which works on the same user
// directory.
class tst_CodeEditRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void theCopyFollowsTheModifiedState();
    void documentsNeverSavedHaveCopiesOfTheirOwn();
    void aKilledEditorsChangesAreRecovered();
    void discardingDeletesTheCopy();
    void aCopyInUseIsNeitherOfferedNorTouched();
    void oldCopiesExpire_data();
    void oldCopiesExpire();

private:
    QString file(const QString &name) const { return m_dir->filePath(name); }
    QString userDirectory() const { return m_user.filePath(QStringLiteral("user")); }
    // An editor of a file on disk with unsaved text typed at its start and its copy written.
    std::unique_ptr<CodeEdit> changedEditor(const QString &path, const QString &typed);

    // Holds the store for the whole run, so a copy that one test leaves behind is still there for
    // the next.
    QTemporaryDir m_user;
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// The mask drops the file type but keeps the set-ID and sticky bits, so mode 0100600 gives 0600. A
// failed stat() gives -1, which equals no mode.
int permissionBits(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777)
                                                                     : -1;
}

// A failing QCOMPARE in here returns only from this helper: the failure is recorded, but the
// calling test runs on.
void makeOlder(const QString &path, int days)
{
    const qint64 when = QDateTime::currentDateTime().addDays(-days).toSecsSinceEpoch();
    const utimbuf times{time_t(when), time_t(when)};
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

// The variable has to be set before start() for the store to land in the temporary directory. The
// last check proves that it did; otherwise the tests, the expiry one above all, would work on the
// real recovery store of whoever runs them.
void tst_CodeEditRecovery::initTestCase()
{
    QVERIFY(m_user.isValid());
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(userDirectory()));
    forgetRootUserDirectory();
    QVERIFY(EnvironmentStartup::start());
    QCOMPARE(CodeEdit::autoRecoveryDirectory(),
             userDirectory() + QLatin1String("/KORVEL Quillbay/v3/backups"));
}

void tst_CodeEditRecovery::init()
{
    // The new directory is made before the assignment destroys the old one, so two tests in a row
    // never share a path, and with it a copy's name.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    environmentSettings->option(EnvironmentOption::EditorAutoRecoveryInterval)->setValue(1);
}

void tst_CodeEditRecovery::cleanupTestCase()
{
    EnvironmentStartup::stop();
}

// Gives null when the file can't be loaded. Dropping the returned pointer destroys the editor
// without a save, which leaves the copy on disk with no editor holding it.
std::unique_ptr<CodeEdit> tst_CodeEditRecovery::changedEditor(const QString &path,
                                                              const QString &typed)
{
    auto editor = std::make_unique<CodeEdit>();
    if (!editor->loadFile(Path(path)))
        return nullptr;
    editor->model().insertText({0, 0}, typed);
    editor->autoRecoveryTimeout();
    return editor;
}

void tst_CodeEditRecovery::theCopyFollowsTheModifiedState()
{
    const QString path = file(QStringLiteral("a.c"));
    QVERIFY(writeBytes(path, "int a;\n"));
    // The static overload derives the name from the path alone, so it can be asked before a copy
    // exists. The member function returns a name only while its editor has a copy.
    const QString copy = CodeEdit::autoRecoveryFileName(Path(path));
    // The euro sign is missing from Latin-1 and takes three bytes in UTF-8, E2 82 AC, so the byte
    // comparison below would show a copy written in a narrower encoding.
    const auto editor = changedEditor(path, QString::fromUtf8("// €\n"));
    QVERIFY(editor);
    QCOMPARE(editor->autoRecoveryFileName(), copy);
    // UTF-8 with its mark, whatever the file's encoding, so that nothing typed is lost.
    QCOMPARE(readBytes(copy), QByteArray("\xEF\xBB\xBF// \xE2\x82\xAC\nint a;\n"));
    QCOMPARE(permissionBits(copy), 0600);
    QCOMPARE(permissionBits(QFileInfo(copy).path()), 0700);
    QCOMPARE(permissionBits(CodeEdit::autoRecoveryDirectory()), 0700);
    // The file itself is not touched.
    QCOMPARE(readBytes(path), QByteArray("int a;\n"));

    editor->model().insertText({0, 0}, QStringLiteral("x"));
    editor->autoRecoveryTimeout();
    // The second timeout replaces the whole copy: the mark stands once, with the new x right after
    // it.
    QCOMPARE(readBytes(copy), QByteArray("\xEF\xBB\xBFx// \xE2\x82\xAC\nint a;\n"));

    // Undoing every change makes the document unmodified: the copy and its folder go, the
    // store stays.
    editor->undoAll();
    QVERIFY(!editor->isModified());
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!QFileInfo::exists(QFileInfo(copy).path()));
    QVERIFY(QFileInfo(CodeEdit::autoRecoveryDirectory()).isDir());
    QVERIFY(editor->autoRecoveryFileName().isEmpty());

    // Saving does the same.
    editor->model().insertText({0, 0}, QStringLiteral("y"));
    // The folder went with the first copy, so this write has to make it again, under the same
    // name.
    editor->autoRecoveryTimeout();
    QVERIFY(QFileInfo::exists(copy));
    QVERIFY(editor->save());
    QVERIFY(!QFileInfo::exists(copy));
}

// With no path to derive a name from, two editors open at once must still get different names, or
// one would overwrite the other's text.
void tst_CodeEditRecovery::documentsNeverSavedHaveCopiesOfTheirOwn()
{
    CodeEdit first;
    CodeEdit second;
    for (CodeEdit *editor : {&first, &second}) {
        editor->model().insertText({0, 0}, QStringLiteral("unsaved text"));
        editor->autoRecoveryTimeout();
    }
    QVERIFY(!first.autoRecoveryFileName().isEmpty());
    QVERIFY(!second.autoRecoveryFileName().isEmpty());
    QVERIFY(first.autoRecoveryFileName() != second.autoRecoveryFileName());
    QCOMPARE(QFileInfo(first.autoRecoveryFileName()).path(),
             CodeEdit::autoRecoveryDirectory() + QLatin1String("/unsaved"));
}

void tst_CodeEditRecovery::aKilledEditorsChangesAreRecovered()
{
    const QString path = file(QStringLiteral("killed.c"));
    // The file uses CRLF while the child types a bare LF, so the last comparison shows which line
    // ending the recovered text is saved with.
    QVERIFY(writeBytes(path, "int main()\r\n{\r\n}\r\n"));
    QProcess child;
    child.start(QStringLiteral(RECOVERY_CHILD),
                {userDirectory(), path, QStringLiteral("/* unsaved */\n")});
    QVERIFY(child.waitForStarted(childDeadlineMs));
    QElapsedTimer timer;
    timer.start();
    // Waits in slices of a second until a whole line is there. If the child dies or the deadline
    // passes, the loop ends and the comparison with "ready" fails instead of hanging.
    while (!child.canReadLine() && child.state() == QProcess::Running
           && timer.elapsed() < childDeadlineMs)
        child.waitForReadyRead(1000);
    QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
    child.kill(); // SIGKILL: nothing runs on the way out
    QVERIFY(child.waitForFinished(childDeadlineMs));
    // A child that had ended by itself could have tidied up its copy; only a crash exit proves the
    // case meant here.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    CodeEdit editor;
    {
        AnsweringBoxes boxes({QStringLiteral("&Recover")});
        QVERIFY(editor.loadFile(Path(path)));
        QCOMPARE(boxes.headings, QStringList{"Recover File"});
        QVERIFY(boxes.messages.first().contains(path));
    }
    QCOMPARE(editor.lines().lines(), (QStringList{"/* unsaved */", "int main()", "{", "}", ""}));
    QVERIFY(editor.isModified());
    QCOMPARE(editor.lineEnding(), 0);
    // The copy is this editor's now, open and locked.
    QCOMPARE(editor.autoRecoveryFileName(), CodeEdit::autoRecoveryFileName(Path(path)));

    // A single undo must take back the whole recovery and reach the unmodified state, which also
    // removes the copy.
    editor.undo();
    QCOMPARE(editor.lines().lines(), (QStringList{"int main()", "{", "}", ""}));
    QVERIFY(!editor.isModified());
    QVERIFY(!QFileInfo::exists(CodeEdit::autoRecoveryFileName(Path(path))));
    editor.redo();
    QVERIFY(editor.save());
    // The recovered line now ends in CRLF like the rest: it was saved with the file's line ending,
    // not the LF it was typed with.
    QCOMPARE(readBytes(path), QByteArray("/* unsaved */\r\nint main()\r\n{\r\n}\r\n"));
}

void tst_CodeEditRecovery::discardingDeletesTheCopy()
{
    const QString path = file(QStringLiteral("discard.c"));
    QVERIFY(writeBytes(path, "on disk\n"));
    const QString copy = CodeEdit::autoRecoveryFileName(Path(path));
    // An editor that goes without saving leaves its copy, as a crash would.
    changedEditor(path, QStringLiteral("lost? "));
    QVERIFY(QFileInfo::exists(copy));

    {
        // Closing the question without an answer keeps the copy for another time.
        AnsweringBoxes boxes;
        CodeEdit editor;
        QVERIFY(editor.loadFile(Path(path)));
        QCOMPARE(boxes.headings, QStringList{"Recover File"});
        QVERIFY(QFileInfo::exists(copy));
        QCOMPARE(editor.text(), QStringLiteral("on disk\n"));
    }
    AnsweringBoxes boxes({QStringLiteral("&Discard")});
    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(path)));
    QCOMPARE(boxes.headings, QStringList{"Recover File"});
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!QFileInfo::exists(QFileInfo(copy).path()));
    QCOMPARE(editor.text(), QStringLiteral("on disk\n"));
    QVERIFY(!editor.isModified());
}

void tst_CodeEditRecovery::aCopyInUseIsNeitherOfferedNorTouched()
{
    const QString path = file(QStringLiteral("shared.c"));
    QVERIFY(writeBytes(path, "text\n"));
    const QString copy = CodeEdit::autoRecoveryFileName(Path(path));

    // Another editor of this process holds it.
    auto owner = changedEditor(path, QStringLiteral("owner's "));
    // Taken while the owner holds the copy; both later comparisons use these bytes to show that
    // nobody wrote to it.
    const QByteArray held = readBytes(copy);
    {
        AnsweringBoxes boxes;
        CodeEdit second;
        QVERIFY(second.loadFile(Path(path)));
        QVERIFY(boxes.headings.isEmpty());
        second.model().insertText({0, 0}, QStringLiteral("second's "));
        second.autoRecoveryTimeout();
        // An editor that can't have the copy gets no other one: its name stays empty even after a
        // timeout with changes.
        QVERIFY(second.autoRecoveryFileName().isEmpty());
        // For the holder, undoing everything deletes the copy. Here it must leave the owner's copy
        // alone.
        second.undoAll();
    }
    QCOMPARE(readBytes(copy), held);

    // Another process holds it (the editor went without saving, its copy stays).
    owner.reset();
    QVERIFY(QFileInfo::exists(copy));
    FileLockHolder holder(copy);
    // Without this wait the third editor could load before the lock is taken and be offered the
    // copy.
    QVERIFY(holder.waitUntilLocked());
    // Discard stands ready so that a question raised by mistake would delete the copy and fail
    // both checks below.
    AnsweringBoxes boxes({QStringLiteral("&Discard")});
    CodeEdit third;
    QVERIFY(third.loadFile(Path(path)));
    QVERIFY(boxes.headings.isEmpty());
    QCOMPARE(readBytes(copy), held);
}

// The limit is exclusive: with 3 days, a copy aged 3 stays and one aged 4 goes. An expiry of 0
// switches the removal off, even at 400 days.
void tst_CodeEditRecovery::oldCopiesExpire_data()
{
    QTest::addColumn<int>("expiry");
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("kept");

    QTest::newRow("as old as the expiry: kept") << 3 << 3 << true;
    QTest::newRow("a day older: deleted") << 3 << 4 << false;
    QTest::newRow("expiry 0: kept for good") << 0 << 400 << true;
}

void tst_CodeEditRecovery::oldCopiesExpire()
{
    QFETCH(int, expiry);
    QFETCH(int, age);
    QFETCH(bool, kept);
    environmentSettings->option(EnvironmentOption::EditorAutoRecoveryExpiry)->setValue(expiry);
    const QString path = file(QStringLiteral("expiring.c"));
    QVERIFY(writeBytes(path, "x\n"));
    const QString copy = CodeEdit::autoRecoveryFileName(Path(path));
    // The returned editor dies at the end of this statement, so nobody holds the copy when it is
    // aged and checked.
    changedEditor(path, QStringLiteral("y"));
    // Has to follow the write, which would set the file's time back to now.
    makeOlder(copy, age);

    // The result is the option's number of days, not a count of deleted files: the second row
    // deletes one copy and still expects 3.
    QCOMPARE(CodeEdit::removeExpiredAutoRecoveryFiles(), expiry);
    QCOMPARE(QFileInfo::exists(copy), kept);
    QVERIFY(QFileInfo(CodeEdit::autoRecoveryDirectory()).isDir());
    QFile::remove(copy);
}

QTEST_MAIN(tst_CodeEditRecovery)
#include "tst_codeeditrecovery.moc"

// A file another program changes under its editor: the editor keeps the file's time, size and
// identity from its read or write; a save over a changed file asks (reload, overwrite, cancel)
// and a deleted one asks before it is written again; the focus check reloads an unmodified
// editor by itself when the option says so, otherwise asks, and asks once per change.

#include "editcore/codeeditmodel.h"
#include "editorfiletesting.h"
#include "editors/codeedit.h"
#include "foundation/path.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"
#include "testfiles.h"
#include "testregistry.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

class tst_CodeEditDiskChanges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void savingOverAFileChangedOnDisk_data();
    void savingOverAFileChangedOnDisk();
    void theEditorsOwnPermissionChangeIsNoOutsideChange();
    void theFocusCheck_data();
    void theFocusCheck();

private:
    QString file(const QString &name) const { return m_dir->filePath(name); }

    QTemporaryDir m_user;
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

const QByteArray onDisk = "int one;\n";

// The modification time of the file, to the nanosecond.
struct timespec modificationTime(const QString &path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mtim;
}

bool setModificationTime(const QString &path, const struct timespec &time)
{
    const struct timespec times[2] = {time, time};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Changes the file as another program would: "size" writes more bytes, "size, same time" more
// bytes in place under the time it had, "time" the same number of other bytes under another time,
// "replaced" a new file of the same size and time renamed over it (only its identity differs),
// "restored" the same number of other bytes written in the file with its time set back as
// `touch -r` does, "deleted" removes it, "unchanged" leaves it.
bool changeOnDisk(const QString &path, const QString &how, const QByteArray &other)
{
    if (how == QLatin1String("unchanged"))
        return true;
    if (how == QLatin1String("deleted"))
        return QFile::remove(path);
    const struct timespec before = modificationTime(path);
    if (how == QLatin1String("size"))
        return writeBytes(path, other);
    if (how == QLatin1String("size, same time"))
        return writeBytes(path, other) && setModificationTime(path, before);
    if (how == QLatin1String("time")) {
        struct timespec later = before;
        later.tv_nsec = (later.tv_nsec + 1) % 1000000000;
        return writeBytes(path, other) && setModificationTime(path, later);
    }
    if (how == QLatin1String("restored")) {
        // Written in place and its time set back: only the status-change time tells.
        return writeBytes(path, other) && setModificationTime(path, before);
    }
    // Same size, same time, new inode.
    const QString replacement = path + QLatin1String(".new");
    return writeBytes(replacement, other) && setModificationTime(replacement, before)
           && ::rename(QFile::encodeName(replacement).constData(),
                       QFile::encodeName(path).constData())
                      == 0;
}

} // namespace

void tst_CodeEditDiskChanges::initTestCase()
{
    QVERIFY(m_user.isValid());
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_user.filePath(QStringLiteral("user"))));
    forgetRootUserDirectory();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QVERIFY(EnvironmentStartup::start());
}

void tst_CodeEditDiskChanges::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    CodeEdit::setBackupGenerations(0);
    environmentSettings->option(EnvironmentOption::EditorDetectEncoding)->setValue("Yes");
    environmentSettings->option(EnvironmentOption::EditorDefaultLineEnding)->setValue("LF");
    environmentSettings->option(EnvironmentOption::EditorReloadChangedFiles)->setValue("Yes");
}

void tst_CodeEditDiskChanges::cleanupTestCase()
{
    CodeEdit::setBackupGenerations(1);
    EnvironmentStartup::stop();
}

void tst_CodeEditDiskChanges::savingOverAFileChangedOnDisk_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("saved");
    // What the file and the editor hold afterwards: "editor", "other" (the outside text) or
    // "" (no file).
    QTest::addColumn<QString>("fileHolds");
    QTest::addColumn<QString>("editorHolds");

    const QString changed = QStringLiteral("File changed on disk");
    const QString deleted = QStringLiteral("File deleted");
    QTest::newRow("unchanged: no question") << "unchanged"
                                            << ""
                                            << "" << true << "editor"
                                            << "editor";
    QTest::newRow("other size, Cancel") << "size"
                                        << "Cancel" << changed << false << "other"
                                        << "editor";
    QTest::newRow("other size, Overwrite") << "size"
                                           << "&Overwrite" << changed << true << "editor"
                                           << "editor";
    QTest::newRow("other size, Reload") << "size"
                                        << "Re&load" << changed << false << "other"
                                        << "other";
    QTest::newRow("other size, same time") << "size, same time"
                                           << "Cancel" << changed << false << "other"
                                           << "editor";
    QTest::newRow("same size, other time") << "time"
                                           << "Cancel" << changed << false << "other"
                                           << "editor";
    QTest::newRow("same size and time, new inode") << "replaced"
                                                   << "Cancel" << changed << false << "other"
                                                   << "editor";
    QTest::newRow("same size and time, same file") << "restored"
                                                   << "Cancel" << changed << false << "other"
                                                   << "editor";
    QTest::newRow("deleted, Save") << "deleted"
                                   << "&Save" << deleted << true << "editor"
                                   << "editor";
    QTest::newRow("deleted, Cancel") << "deleted"
                                     << "Cancel" << deleted << false << ""
                                     << "editor";
}

void tst_CodeEditDiskChanges::savingOverAFileChangedOnDisk()
{
    QFETCH(QString, change);
    QFETCH(QString, answer);
    QFETCH(QString, heading);
    QFETCH(bool, saved);
    QFETCH(QString, fileHolds);
    QFETCH(QString, editorHolds);
    const QString path = file(QStringLiteral("f.c"));
    QVERIFY(writeBytes(path, onDisk));
    // The outside text has the size of the file (for the same-size rows) or another.
    const QByteArray other
            = change.startsWith(QLatin1String("size")) ? "int other;\nint more;\n" : "int two;\n";
    QCOMPARE(other.size() == onDisk.size(), !change.startsWith(QLatin1String("size")));

    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(path)));
    editor.model().insertText({0, 0}, QStringLiteral("// typed\n"));
    const QString typed = editor.text();
    QVERIFY(changeOnDisk(path, change, other));

    AnsweringBoxes boxes({answer});
    QCOMPARE(editor.save(), saved);
    QCOMPARE(boxes.headings, heading.isEmpty() ? QStringList() : QStringList(heading));
    if (!heading.isEmpty())
        QVERIFY2(boxes.messages.value(0).contains(path), qPrintable(boxes.messages.value(0)));
    if (fileHolds.isEmpty())
        QVERIFY(!QFileInfo::exists(path));
    else
        QCOMPARE(readBytes(path), fileHolds == "editor" ? typed.toUtf8() : other);
    QCOMPARE(editor.text(), editorHolds == "editor" ? typed : QString::fromUtf8(other));
    QCOMPARE(editor.isModified(), !saved && editorHolds == "editor");
    // Once saved, the editor knows the file it wrote: the next save does not ask.
    if (saved) {
        AnsweringBoxes again;
        editor.model().insertText({0, 0}, QStringLiteral("x"));
        QVERIFY(editor.save());
        QVERIFY(again.headings.isEmpty());
    }
}

void tst_CodeEditDiskChanges::theEditorsOwnPermissionChangeIsNoOutsideChange()
{
    // Read Only, twice, moves the file's status-change time; the save asks nothing.
    const QString path = file(QStringLiteral("f.c"));
    QVERIFY(writeBytes(path, onDisk));
    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(path)));
    editor.toggleReadOnly();
    QVERIFY(!(QFile::permissions(path) & QFile::WriteOwner));
    editor.toggleReadOnly();
    QVERIFY(QFile::permissions(path) & QFile::WriteOwner);
    editor.model().insertText({0, 0}, QStringLiteral("// typed\n"));
    AnsweringBoxes boxes({QStringLiteral("Cancel")});
    QVERIFY(editor.save());
    QCOMPARE(boxes.headings, QStringList());
    QCOMPARE(readBytes(path), editor.text().toUtf8());
}

void tst_CodeEditDiskChanges::theFocusCheck_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("autoReload");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("fileHolds");
    QTest::addColumn<QString>("editorHolds");
    QTest::addColumn<bool>("modifiedAfter");

    const QString changed = QStringLiteral("File changed on disk");
    QTest::newRow("unchanged file: nothing") << "unchanged" << false << true << ""
                                             << ""
                                             << "disk"
                                             << "disk" << false;
    QTest::newRow("unmodified, reload on: read again without a question")
            << "size" << false << true << ""
            << ""
            << "other"
            << "other" << false;
    QTest::newRow("unmodified, reload off: asked, Cancel keeps both")
            << "size" << false << false << "Cancel" << changed << "other"
            << "disk" << false;
    QTest::newRow("unmodified, reload off: asked, Reload")
            << "time" << false << false << "Re&load" << changed << "other"
            << "other" << false;
    QTest::newRow("modified, reload on: asked, Cancel keeps both")
            << "size" << true << true << "Cancel" << changed << "other"
            << "editor" << true;
    QTest::newRow("modified: asked, Reload drops the edits")
            << "replaced" << true << true << "Re&load" << changed << "other"
            << "other" << false;
    QTest::newRow("modified: asked, Overwrite saves the edits")
            << "size" << true << true << "&Overwrite" << changed << "editor"
            << "editor" << false;
    QTest::newRow("deleted: said so, and the text counts as unsaved")
            << "deleted" << false << true << "OK"
            << "File deleted"
            << ""
            << "disk" << true;
}

void tst_CodeEditDiskChanges::theFocusCheck()
{
    QFETCH(QString, change);
    QFETCH(bool, modified);
    QFETCH(bool, autoReload);
    QFETCH(QString, answer);
    QFETCH(QString, heading);
    QFETCH(QString, fileHolds);
    QFETCH(QString, editorHolds);
    QFETCH(bool, modifiedAfter);
    environmentSettings->option(EnvironmentOption::EditorReloadChangedFiles)
            ->setValue(autoReload ? "Yes" : "No");
    const QString path = file(QStringLiteral("f.c"));
    QVERIFY(writeBytes(path, onDisk));
    const QByteArray other
            = change == QLatin1String("size") ? "int other;\nint more;\n" : "int two;\n";
    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(path)));
    if (modified)
        editor.model().insertText({0, 0}, QStringLiteral("// typed\n"));
    const QString before = editor.text();
    editor.model().setCaretPosition({1, 2});
    QVERIFY(changeOnDisk(path, change, other));

    AnsweringBoxes boxes({answer});
    editor.checkDiskChange();
    QCOMPARE(boxes.headings, heading.isEmpty() ? QStringList() : QStringList(heading));
    const QMap<QString, QByteArray> holds{
            {"disk", onDisk}, {"other", other}, {"editor", before.toUtf8()}};
    if (fileHolds.isEmpty())
        QVERIFY(!QFileInfo::exists(path));
    else
        QCOMPARE(readBytes(path), holds.value(fileHolds));
    QCOMPARE(editor.text(), QString::fromUtf8(holds.value(editorHolds)));
    QCOMPARE(editor.isModified(), modifiedAfter);
    // A reload keeps the caret where it was, within the new text.
    if (editorHolds == "other")
        QCOMPARE(editor.caret().line, 1);

    // The same state of the file is never asked about twice.
    editor.checkDiskChange();
    QCOMPARE(boxes.headings.size(), heading.isEmpty() ? 0 : 1);
}

QTEST_MAIN(tst_CodeEditDiskChanges)
#include "tst_codeeditdiskchanges.moc"

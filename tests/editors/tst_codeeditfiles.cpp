// The code editor's files: reading with the options' codec choice and the line-ending warning,
// read failures, saving with the file's own mark, codec and line endings (byte for byte, as
// cmp sees it), write protection answered with "&Overwrite" and "Save &As", a failed write
// that keeps the file and the changes, backups, the save-time conversions, the questions about
// characters the codec cannot write or did not read, a trace without the document's text,
// comparing with the disk, inserting a file and reading text lines.

#include "editcore/codeeditmodel.h"
#include "editcore/textlinesource.h"
#include "editorfiletesting.h"
#include "editors/codeedit.h"
#include "editors/editorfiledialogs.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "foundation/trace.h"
#include "output/diff/diffdialog.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"
#include "testfiles.h"
#include "testregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Each test writes bytes into a scratch folder, drives a real CodeEdit through load and save, and
// then checks the bytes on disk, the editor's state and its signals. init() runs before every test
// and every data row, renews the folder and resets the shared options, so a test sets just the
// options it varies. Message boxes are answered by an AnsweringBoxes object and file dialogs by a
// registered ScriptedFileDialogs; both have to exist before the call that would open a window.
// Tests about permissions do their editor work while an OrdinaryUser object is alive.
class tst_CodeEditFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void readingChoosesTheCodecByTheOptions_data();
    void readingChoosesTheCodecByTheOptions();
    void mixedLineEndingsWarnOnceAndCountAsAChange();
    void aFileThatCannotBeReadLeavesTheDocument();
    void aFileTooLargeToLoadIsRefusedWithItsSizeAndTheLimit_data();
    void aFileTooLargeToLoadIsRefusedWithItsSizeAndTheLimit();
    void aFileLockedByAnotherProcessIsNotRead();
    void theCodecAndLineEndingSlots();
    void savingWritesTheFileAsItWasRead_data();
    void savingWritesTheFileAsItWasRead();
    void aNewDocumentIsSavedAsWithTheConfiguredLineEnding();
    void aWriteProtectedFile_data();
    void aWriteProtectedFile();
    void aReadOnlyTargetOfSaveAsAsksForAnotherName();
    void saveCopyAsLeavesTheEditorAsItWas();
    void aFailedWriteKeepsTheFileAndTheChanges();
    void backupsKeepTheFormerVersion();
    void saveTimeConversions_data();
    void saveTimeConversions();
    void charactersTheCodecCannotWriteAskOnce();
    void bytesThatDidNotDecodeAskBeforeSaving();
    void theTraceNamesTheFileButNotItsText();
    void toggleReadOnlyFlipsOnlyTheWriteBit();
    void compareToDiskShowsBothCopies();
    void insertFile();
    void readTextLines();

private:
    // Needs init() to have run, since m_dir is null before it. The path is good for the current
    // test or data row; the next init() removes the folder.
    QString file(const QString &name) const { return m_dir->filePath(name); }
    // Changes settings shared by the whole process, so a value lasts until it is set again. init()
    // resets five options; a test that changes another one has to put it back itself.
    static void setOption(int position, const QString &value)
    {
        environmentSettings->option(position)->setValue(value);
    }

    // Lives as long as the test object, because the environment started in initTestCase() keeps
    // using it while m_dir comes and goes.
    QTemporaryDir m_user;
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// execute() gives the exit code of cmp, which is 0 for equal files. It gives a negative number if
// cmp cannot be started, so a machine without cmp fails the test instead of passing it.
bool identicalFiles(const QString &first, const QString &second)
{
    return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), first, second}) == 0;
}

// The mask 07777 drops the file type and keeps the permission bits with set-user-ID, set-group-ID
// and sticky. A failed stat gives -1, which equals no mode a test expects.
int modeBits(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777)
                                                                     : -1;
}

} // namespace

void tst_CodeEditFiles::initTestCase()
{
    QVERIFY(m_user.isValid());
    // Set before forgetRootUserDirectory() and start(), so that the environment comes up on a
    // scratch user directory and not on the account of whoever runs the tests.
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_user.filePath(QStringLiteral("user"))));
    forgetRootUserDirectory();
    // Pins the locale codec, so that rows using "Default" give the same result whatever language
    // settings the machine has.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // theTraceNamesTheFileButNotItsText() depends on this: it redirects descriptor 2 during a save
    // to catch the trace.
    traceOutputPath = "stderr";
    QVERIFY(EnvironmentStartup::start());
}

void tst_CodeEditFiles::init()
{
    // The new folder is created before the assignment destroys the old one, which deletes the
    // files of the test before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Without backups a save adds no second file. backupsKeepTheFormerVersion() turns them on for
    // itself, and this line turns them off again for the tests after it.
    CodeEdit::setBackupGenerations(0);
    setOption(EnvironmentOption::EditorDetectEncoding, QStringLiteral("Yes"));
    setOption(EnvironmentOption::EditorDefaultEncoding, QStringLiteral("Default"));
    setOption(EnvironmentOption::EditorDefaultLineEnding, QStringLiteral("LF"));
    setOption(EnvironmentOption::EditorRemoveTrailingWhitespace, QStringLiteral("No"));
    setOption(EnvironmentOption::EditorTabsOnSave, QStringLiteral("Leave"));
}

void tst_CodeEditFiles::cleanupTestCase()
{
    // The count is static and belongs to no single editor, so the 0 from init() would otherwise
    // stay in force.
    CodeEdit::setBackupGenerations(1);
    EnvironmentStartup::stop();
}

// "codec" is the name handed to load(), "detect" and "defaultEncoding" are the two options, and
// "chosen" is the name the editor must report afterwards.
void tst_CodeEditFiles::readingChoosesTheCodecByTheOptions_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("detect");
    QTest::addColumn<QString>("defaultEncoding");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("firstLine");

    const QByteArray ascii("int x;\n");
    // Detection wins over the default encoding: the option says CP 1252, yet plain ASCII is
    // reported as UTF-8.
    QTest::newRow("ASCII with detection: UTF-8") << ascii << ""
                                                 << "Yes"
                                                 << "CP 1252"
                                                 << "UTF-8" << 0 << "int x;";
    // E9 followed by a line feed is not valid UTF-8 but is é in CP 1252, so a right first line
    // proves that the option was used for decoding.
    QTest::newRow("detection off: the default encoding")
            << QByteArray("caf\xE9\n") << "Default"
            << "No"
            << "CP 1252"
            << "CP 1252" << 0 << QString::fromUtf8("café");
    // The editor goes on reporting the word "Default", not the name of the codec the locale stands
    // for.
    QTest::newRow("detection off, no default encoding: the locale") << ascii << "Default"
                                                                    << "No"
                                                                    << "Default"
                                                                    << "Default" << 0 << "int x;";
    // The length 4 is given because the bytes FF FE 78 00 end in a NUL; without it the array would
    // stop after three bytes.
    QTest::newRow("FF FE: UTF-16LE") << QByteArray("\xFF\xFEx\0", 4) << "Default"
                                     << "Yes"
                                     << "Default"
                                     << "UTF-16LE" << 2 << "x";
    // The same bytes as in the row before, but a codec named by the caller keeps its name and is
    // not narrowed to UTF-16LE.
    QTest::newRow("FF FE with UTF-16 named") << QByteArray("\xFF\xFEx\0", 4) << "UTF-16"
                                             << "Yes"
                                             << "Default"
                                             << "UTF-16" << 2 << "x";
}

void tst_CodeEditFiles::readingChoosesTheCodecByTheOptions()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, codec);
    QFETCH(QString, detect);
    QFETCH(QString, defaultEncoding);
    QFETCH(QString, chosen);
    QFETCH(int, mark);
    QFETCH(QString, firstLine);
    setOption(EnvironmentOption::EditorDetectEncoding, detect);
    setOption(EnvironmentOption::EditorDefaultEncoding, defaultEncoding);
    const QString path = file(QStringLiteral("Main.C"));
    QVERIFY(writeBytes(path, bytes));

    CodeEdit editor;
    // Gives load() something to replace. The later check of canUndo() then shows that undo cannot
    // lead back from the file to this text.
    editor.setText(QStringLiteral("old text\nto be replaced"));
    QSignalSpy finished(&editor, &CodeEdit::finished);
    QVERIFY(editor.load(Path(path), codec));
    QCOMPARE(editor.codecName(), chosen);
    QCOMPARE(editor.byteOrderMark(), mark);
    QCOMPARE(editor.lines().lineText(0), firstLine);
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.canUndo());
    // Counts bytes on disk, mark included: FF FE 78 00 gives 4 although the text is the single
    // character x.
    QCOMPARE(editor.fileSize(), bytes.size());
    QCOMPARE(editor.fileName().toString(), path);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Main.C"));
    QVERIFY(editor.isNamed());
    QVERIFY(editor.isCFamily());
    QCOMPARE(editor.modState(), Edit::Modifiable);
    // Asks for at least one signal and leaves open how many a load emits.
    QVERIFY(!finished.isEmpty());
}

void tst_CodeEditFiles::mixedLineEndingsWarnOnceAndCountAsAChange()
{
    setOption(EnvironmentOption::EditorDefaultLineEnding, QStringLiteral("CR LF"));
    const QString mixed = file(QStringLiteral("mixed.c"));
    // One CR LF, one LF and a last line without an ending: two kinds in one file are what sets off
    // the warning.
    QVERIFY(writeBytes(mixed, "a\r\nb\nc"));
    CodeEdit editor;
    {
        AnsweringBoxes boxes({QStringLiteral("OK")});
        QVERIFY(editor.loadFile(Path(mixed)));
        QCOMPARE(boxes.headings, QStringList{"Inconsistent line endings"});
        QVERIFY(boxes.captions.first().endsWith(QLatin1String(" - Code Editor")));
        QVERIFY(boxes.messages.first().contains(mixed));
    }
    QCOMPARE(editor.lines().lines(), (QStringList{"a", "b", "c"}));
    // Nothing was typed, but the document keeps one kind of ending for all lines, so saving would
    // alter the file. That is why it counts as modified.
    QVERIFY(editor.isModified());
    // 0 is CR LF, as the bytes saved next show: the lone LF after b becomes CR LF, and c still
    // gets no ending.
    QCOMPARE(editor.lineEnding(), 0);
    QVERIFY(editor.save());
    QCOMPARE(readBytes(mixed), QByteArray("a\r\nb\r\nc"));
    QVERIFY(!editor.isModified());

    const QString cr = file(QStringLiteral("cr.c"));
    QVERIFY(writeBytes(cr, "a\rb\r"));
    // No answers are prepared, as no box is expected: a file that uses CR throughout is consistent
    // and loads without a question.
    AnsweringBoxes none;
    QVERIFY(editor.loadFile(Path(cr)));
    QVERIFY(none.headings.isEmpty());
    // Two endings make three lines; the text after the last CR is an empty line of its own.
    QCOMPARE(editor.lines().lines(), (QStringList{"a", "b", ""}));
    QCOMPARE(editor.lineEnding(), 2);
    QVERIFY(!editor.isModified());
}

void tst_CodeEditFiles::aFileThatCannotBeReadLeavesTheDocument()
{
    CodeEdit editor;
    editor.setText(QStringLiteral("kept"));
    // The failure is reported twice over, as a signal with the full text and as a box. The spy
    // checks the first and AnsweringBoxes the second.
    QSignalSpy messages(&editor, &CodeEdit::message);
    AnsweringBoxes boxes({QStringLiteral("OK")});
    const QString missing = file(QStringLiteral("missing.c"));
    QVERIFY(!editor.loadFile(Path(missing)));
    QCOMPARE(boxes.headings, QStringList{"Can't read file"});
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().first().toString(),
             QStringLiteral("Can't open %1 for reading").arg(missing));
    QCOMPARE(editor.text(), QStringLiteral("kept"));
    // A failed load must not take over the name either; otherwise a later save would write the
    // kept text to the missing path.
    QVERIFY(!editor.isNamed());
}

// "wholeRead" picks which of two messages is expected: the one about the limit for the whole file
// or the one about the limit for a single line.
void tst_CodeEditFiles::aFileTooLargeToLoadIsRefusedWithItsSizeAndTheLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<bool>("wholeRead");
    // UTF-16 is decoded whole: the bytes, the text and its lines are held at once.
    QTest::newRow("UTF-16 one byte over the limit")
            << CodeEdit::maximumFileSize + 2 << QStringLiteral("UTF-16") << true;
    // Read a line at a time, but a line is held whole once shown.
    QTest::newRow("one line one byte over the limit")
            << TextLineScan::LongestLine + 1 << QStringLiteral("Default") << false;
    // The cast matters: the column holds qint64, and Qt Test rejects a plain int in it.
    QTest::newRow("500 MB in one line") << qint64(500000000) << QStringLiteral("Default") << false;
}

void tst_CodeEditFiles::aFileTooLargeToLoadIsRefusedWithItsSizeAndTheLimit()
{
    QFETCH(qint64, size);
    QFETCH(QString, codec);
    QFETCH(bool, wholeRead);
    // Sparse, so that no disk is used: refused before the document is emptied, and the
    // document is left as it was.
    const QString large = file(QStringLiteral("large.txt"));
    {
        QFile out(large);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The hole reads as NUL bytes with no line ending among them, so the file is a single line
        // as long as the file itself.
        QVERIFY(out.resize(size));
    }
    CodeEdit editor;
    editor.setText(QStringLiteral("kept"));
    QSignalSpy messages(&editor, &CodeEdit::message);
    AnsweringBoxes boxes({QStringLiteral("OK")});
    QVERIFY(!editor.load(Path(large), codec));
    QCOMPARE(boxes.headings, QStringList{"Can't read file"});
    QCOMPARE(messages.count(), 1);
    // The limits are constants in bytes; shifting right by 20 divides by 1048576 and gives whole
    // MiB, so 3145728 would show as 3. The size of the file is given in bytes.
    const QString expected
            = wholeRead ? QStringLiteral("%1 is too large to edit as text: it holds %2 bytes, and "
                                         "the code editor loads at most %3 MiB (%4 bytes) within "
                                         "bounded memory in its encoding or with its line endings")
                                  .arg(large)
                                  .arg(size)
                                  .arg(CodeEdit::maximumFileSize >> 20)
                                  .arg(CodeEdit::maximumFileSize)
                        : QStringLiteral("%1 is too large to edit as text: it holds %2 bytes, and "
                                         "one of its lines is longer than the %3 MiB that the "
                                         "code editor holds in one line")
                                  .arg(large)
                                  .arg(size)
                                  .arg(TextLineScan::LongestLine >> 20);
    QCOMPARE(messages.first().first().toString(), expected);
    QCOMPARE(editor.text(), QStringLiteral("kept"));
    QVERIFY(!editor.isNamed());
    QFile::remove(large);
}

void tst_CodeEditFiles::aFileLockedByAnotherProcessIsNotRead()
{
    const QString path = file(QStringLiteral("locked.c"));
    QVERIFY(writeBytes(path, "being written elsewhere"));
    FileLockHolder holder(path);
    // Without this wait the load could run before the other process holds the lock, and would then
    // succeed.
    QVERIFY(holder.waitUntilLocked());
    CodeEdit editor;
    editor.setText(QStringLiteral("kept"));
    QSignalSpy messages(&editor, &CodeEdit::message);
    AnsweringBoxes boxes({QStringLiteral("OK")});
    QVERIFY(!editor.loadFile(Path(path)));
    // A lock has its own heading, so the user can tell a busy file from one that cannot be opened.
    QCOMPARE(boxes.headings, QStringList{"Can't lock file"});
    QCOMPARE(messages.first().first().toString(),
             QStringLiteral("Can't lock %1 for reading").arg(path));
    QCOMPARE(editor.text(), QStringLiteral("kept"));
    holder.release();
    // The same editor loads the file once the lock is gone, so the refusal left nothing behind
    // that blocks a second try.
    QVERIFY(editor.loadFile(Path(path)));
    QCOMPARE(editor.text(), QStringLiteral("being written elsewhere"));
}

void tst_CodeEditFiles::theCodecAndLineEndingSlots()
{
    CodeEdit editor;
    editor.setTextCodecByIndex(0);
    QCOMPARE(editor.codecName(), QStringLiteral("UTF-8"));
    editor.setTextCodecByIndex(42);
    QCOMPARE(editor.codecName(), QStringLiteral("HP-Roman8"));
    // 42 is still a codec and 43 is not: an index past the end is ignored and the codec stays
    // HP-Roman8.
    editor.setTextCodecByIndex(43);
    QCOMPARE(editor.codecName(), QStringLiteral("HP-Roman8"));

    const QString path = file(QStringLiteral("roman8.txt"));
    QVERIFY(writeBytes(path, "x"));
    // Loading gives the document a name, so that the saves below write straight to the file; no
    // file dialog is scripted here.
    QVERIFY(editor.loadFile(Path(path)));
    editor.setTextCodecByIndex(20); // CP 1252
    editor.setLineEndingCR();
    // Replacing the text keeps the codec and line ending chosen just before. The euro sign is the
    // single byte 80 in CP 1252.
    editor.setText(QString::fromUtf8("€1\n€2"));
    QVERIFY(editor.save());
    // The literals are split because a hex escape takes every hex digit that follows: "\x801"
    // would be read as one escape, not as byte 80 and the digit 1.
    QCOMPARE(readBytes(path),
             QByteArray("\x80"
                        "1\r\x80"
                        "2"));
    // The text stays the same from here on; a change of the line ending alone must reach the file
    // with the next save.
    editor.setLineEndingCRLF();
    QVERIFY(editor.save());
    QCOMPARE(readBytes(path),
             QByteArray("\x80"
                        "1\r\n\x80"
                        "2"));
    editor.setLineEndingLF();
    QCOMPARE(editor.lineEnding(), 1);
}

void tst_CodeEditFiles::savingWritesTheFileAsItWasRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("codec");

    QTest::newRow("UTF-8 with mark and CR LF") << QByteArray("\xEF\xBB\xBF"
                                                             "int main()\r\n{\r\n}\r\n")
                                               << "Default";
    // The literal is broken before the e because it is a hex digit and would be drawn into the
    // escape \x9F.
    QTest::newRow("UTF-8 without mark") << QByteArray("gr\xC3\xBC\xC3\x9F"
                                                      "e\n")
                                        << "Default";
    // Ten bytes: the mark takes two, and a, CR, LF and b take two each. The length is spelled out
    // because the content holds NULs.
    QTest::newRow("UTF-16LE with mark") << QByteArray("\xFF\xFE"
                                                      "a\0\r\0\n\0b\0",
                                                      10)
                                        << "Default";
    // The codec is named without a byte order, so FE FF must decide it when reading, and the same
    // order and mark must be written again.
    QTest::newRow("UTF-16BE with mark") << QByteArray("\xFE\xFF\0a\0\n\0b", 8) << "UTF-16";
    // The second byte of a character may look like ASCII: 96 7B is one character, although 7B
    // alone is an opening brace.
    QTest::newRow("Shift-JIS named") << QByteArray("\x93\xFA\x96\x7B\n") << "Shift-JIS";
    // The NUL must neither end the text nor vanish: five bytes are read and five must come back.
    QTest::newRow("a NUL character") << QByteArray("a\0b\nc", 5) << "Default";
    QTest::newRow("no final line ending") << QByteArray("x\ny") << "Default";
}

void tst_CodeEditFiles::savingWritesTheFileAsItWasRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, codec);
    const QString path = file(QStringLiteral("original"));
    const QString copy = file(QStringLiteral("copy"));
    QVERIFY(writeBytes(path, bytes));
    // The copy is never opened by the editor and serves as the reference for cmp after the save.
    QVERIFY(writeBytes(copy, bytes));

    CodeEdit editor;
    QVERIFY(editor.load(Path(path), codec));
    // A change and its undo: the document is saved because it was asked to be.
    editor.model().insertText({0, 0}, QStringLiteral("z"));
    // The text is now what was read. The save below must still write and emit saved() once, not
    // skip the work as needless.
    editor.undo();
    QSignalSpy saved(&editor, &CodeEdit::saved);
    QVERIFY(editor.save());
    QCOMPARE(saved.count(), 1);
    // On a mismatch the written bytes are printed in hex, since marks and line endings would not
    // show in plain text.
    QVERIFY2(identicalFiles(path, copy), readBytes(path).toHex(' ').constData());
    QCOMPARE(editor.fileSize(), bytes.size());
}

void tst_CodeEditFiles::aNewDocumentIsSavedAsWithTheConfiguredLineEnding()
{
    setOption(EnvironmentOption::EditorDefaultLineEnding, QStringLiteral("CR LF"));
    ScriptedFileDialogs dialogs;
    // Declared after the dialogs so that it is destroyed first; the service never points to a dead
    // object.
    const Service<EditorFileDialogs>::Registration registered(&dialogs);
    const QString path = file(QStringLiteral("new.cpp"));
    dialogs.answers << path;

    CodeEdit editor;
    editor.model().insertText({0, 0}, QStringLiteral("a\nb\n"));
    // 3 is the state of a new document that has not been saved: the configured ending applies, and
    // the first save settles it.
    QCOMPARE(editor.lineEnding(), 3);
    QSignalSpy renamed(&editor, &CodeEdit::renamed);
    QVERIFY(editor.save());
    QCOMPARE(dialogs.captions, QStringList{"Save As"});
    // A document without a name offers an empty start name.
    QCOMPARE(dialogs.startNames, QStringList{QString()});
    QCOMPARE(dialogs.confirmations, QList<bool>{false});
    QCOMPARE(readBytes(path), QByteArray("a\r\nb\r\n"));
    // The save has fixed the kind: 3 has become 0, the value that stands for CR LF.
    QCOMPARE(editor.lineEnding(), 0);
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(editor.fileName().toString(), path);
    QVERIFY(!editor.isModified());
    QVERIFY(editor.isCFamily());

    // The kind stays when the option changes afterwards.
    setOption(EnvironmentOption::EditorDefaultLineEnding, QStringLiteral("LF"));
    editor.model().insertText({2, 0}, QStringLiteral("c"));
    QVERIFY(editor.save());
    QCOMPARE(readBytes(path), QByteArray("a\r\nb\r\nc"));

    // A cancelled dialog saves nothing.
    CodeEdit other;
    other.setText(QStringLiteral("unsaved"));
    // The one scripted answer was used up by the first save, so this dialog returns without a name
    // and save() reports false.
    QVERIFY(!other.save());
    QVERIFY(!other.isNamed());
}

// At most one of the two flags is true in a row. With Cancel both are false, and then neither the
// file nor the other path may be touched.
void tst_CodeEditFiles::aWriteProtectedFile_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("savedHere");
    QTest::addColumn<bool>("savedElsewhere");

    QTest::newRow("&Overwrite") << "&Overwrite" << true << false;
    QTest::newRow("Save &As") << "Save &As" << false << true;
    QTest::newRow("Cancel") << "Cancel" << false << false;
}

void tst_CodeEditFiles::aWriteProtectedFile()
{
    QFETCH(QString, answer);
    QFETCH(bool, savedHere);
    QFETCH(bool, savedElsewhere);
    OrdinaryUserFolder folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("protected.sh"));
    const QString other = folder.filePath(QStringLiteral("elsewhere.sh"));
    QVERIFY(writeBytes(path, "old\n"));
    // The ordinary user has to own the file, because changing the mode back when overwriting is
    // allowed just to the owner or root.
    QVERIFY(OrdinaryUser::own(path));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0555), 0);
    ScriptedFileDialogs dialogs;
    const Service<EditorFileDialogs>::Registration registered(&dialogs);
    dialogs.answers << other;

    bool saved = false;
    {
        // Root may write whatever the mode says, so the protection would not show without this.
        // The block ends before the checks on disk, so these run as the user the test started
        // with.
        const OrdinaryUser user;
        CodeEdit editor;
        QVERIFY(editor.loadFile(Path(path)));
        QCOMPARE(editor.modState(), Edit::ReadOnly);
        // Makes the document editable while the file on disk stays 0555, so that the conflict
        // comes up at the save and not at typing.
        editor.setModState(Edit::Modifiable, true);
        editor.model().insertText({0, 0}, QStringLiteral("new "));
        AnsweringBoxes boxes({answer});
        saved = editor.save();
        QCOMPARE(boxes.headings.value(0), QStringLiteral("File is write protected"));
        QVERIFY(boxes.messages.value(0).contains(path));
        // Cancel must leave the change marked as unsaved; both ways of saving must clear the mark.
        QCOMPARE(editor.isModified(), !saved);
        if (savedHere)
            QCOMPARE(editor.modState(), Edit::Modifiable);
        if (savedElsewhere)
            QCOMPARE(editor.fileName().toString(), other);
    }
    QCOMPARE(saved, savedHere || savedElsewhere);
    QCOMPARE(readBytes(path), QByteArray(savedHere ? "new old\n" : "old\n"));
    // Overwriting gave the owner the write permission back and kept the rest.
    QCOMPARE(modeBits(path), savedHere ? 0755 : 0555);
    QCOMPARE(QFileInfo::exists(other), savedElsewhere);
    if (savedElsewhere)
        QCOMPARE(readBytes(other), QByteArray("new old\n"));
}

void tst_CodeEditFiles::aReadOnlyTargetOfSaveAsAsksForAnotherName()
{
    OrdinaryUserFolder folder;
    QVERIFY(folder.isValid());
    const QString readOnly = folder.filePath(QStringLiteral("readonly.c"));
    const QString fine = folder.filePath(QStringLiteral("fine.c"));
    QVERIFY(writeBytes(readOnly, "theirs"));
    QVERIFY(OrdinaryUser::own(readOnly));
    QCOMPARE(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    ScriptedFileDialogs dialogs;
    const Service<EditorFileDialogs>::Registration registered(&dialogs);
    // The first name is refused and the second accepted, so the dialog has to come up twice within
    // one saveAs().
    dialogs.answers << readOnly << fine;

    const OrdinaryUser user;
    CodeEdit editor;
    editor.setText(QStringLiteral("mine"));
    // One answer for one refusal: after OK the user is asked for another name and the save is not
    // given up.
    AnsweringBoxes boxes({QStringLiteral("OK")});
    QVERIFY(editor.saveAs());
    QCOMPARE(boxes.headings, QStringList{"Write to read-only file"});
    QVERIFY(boxes.messages.first().contains(readOnly));
    QCOMPARE(dialogs.captions, (QStringList{"Save As", "Save As"}));
    QCOMPARE(readBytes(fine), QByteArray("mine"));
    QCOMPARE(readBytes(readOnly), QByteArray("theirs"));
}

void tst_CodeEditFiles::saveCopyAsLeavesTheEditorAsItWas()
{
    const QString path = file(QStringLiteral("own.c"));
    const QString copy = file(QStringLiteral("copy.c"));
    QVERIFY(writeBytes(path, "text\n"));
    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(path)));
    // Taken before the copy is made, to show below that the time still belongs to the document's
    // own file.
    const QDateTime time = editor.fileTime;
    editor.model().insertText({0, 0}, QStringLiteral("more "));
    ScriptedFileDialogs dialogs;
    const Service<EditorFileDialogs>::Registration registered(&dialogs);
    dialogs.answers << copy;
    QSignalSpy renamed(&editor, &CodeEdit::renamed);
    QVERIFY(editor.saveCopyAs());
    QCOMPARE(dialogs.captions, QStringList{"Save Copy As"});
    QCOMPARE(dialogs.startNames, QStringList{path});
    QCOMPARE(readBytes(copy), QByteArray("more text\n"));
    QCOMPARE(readBytes(path), QByteArray("text\n"));
    // The copy holds the change but the document's own file does not, so closing now would still
    // lose it.
    QVERIFY(editor.isModified());
    QCOMPARE(editor.fileName().toString(), path);
    QCOMPARE(editor.fileTime, time);
    // The size of "text\n" in the document's own file, not the 10 bytes that went into the copy.
    QCOMPARE(editor.fileSize(), 5);
    // The signal comes once even though the name has not changed, so a listener must not take it
    // as proof of a new name.
    QCOMPARE(renamed.count(), 1);
}

void tst_CodeEditFiles::aFailedWriteKeepsTheFileAndTheChanges()
{
    OrdinaryUserFolder folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("kept.c"));
    QVERIFY(writeBytes(path, "on disk\n"));
    QVERIFY(OrdinaryUser::own(path));
    // The file itself stays writable, but its folder accepts no new entries, and that alone must
    // make the save fail without harm to the old content.
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);

    const OrdinaryUser user;
    // Becomes null if the editor is deleted, which is how an unwanted close would show below.
    QPointer<CodeEdit> editor = new CodeEdit;
    QVERIFY(editor->loadFile(Path(path)));
    editor->model().insertText({0, 0}, QStringLiteral("typed "));
    QSignalSpy messages(editor.data(), &CodeEdit::message);
    {
        // Two answers, because save() and then saveAndClose() each run into the same failure.
        AnsweringBoxes boxes({QStringLiteral("OK"), QStringLiteral("OK")});
        QVERIFY(!editor->save());
        QCOMPARE(boxes.headings, QStringList{"Can't write file"});
        QCOMPARE(messages.first().first().toString(),
                 QStringLiteral("Can't open %1 for writing").arg(path));
        // Saving and closing closes nothing when the save fails.
        QVERIFY(!editor->saveAndClose());
    }
    // A deletion asked for with deleteLater() waits for this event. Without delivering it, the
    // check that follows would pass even for an editor about to go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(editor);
    QVERIFY(editor->isModified());
    QCOMPARE(editor->text(), QStringLiteral("typed on disk\n"));
    QCOMPARE(readBytes(path), QByteArray("on disk\n"));
    // Hidden files are listed too, so a temporary file left over from the failed write would be
    // found.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.c"});
    delete editor;
}

void tst_CodeEditFiles::backupsKeepTheFormerVersion()
{
    CodeEdit::setBackupGenerations(1);
    const QString path = file(QStringLiteral("file.c"));
    QVERIFY(writeBytes(path, "first\n"));
    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(path)));
    editor.setText(QStringLiteral("second"));
    QVERIFY(editor.save());
    editor.setText(QStringLiteral("third"));
    QVERIFY(editor.save());
    // Two saves with one generation: the first puts "first\n" into the backup, the second replaces
    // that with "second". The oldest text is gone and no further file appears.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"file.c", "file.c.bak"}));
    QCOMPARE(readBytes(path), QByteArray("third"));
    QCOMPARE(readBytes(CodeEdit::backupFileName(Path(path), 1)), QByteArray("second"));
}

void tst_CodeEditFiles::saveTimeConversions_data()
{
    QTest::addColumn<QString>("trailing");
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<QByteArray>("written");

    // The same text as the file written in saveTimeConversions(); the two must be changed
    // together, or the row "nothing" fails. The written results assume the tab size 4 set there.
    const QString text = QStringLiteral("        x = \"a    b\";  \n\tif (y)\t{\n");
    QTest::newRow("nothing") << "No"
                             << "Leave" << text.toUtf8();
    // The two blanks after the semicolon go; the four inside the quotes stay.
    QTest::newRow("trailing white space")
            << "Yes"
            << "Leave" << QByteArray("        x = \"a    b\";\n\tif (y)\t{\n");
    // A tab fills up to the next multiple of 4. The first becomes four blanks; "if (y)" then ends
    // at column 10, so the second becomes two blanks to reach column 12.
    QTest::newRow("tabs to spaces")
            << "No"
            << "Tabs To Spaces" << QByteArray("        x = \"a    b\";  \n    if (y)  {\n");
    // Eight leading blanks become two tabs. The blanks in the string, those at the end of the line
    // and the tab before the brace are not indentation and stay.
    QTest::newRow("indentation to tabs: strings keep their blanks")
            << "No"
            << "Indentation To Tabs" << QByteArray("\t\tx = \"a    b\";  \n\tif (y)\t{\n");
}

void tst_CodeEditFiles::saveTimeConversions()
{
    QFETCH(QString, trailing);
    QFETCH(QString, tabs);
    QFETCH(QByteArray, written);
    setOption(EnvironmentOption::EditorRemoveTrailingWhitespace, trailing);
    setOption(EnvironmentOption::EditorTabsOnSave, tabs);
    const QString path = file(QStringLiteral("convert.c"));
    QVERIFY(writeBytes(path, QByteArray("        x = \"a    b\";  \n\tif (y)\t{\n")));
    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(path)));
    editor.setTabSize(4);
    editor.setCaretPosition({1, 2});
    QVERIFY(editor.save());
    QCOMPARE(readBytes(path), written);
    QCOMPARE(editor.caret(), CodeBufferPosition(1, 2));
    QVERIFY(!editor.isModified());
}

void tst_CodeEditFiles::charactersTheCodecCannotWriteAskOnce()
{
    const QString path = file(QStringLiteral("latin1.txt"));
    QVERIFY(writeBytes(path, "caf\xE9\n"));
    CodeEdit editor;
    QVERIFY(editor.load(Path(path), QStringLiteral("ISO-8859-1")));
    // The euro sign does not exist in ISO-8859-1. It is put on two lines to show that the question
    // is asked per save, not per character or line.
    editor.model().insertText({1, 0}, QString::fromUtf8("10 €\n20 €"));
    {
        AnsweringBoxes boxes({QStringLiteral("Cancel")});
        QVERIFY(!editor.save());
        QCOMPARE(boxes.headings, QStringList{"Possible loss when encoding document"});
        QVERIFY(boxes.messages.first().contains(QStringLiteral("'ISO-8859-1'")));
    }
    // Cancel comes before anything is written: the file still has its five bytes and the document
    // keeps its change.
    QCOMPARE(readBytes(path), QByteArray("caf\xE9\n"));
    QVERIFY(editor.isModified());
    {
        AnsweringBoxes boxes({QStringLiteral("&Save")});
        QVERIFY(editor.save());
        QCOMPARE(boxes.headings.size(), 1);
    }
    // Each character the codec lacks is written as a question mark; é still goes out as the byte
    // E9.
    QCOMPARE(readBytes(path), QByteArray("caf\xE9\n10 ?\n20 ?"));
    // The loss is in the file alone: the document still holds the euro signs, so it still cannot
    // be encoded.
    QVERIFY(editor.canEncodeDocument(false) == false);
}

void tst_CodeEditFiles::bytesThatDidNotDecodeAskBeforeSaving()
{
    const QString path = file(QStringLiteral("broken.txt"));
    // Two flaws for UTF-8: E9 announces two more bytes but a blank follows, and E2 82 is a
    // three-byte character cut off by the end of the file.
    const QByteArray bytes("ok\ncaf\xE9 and a cut \xE2\x82");
    QVERIFY(writeBytes(path, bytes));
    CodeEdit editor;
    QSignalSpy messages(&editor, &CodeEdit::message);
    {
        AnsweringBoxes boxes({QStringLiteral("OK")});
        QVERIFY(editor.load(Path(path), QStringLiteral("UTF-8")));
        QCOMPARE(boxes.headings, QStringList{"Unreadable characters"});
    }
    // Counts faulty places, not bytes: E9 is one, and E2 82 together are the other.
    QCOMPARE(editor.undecodableCount(), 2);
    QCOMPARE(messages.count(), 1);
    QVERIFY(editor.lines().lineText(1).contains(QChar(QChar::ReplacementCharacter)));
    {
        // The bytes behind the replacement characters are no longer in the document, so a save
        // would destroy them on disk. Hence a second question, and Cancel leaves the file alone.
        AnsweringBoxes boxes({QStringLiteral("Cancel")});
        QVERIFY(!editor.save());
        QCOMPARE(boxes.headings, QStringList{"Unreadable characters will be replaced"});
    }
    QCOMPARE(readBytes(path), bytes);
    // Read again with the encoding the bytes are in, nothing is lost.
    QVERIFY(editor.load(Path(path), QStringLiteral("ISO-8859-1")));
    // ISO-8859-1 gives each byte a character, so the former count must drop to 0 and the save
    // below has nothing to ask.
    QCOMPARE(editor.undecodableCount(), 0);
    AnsweringBoxes none;
    QVERIFY(editor.save());
    QVERIFY(none.headings.isEmpty());
    QCOMPARE(readBytes(path), bytes);
}

void tst_CodeEditFiles::theTraceNamesTheFileButNotItsText()
{
    // The trace goes to standard error (chosen before anything traced, in initTestCase),
    // which is caught in a file while the document is saved.
    const QString traceFile = file(QStringLiteral("trace.txt"));
    const QString path = file(QStringLiteral("secret.txt"));
    QVERIFY(writeBytes(path, "x"));
    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(path)));
    editor.setText(QStringLiteral("password = hunter2\nsecond line"));
    // Sends what is already buffered to the real standard error before the descriptor changes.
    std::fflush(stderr);
    const int savedError = ::dup(2);
    const int capture
            = ::open(QFile::encodeName(traceFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Checked before descriptor 2 is replaced, so leaving the test here does not leave standard
    // error redirected.
    QVERIFY(savedError >= 0 && capture >= 0);
    ::dup2(capture, 2);
    ::close(capture);
    const int mask = traceLevelMask;
    // Adds one bit and keeps the others; the former mask is put back right after the save so that
    // later tests trace as before.
    traceLevelMask |= 0x80;
    // The result is kept and checked later: a failing QVERIFY returns at once and would leave
    // standard error pointing at the file.
    const bool saved = editor.save();
    traceLevelMask = mask;
    // Must come before the descriptor is restored, or trace still in the buffer would miss the
    // file.
    std::fflush(stderr);
    ::dup2(savedError, 2);
    ::close(savedError);
    QVERIFY(saved);
    const QByteArray trace = readBytes(traceFile);
    // These two checks show that the trace was really caught; on an empty file the checks for
    // missing text would pass without meaning.
    QVERIFY2(trace.contains("Writing " + QFile::encodeName(path) + " to file"), trace.constData());
    QVERIFY(trace.contains("Write complete (2 lines written"));
    QVERIFY(!trace.contains("hunter2"));
    QVERIFY(!trace.contains("second line"));
}

void tst_CodeEditFiles::toggleReadOnlyFlipsOnlyTheWriteBit()
{
    OrdinaryUserFolder folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("run.sh"));
    QVERIFY(writeBytes(path, "#!/bin/sh\n"));
    QVERIFY(OrdinaryUser::own(path));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    const OrdinaryUser user;
    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(path)));
    QSignalSpy finished(&editor, &CodeEdit::finished);
    editor.toggleReadOnly();
    // 0755 without the owner's write bit is 0555; the execute bits of the script must survive.
    QCOMPARE(modeBits(path), 0555);
    QCOMPARE(editor.modState(), Edit::ReadOnly);
    QCOMPARE(finished.count(), 1);
    editor.toggleReadOnly();
    // Write permission returns to the owner alone: 0755 again, not 0777.
    QCOMPARE(modeBits(path), 0755);
    QCOMPARE(editor.modState(), Edit::Modifiable);

    // A document without a file has nothing to toggle.
    CodeEdit unnamed;
    unnamed.toggleReadOnly();
    QCOMPARE(unnamed.modState(), Edit::Modifiable);
}

void tst_CodeEditFiles::compareToDiskShowsBothCopies()
{
    const QString path = file(QStringLiteral("compare.c"));
    // UTF-16LE with its mark, so the disk copy has to be decoded for the comparison. The literal
    // is split because the a after \xFE is a hex digit.
    QVERIFY(writeBytes(path,
                       QByteArray("\xFF\xFE"
                                  "a\0\n\0b\0",
                                  8)));
    CodeEdit editor;
    QVERIFY(editor.loadFile(Path(path)));
    editor.model().insertText({0, 1}, QStringLiteral("1"));
    // Another program changes the file while it is open.
    QVERIFY(writeBytes(path,
                       QByteArray("\xFF\xFE"
                                  "a\0\n\0c\0",
                                  8)));

    QString left;
    QString right;
    QString heading;
    // compareToDisk() does not return while its dialog is open, so the dialog is read and closed
    // from a timer that fires inside that wait.
    QTimer closer;
    closer.setInterval(5);
    connect(&closer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<DiffDialog *>(QApplication::activeModalWidget());
        // The timer may fire before the dialog is shown; such a tick does nothing and the next one
        // tries again.
        if (!dialog || !dialog->isVisible())
            return;
        left = dialog->leftLabel()->text();
        right = dialog->rightLabel()->text();
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            if (label->text().startsWith(QLatin1String("Comparing")))
                heading = label->text();
        }
        // Ends the wait in compareToDisk(). The texts were copied before this, as the dialog need
        // not outlive it.
        dialog->reject();
    });
    closer.start();
    editor.compareToDisk();
    // If no dialog had come up, the strings would still be empty and these comparisons would fail.
    QCOMPARE(left, QStringLiteral("compare.c (in editor)"));
    QCOMPARE(right, QStringLiteral("compare.c (on disk)"));
    QCOMPARE(heading, QStringLiteral("Comparing editor copy of compare.c and disk copy"));
}

void tst_CodeEditFiles::insertFile()
{
    ScriptedFileDialogs dialogs;
    const Service<EditorFileDialogs>::Registration registered(&dialogs);
    const QString leading = file(QStringLiteral("leading.txt"));
    const QString empty = file(QStringLiteral("empty.txt"));
    QVERIFY(writeBytes(leading, "\n\nabc\n"));
    QVERIFY(writeBytes(empty, ""));
    // One answer for each of the three insertFile() calls below, in this order.
    dialogs.answers << leading << empty << file(QStringLiteral("missing.txt"));

    CodeEdit editor;
    editor.setText(QStringLiteral("one SELECTED two"));
    // Columns 4 up to, not including, 12 are the eight letters of SELECTED, which the insertion
    // must replace.
    editor.setSelection({{0, 4}, {0, 12}});
    QSignalSpy messages(&editor, &CodeEdit::message);
    editor.insertFile();
    QCOMPARE(dialogs.captions, QStringList{"Insert File"});
    // The two leading empty lines are kept, but the file's final line ending is dropped, so " two"
    // goes on directly after abc.
    QCOMPARE(editor.text(), QStringLiteral("one \n\nabc two"));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().first().toString(),
             QStringLiteral("Inserted from file '%1'").arg(leading));
    // One undo step takes the insertion and the deleted selection back.
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("one SELECTED two"));

    editor.insertFile();
    // An empty file leaves the text alone, and the unchanged message count below shows that no
    // insertion is announced.
    QCOMPARE(editor.text(), QStringLiteral("one SELECTED two"));
    QCOMPARE(messages.count(), 1);

    AnsweringBoxes boxes({QStringLiteral("OK")});
    editor.insertFile();
    QCOMPARE(boxes.headings, QStringList{"Can't read file"});
    QCOMPARE(messages.last().first().toString(),
             QStringLiteral("Can't open %1 for reading").arg(file(QStringLiteral("missing.txt"))));
}

void tst_CodeEditFiles::readTextLines()
{
    const QString one = file(QStringLiteral("one.txt"));
    QVERIFY(writeBytes(one, "x\n"));
    // A final line ending yields an empty last string, the same way the editor counts lines after
    // a load.
    QCOMPARE(CodeEdit::readTextLines(Path(one)), (QStringList{"x", ""}));
    const QString crlf = file(QStringLiteral("crlf.txt"));
    QVERIFY(writeBytes(crlf, "a\r\nb"));
    QCOMPARE(CodeEdit::readTextLines(Path(crlf)), (QStringList{"a", "b"}));
    const QString empty = file(QStringLiteral("empty.txt"));
    QVERIFY(writeBytes(empty, ""));
    // An empty file gives an empty list, not a list with one empty line. A missing file gives the
    // same, so a caller cannot tell the two apart by the result.
    QVERIFY(CodeEdit::readTextLines(Path(empty)).isEmpty());
    QVERIFY(CodeEdit::readTextLines(Path(file(QStringLiteral("missing")))).isEmpty());
}

// The class with Q_OBJECT is declared in a source file, so the output of moc has to be included
// after it.
QTEST_MAIN(tst_CodeEditFiles)
#include "tst_codeeditfiles.moc"

// The code editor with a file read a line at a time (CodeEdit::lazyReadThreshold lowered so
// that small files are read so too): saving writes the file back byte for byte (CR LF, no
// final line feed, NUL bytes, the UTF-8 mark); edits at the start, middle and end save as the
// same edits on a file read whole do, also after a save (the document then reads from the
// file just written); a file that shrinks on disk while open is never written over with what
// is left of it; a 1 GB file (sparse where the disk is short) opens and takes an edit at its
// end. Untouched lines are written as whole ranges of the file they were read from: every
// file shape and edit saves the bytes a document read whole saves, also after the document
// was pointed at the file just written. The save's progress leaves the status bar when it ends.

#include "editcore/codeeditmodel.h"
#include "editcore/textfilecoding.h"
#include "editcore/textlinesource.h"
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
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class tst_CodeEditLargeFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void savingWritesTheFileAsItWasRead_data();
    void savingWritesTheFileAsItWasRead();
    void editsSaveAsOnAFileReadWhole();
    void rangesOfTheFileSaveTheEditedText_data();
    void rangesOfTheFileSaveTheEditedText();
    void theSaveProgressLeavesTheStatusBar();
    void aSaveInSmallPiecesWritesTheSameBytes_data();
    void aSaveInSmallPiecesWritesTheSameBytes();
    void aSaveShowsHowFarItIs();
    void aFileChangedInPlaceIsNotWrittenOver_data();
    void aFileChangedInPlaceIsNotWrittenOver();
    void aGigabyteFileOpensAndTakesAnEditAtItsEnd();

private:
    QString file(const QString &name) const { return m_dir->filePath(name); }

    QTemporaryDir m_user;
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

bool lazilyRead(CodeEdit &editor)
{
    return editor.model().lines().source() != nullptr;
}

QByteArray generatedSource(int lines)
{
    QByteArray bytes;
    // Room for all of it first: an append of a built string reserves just what it needs, and
    // so would copy the whole text at every line.
    bytes.reserve(lines * 64);
    for (int i = 0; i < lines; ++i)
        bytes += "\tvalue += table_" + QByteArray::number(i)
                 + "[i] * scale; // \xC3\xA9t\xC3\xA9\n";
    return bytes;
}

void edit(CodeEdit &editor)
{
    CodeEditModel &model = editor.model();
    model.insertText({0, 0}, QStringLiteral("// first\n"));
    model.insertText({5000, 3}, QStringLiteral("middle\nsplit"));
    model.deleteText({7000, 2}, {7003, 5});
    const int last = model.lineCount() - 1;
    model.insertText({last, model.lines().lineLength(last)}, QStringLiteral("int end;\n"));
}

} // namespace

void tst_CodeEditLargeFiles::initTestCase()
{
    QVERIFY(m_user.isValid());
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_user.filePath(QStringLiteral("user"))));
    forgetRootUserDirectory();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QVERIFY(EnvironmentStartup::start());
}

void tst_CodeEditLargeFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    CodeEdit::setBackupGenerations(0);
    CodeEdit::lazyReadThreshold = 0;
    environmentSettings->option(EnvironmentOption::EditorDetectEncoding)->setValue("Yes");
    environmentSettings->option(EnvironmentOption::EditorDefaultLineEnding)->setValue("LF");
}

void tst_CodeEditLargeFiles::cleanup()
{
    CodeEdit::lazyReadThreshold = qint64(8) << 20;
}

void tst_CodeEditLargeFiles::cleanupTestCase()
{
    CodeEdit::setBackupGenerations(1);
    EnvironmentStartup::stop();
}

void tst_CodeEditLargeFiles::savingWritesTheFileAsItWasRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF") << QByteArray("int main()\r\n{\r\n}\r\n");
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F"
                                              "e\n");
    QTest::newRow("no final line feed") << QByteArray("x\ny");
    QTest::newRow("NUL bytes") << QByteArray("a\0b\n\0\nc", 7);
    QTest::newRow("a large file") << generatedSource(20000);
}

void tst_CodeEditLargeFiles::savingWritesTheFileAsItWasRead()
{
    QFETCH(QByteArray, bytes);
    const QString path = file(QStringLiteral("original"));
    QVERIFY(writeBytes(path, bytes));

    CodeEdit editor;
    QVERIFY(editor.load(Path(path), QStringLiteral("Default")));
    QVERIFY(lazilyRead(editor));
    // A change and its undo: the document is saved because it was asked to be.
    editor.model().insertText({0, 0}, QStringLiteral("z"));
    editor.undo();
    QVERIFY(editor.save());
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(editor.fileSize(), bytes.size());
    // The document now reads from the file just written, and saves it the same again.
    QVERIFY(lazilyRead(editor));
    editor.model().insertText({0, 0}, QStringLiteral("z"));
    editor.undo();
    QVERIFY(editor.save());
    QCOMPARE(readBytes(path), bytes);
}

namespace {

QByteArray withCrLf(QByteArray bytes)
{
    return bytes.replace("\n", "\r\n");
}

// The edits of rangesOfTheFileSaveTheEditedText, by name; each is done the same on a document
// read a line at a time and on one read whole.
void editByName(CodeEdit &editor, const QString &name)
{
    CodeEditModel &model = editor.model();
    CodeEditLineList &lines = model.lines();
    const int last = model.lineCount() - 1;
    if (name == QLatin1String("start, middle and end")) {
        edit(editor);
    } else if (name == QLatin1String("lines shown and marked in the middle")) {
        // Shown lines hold their text; marked ones hold a record pointing at their bytes.
        editor.resize(800, 600);
        model.setTopLine(last / 2);
        QImage image(editor.size(), QImage::Format_ARGB32_Premultiplied);
        editor.render(&image);
        for (int i = last / 3; i < last / 3 + 200; i += 7)
            lines.marks(i)->flags |= CodeEditLine::Marked;
        model.insertText({last / 2 + 3, 1}, QStringLiteral("\u00e9"));
    } else if (name == QLatin1String("lines added after the last")) {
        model.insertText({last + 2, 0}, QStringLiteral("after();"));
    } else if (name == QLatin1String("the last lines deleted")) {
        model.deleteText({last - 3, 2}, {last, lines.lineLength(last)});
    } else if (name == QLatin1String("the first line deleted")) {
        model.deleteText({0, 0}, {1, 0});
    } else if (name == QLatin1String("line endings switched")) {
        if (editor.lineEnding() == TextFileCoding::CrLf)
            editor.setLineEndingLF();
        else
            editor.setLineEndingCRLF();
        model.insertText({last / 2, 0}, QStringLiteral("x"));
    }
}

} // namespace

void tst_CodeEditLargeFiles::rangesOfTheFileSaveTheEditedText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("edits");
    QTest::addColumn<qint64>("pieceSize");
    const QByteArray source = generatedSource(9000);
    QByteArray shortLines;
    for (int i = 0; i < 9000; ++i)
        shortLines += "a=" + QByteArray::number(i % 10) + ";\n";
    QByteArray longLine = source;
    longLine.insert(source.indexOf("table_4500"), QByteArray(20000, 'L'));
    const QList<QPair<const char *, QByteArray>> shapes{
            {"LF", source},
            {"CR LF", withCrLf(source)},
            {"no final line feed", source.left(source.size() - 1)},
            {"UTF-8 mark", "\xEF\xBB\xBF" + source},
            {"5-byte lines", shortLines},
            {"a line of 20 KB", longLine},
    };
    const QStringList edits{QStringLiteral("start, middle and end"),
                            QStringLiteral("lines shown and marked in the middle"),
                            QStringLiteral("lines added after the last"),
                            QStringLiteral("the last lines deleted"),
                            QStringLiteral("the first line deleted"),
                            QStringLiteral("line endings switched")};
    for (const auto &shape : shapes) {
        for (const QString &name : edits) {
            QTest::addRow("%s, %s", shape.first, qPrintable(name))
                    << shape.second << name << (qint64(4) << 20);
        }
        QTest::addRow("%s, start, middle and end, pieces of 1000 bytes", shape.first)
                << shape.second << edits.first() << qint64(1000);
    }
    QTest::newRow("CR LF and LF mixed, start, middle and end")
            << source + withCrLf(source) << edits.first() << (qint64(4) << 20);
}

void tst_CodeEditLargeFiles::rangesOfTheFileSaveTheEditedText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, edits);
    QFETCH(qint64, pieceSize);
    const QString lazyPath = file(QStringLiteral("lazy.c"));
    const QString wholePath = file(QStringLiteral("whole.c"));
    QVERIFY(writeBytes(lazyPath, bytes));
    QVERIFY(writeBytes(wholePath, bytes));
    // A file with mixed line endings says so when it is read.
    AnsweringBoxes boxes({QStringLiteral("OK"), QStringLiteral("OK")});

    CodeEdit lazy;
    QVERIFY(lazy.load(Path(lazyPath), QStringLiteral("Default")));
    QVERIFY(lazilyRead(lazy));
    CodeEdit::lazyReadThreshold = qint64(1) << 40;
    CodeEdit whole;
    QVERIFY(whole.load(Path(wholePath), QStringLiteral("Default")));
    QVERIFY(!lazilyRead(whole));

    CodeEdit::savePieceSize = pieceSize;
    for (int round = 0; round < 2; ++round) {
        editByName(lazy, edits);
        editByName(whole, edits);
        QCOMPARE(lazy.text(), whole.text());
        QVERIFY(lazy.save());
        QVERIFY(whole.save());
        const QByteArray expected = readBytes(wholePath);
        const QByteArray written = readBytes(lazyPath);
        // Where they differ, for the failure message.
        int at = 0;
        while (at < written.size() && at < expected.size() && written[at] == expected[at])
            ++at;
        QVERIFY2(written == expected,
                 qPrintable(QStringLiteral("round %1: first difference at byte %2 of %3: %4")
                                    .arg(round)
                                    .arg(at)
                                    .arg(expected.size())
                                    .arg(QString::fromLatin1(written.mid(at, 40).toHex()))));
        QCOMPARE(lazy.fileSize(), expected.size());
        // The document reads from the file just written: the same text, line by line.
        QVERIFY(lazilyRead(lazy));
        QCOMPARE(lazy.text(), whole.text());
        const int count = lazy.model().lineCount();
        for (const int line : {0, 1, count / 3, count / 2, count - 2, count - 1})
            QCOMPARE(lazy.model().lines().lineText(line), whole.model().lines().lineText(line));
    }
    CodeEdit::savePieceSize = qint64(4) << 20;
    // Undone to the start, the file is what it was, its line endings made alike.
    while (lazy.model().canUndo())
        lazy.undo();
    QVERIFY(lazy.save());
    const bool mixed = bytes.count("\r\n") > 0 && bytes.count("\r\n") != bytes.count('\n');
    if (!mixed && edits != QLatin1String("line endings switched"))
        QCOMPARE(readBytes(lazyPath), bytes);
}

void tst_CodeEditLargeFiles::theSaveProgressLeavesTheStatusBar()
{
    const QString path = file(QStringLiteral("progress.c"));
    QVERIFY(writeBytes(path, generatedSource(20000)));
    CodeEdit editor;
    QVERIFY(editor.load(Path(path), QStringLiteral("Default")));
    edit(editor);
    QSignalSpy messages(&editor, &CodeEdit::message);
    // Progress from the start, in small pieces: shown more than once, then taken away.
    CodeEdit::saveProgressDelay = 0;
    CodeEdit::savePieceSize = 4096;
    const bool saved = editor.save();
    CodeEdit::saveProgressDelay = 100;
    CodeEdit::savePieceSize = qint64(4) << 20;
    QVERIFY(saved);
    QStringList texts;
    for (const QList<QVariant> &arguments : messages)
        texts << arguments.first().toString();
    QVERIFY2(texts.size() >= 2, qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(texts.first().startsWith(QStringLiteral("Saving progress.c: ")),
             qPrintable(texts.first()));
    QCOMPARE(texts.last(), QString());
}

void tst_CodeEditLargeFiles::aSaveInSmallPiecesWritesTheSameBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF") << QByteArray("int main()\r\n{\r\n}\r\n");
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F"
                                              "e\nzwei\n");
    QTest::newRow("UTF-16 with its mark") << QByteArray("\xFF\xFEx\0\n\0y\0\n\0z\0", 12);
    QTest::newRow("no final line feed") << QByteArray("x\ny");
    QTest::newRow("a large file") << generatedSource(20000);
}

void tst_CodeEditLargeFiles::aSaveInSmallPiecesWritesTheSameBytes()
{
    // Pieces of a few bytes: the save never holds the document whole, and what it writes is
    // what one piece would have been, mark, line endings and edited lines included.
    QFETCH(QByteArray, bytes);
    QByteArray written[2];
    for (int round = 0; round < 2; ++round) {
        const QString path = file(QStringLiteral("f%1.c").arg(round));
        QVERIFY(writeBytes(path, bytes));
        CodeEdit editor;
        QVERIFY(editor.load(Path(path), QStringLiteral("Default")));
        editor.model().insertText({0, 0}, QStringLiteral("// \u00e9 first\n"));
        const int last = editor.model().lineCount() - 1;
        editor.model().insertText({last, editor.model().lines().lineLength(last)},
                                  QStringLiteral("\nint end;"));
        CodeEdit::savePieceSize = round == 0 ? qint64(1) << 40 : 3;
        const bool saved = editor.save();
        CodeEdit::savePieceSize = qint64(4) << 20;
        QVERIFY(saved);
        written[round] = readBytes(path);
        QCOMPARE(editor.fileSize(), written[round].size());
    }
    QCOMPARE(written[1], written[0]);
    QVERIFY(written[0].size() > bytes.size());
}

// A save in pieces says how much of the document it has written: a part of the way at its
// first piece, rising after that.
void tst_CodeEditLargeFiles::aSaveShowsHowFarItIs()
{
    const QString path = file(QStringLiteral("progress.c"));
    QByteArray bytes;
    for (int i = 0; i < 8; ++i)
        bytes += "int line" + QByteArray::number(i) + ";\n";
    QVERIFY(writeBytes(path, bytes));
    CodeEdit editor;
    QVERIFY(editor.load(Path(path), QStringLiteral("Default")));
    editor.model().insertText({0, 0}, QStringLiteral("// edited\n"));
    QSignalSpy messages(&editor, &CodeEdit::message);
    // A line a piece, the progress shown from the first piece on.
    CodeEdit::savePieceSize = 3;
    CodeEdit::saveProgressDelay = 0;
    const bool saved = editor.save();
    CodeEdit::savePieceSize = qint64(4) << 20;
    CodeEdit::saveProgressDelay = 100;
    QVERIFY(saved);
    QList<int> shown;
    const QRegularExpression progress(QStringLiteral("^Saving progress\\.c: (\\d+)%$"));
    for (const QList<QVariant> &message : messages) {
        const QRegularExpressionMatch match = progress.match(message.first().toString());
        if (match.hasMatch())
            shown << match.captured(1).toInt();
    }
    // Ten lines (the empty last one too): the first piece is a tenth of the way.
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown.first() > 0 && shown.first() < 50, qPrintable(QString::number(shown.first())));
    for (int i = 1; i < shown.size(); ++i)
        QVERIFY(shown.at(i) > shown.at(i - 1));
}

void tst_CodeEditLargeFiles::editsSaveAsOnAFileReadWhole()
{
    const QByteArray bytes = generatedSource(20000);
    const QString lazyPath = file(QStringLiteral("lazy.c"));
    const QString wholePath = file(QStringLiteral("whole.c"));
    QVERIFY(writeBytes(lazyPath, bytes));
    QVERIFY(writeBytes(wholePath, bytes));

    CodeEdit lazy;
    QVERIFY(lazy.load(Path(lazyPath), QStringLiteral("Default")));
    QVERIFY(lazilyRead(lazy));
    CodeEdit::lazyReadThreshold = qint64(1) << 40;
    CodeEdit whole;
    QVERIFY(whole.load(Path(wholePath), QStringLiteral("Default")));
    QVERIFY(!lazilyRead(whole));

    edit(lazy);
    edit(whole);
    QCOMPARE(lazy.text(), whole.text());
    QVERIFY(lazy.save());
    QVERIFY(whole.save());
    QCOMPARE(readBytes(lazyPath), readBytes(wholePath));

    // Again, on the document read from the file just written; then undone to the start.
    edit(lazy);
    edit(whole);
    QVERIFY(lazy.save());
    QVERIFY(whole.save());
    QCOMPARE(readBytes(lazyPath), readBytes(wholePath));
    while (lazy.model().canUndo())
        lazy.undo();
    QCOMPARE(lazy.text(), QString::fromUtf8(bytes));
    QVERIFY(lazy.save());
    QCOMPARE(readBytes(lazyPath), bytes);
}

void tst_CodeEditLargeFiles::aFileChangedInPlaceIsNotWrittenOver_data()
{
    QTest::addColumn<bool>("shortened");
    QTest::addColumn<QString>("reason");
    // Shortened: the lines past its end can no longer be read.
    QTest::newRow("shortened") << true << "the file became shorter on disk while it was open";
    // Rewritten with as many bytes: the untouched lines would be the other program's.
    QTest::newRow("rewritten in place, same size")
            << false << "the file was written on disk while it was open";
}

void tst_CodeEditLargeFiles::aFileChangedInPlaceIsNotWrittenOver()
{
    QFETCH(bool, shortened);
    QFETCH(QString, reason);
    const QByteArray bytes = generatedSource(20000);
    const QString path = file(QStringLiteral("changing.c"));
    QVERIFY(writeBytes(path, bytes));
    struct stat read = {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &read) == 0);
    CodeEdit editor;
    editor.resize(800, 600);
    QVERIFY(editor.load(Path(path), QStringLiteral("Default")));
    QVERIFY(lazilyRead(editor));
    const TextLineSource *source = editor.model().lines().source();
    QString why;
    QVERIFY(source->store().intact(&why));
    editor.model().insertText({0, 0}, QStringLiteral("// edited\n"));

    // Changed in place by another program, on the same inode.
    if (shortened) {
        QVERIFY(::truncate(QFile::encodeName(path).constData(), bytes.size() / 2) == 0);
    } else {
        QFile other(path);
        QVERIFY(other.open(QIODevice::ReadWrite));
        QVERIFY(other.write(QByteArray(bytes).replace("scale", "SCALE")) == bytes.size());
        other.close();
        // At the clock's next tick, however soon the other program wrote.
        struct timespec later[2] = {read.st_mtim, read.st_mtim};
        later[1].tv_sec += 1;
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), later, 0) == 0);
        QCOMPARE(QFileInfo(path).size(), qint64(bytes.size()));
    }
    const QByteArray theirs = readBytes(path);
    QVERIFY(!source->store().intact(&why));
    QCOMPARE(why, reason);
    editor.model().setTopLine(19000);
    QImage image(editor.size(), QImage::Format_ARGB32_Premultiplied);
    editor.render(&image);

    // Told that the file changed, the user answers Overwrite: the editor cannot write the
    // lines it never read, and says so.
    AnsweringBoxes boxes({QStringLiteral("&Overwrite"), QStringLiteral("OK")});
    QVERIFY(!editor.save());
    QCOMPARE(boxes.headings,
             (QStringList{QStringLiteral("File changed on disk"),
                          QStringLiteral("Can't write file")}));
    QVERIFY2(boxes.messages.value(1).contains(reason), qPrintable(boxes.messages.value(1)));
    QCOMPARE(readBytes(path), theirs);
    QVERIFY(editor.isModified());
}

void tst_CodeEditLargeFiles::aGigabyteFileOpensAndTakesAnEditAtItsEnd()
{
    // A line feed every 64 KiB of a sparse 1 GiB file: 16,384 lines of NUL bytes that use
    // little disk; a smaller file where even that is short.
    const qint64 size = QStorageInfo(m_dir->path()).bytesAvailable() > (qint64(4) << 30)
                                ? qint64(1) << 30
                                : qint64(64) << 20;
    const qint64 step = 64 * 1024;
    const QString path = file(QStringLiteral("huge.txt"));
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(out.resize(size));
        for (qint64 at = step - 1; at < size; at += step) {
            QVERIFY(out.seek(at));
            QVERIFY(out.putChar('\n'));
        }
        QVERIFY(out.seek(size - 5));
        QVERIFY(out.write("tail", 4) == 4);
    }
    CodeEdit::lazyReadThreshold = qint64(8) << 20;
    CodeEdit editor;
    editor.resize(800, 600);
    QVERIFY(editor.load(Path(path), QStringLiteral("Default")));
    QVERIFY(lazilyRead(editor));
    CodeEditModel &model = editor.model();
    QCOMPARE(model.lineCount(), int(size / step) + 1);
    const int last = model.lineCount() - 1;
    QCOMPARE(model.lines().lineText(last), QString());
    QCOMPARE(model.lines().lineText(last - 1).right(5),
             QStringLiteral("tail\n").left(4).prepend(QChar(0)));
    model.insertText({last, 0}, QStringLiteral("int added;"));
    QCOMPARE(model.lines().lineText(last), QStringLiteral("int added;"));
    QImage image(editor.size(), QImage::Format_ARGB32_Premultiplied);
    model.setTopLine(last - 10);
    editor.render(&image);
    // Only the lines shown or changed hold text.
    int held = 0;
    qint64 offset = 0;
    int length = 0;
    for (int i = 0; i < model.lineCount(); ++i)
        held += model.lines().originalBytes(i, &offset, &length) ? 0 : 1;
    QVERIFY2(held < 200, qPrintable(QString::number(held)));

    // Too large to be one text: copying it all says so instead of failing.
    if (size > CodeEdit::maximumClipboardText) {
        editor.selectAll();
        QSignalSpy messages(&editor, &CodeEdit::message);
        editor.copy(false);
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.first().first().toString().startsWith(
                QStringLiteral("The selection is too large for the clipboard")));
    }
    // Nor is the file given to the code model.
    QVERIFY(editor.beyondCodeModel());
    QVERIFY(!editor.codeModel());
}

QTEST_MAIN(tst_CodeEditLargeFiles)
#include "tst_codeeditlargefiles.moc"

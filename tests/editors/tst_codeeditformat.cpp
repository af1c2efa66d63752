// The code editor's source formatting through clang-format, in the started environment: a
// real C file formatted by Debian's clang-format as one undo step, the command line by the
// options and the selection, the trailing empty lines, and formatters that fail (exit code,
// error output, a refused save), which leave the document as it was and report to the code
// formatter's log.

#include "editcore/codeeditlinelist.h"
#include "editorfiletesting.h"
#include "editors/codeedit.h"
#include "editors/editorfiledialogs.h"
#include "editors/editormainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "foundation/trace.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "projects/macroexpander.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/userdirectories.h"
#include "startup/environmentstartup.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

class tst_CodeEditFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void aRealCFileIsFormattedAsOneUndoStep();
    void commandLine_data();
    void commandLine();
    void trailingEmptyLinesOnlyForTheWholeDocument();
    void aFailingFormatterLeavesTheDocument_data();
    void aFailingFormatterLeavesTheDocument();
    void aRefusedSaveRunsNoFormatter();
    void theFormatterStyleComesFromTheMenuIndex();

private:
    // Makes the installation's formatter: a link to Debian's clang-format, or a script.
    void installFormatter(const QByteArray &script = QByteArray());
    // Returns the path of the new file in m_dir, or a null string when it can't be opened. The
    // bytes reach the disk when the local QFile is destroyed on return, so a caller can load the
    // file at once.
    QString writeFile(const QString &name, const QByteArray &bytes);
    static void setOption(int position, const QString &value)
    {
        environmentSettings->option(position)->setValue(value);
    }
    QString installedProgram() const
    {
        return m_root->filePath(QStringLiteral("llvm/bin/clang-format"));
    }

    QTemporaryDir m_user;
    // Held by pointer so that init can replace the directory for every test: assigning a new one
    // deletes the old directory with its contents, and no formatter script or marker file reaches
    // the next test.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_clangFormat;
};

namespace {

const QByteArray messySource = "#include <stdio.h>\n"
                               "int  add( int a,int b ){return a+b;}\n"
                               "int main( void )\n"
                               "{\n"
                               "    printf( \"%d\\n\",add( 1,2 ) );\n"
                               "  return 0 ;\n"
                               "}\n";

// The main window's code formatter log.
class FormatterLogWindow : public NullEditorMainWindow
{
public:
    BuildLog log;
    // The override has to be const, yet the caller needs a log it can write to, hence the cast.
    // The log is owned by this window and goes with it.
    BuildLog *formatterBuildLog() const override { return const_cast<BuildLog *>(&log); }
};

// Walks the top-level rows in list order and joins message and status with a bar, so one
// comparison checks both. The casts rely on the log's list holding nothing but BuildLogItem rows.
QStringList rowTexts(BuildLog &log)
{
    QStringList texts;
    for (auto *row = static_cast<BuildLogItem *>(log.listView()->firstChild()); row;
         row = static_cast<BuildLogItem *>(row->nextSibling())) {
        texts << row->message() + QLatin1Char('|') + row->statusText();
    }
    return texts;
}

} // namespace

void tst_CodeEditFormat::initTestCase()
{
    QVERIFY(m_user.isValid());
    // Set before the start-up, so that the environment works in the temporary user directory and
    // the settings changed by these tests stay out of the real one.
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_user.filePath(QStringLiteral("user"))));
    forgetRootUserDirectory();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    traceOutputPath = "stderr";
    QVERIFY(EnvironmentStartup::start());
    m_clangFormat = QStandardPaths::findExecutable(QStringLiteral("clang-format"));
    QVERIFY2(!m_clangFormat.isEmpty(), "clang-format is installed by scripts/install-deps");
}

void tst_CodeEditFormat::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_root->isValid());
    // The macro has to follow m_root, which is new for every test; with the old value the editor
    // would look for the formatter in a deleted directory.
    MacroExpander::instance()->setSystemMacro(QStringLiteral("AmbrelDir"), m_root->path());
    CodeEdit::setBackupGenerations(0);
    setOption(EnvironmentOption::EditorDefaultLineEnding, QStringLiteral("LF"));
    setOption(EnvironmentOption::EditorRemoveTrailingWhitespace, QStringLiteral("No"));
    setOption(EnvironmentOption::EditorTabsOnSave, QStringLiteral("Leave"));
    setOption(EnvironmentOption::FormatterUseStyleFile, QStringLiteral("No"));
    setOption(EnvironmentOption::FormatterExtraStyle, QString());
    setOption(EnvironmentOption::FormatterTrailingEmptyLines, QStringLiteral("1"));
    setOption(EnvironmentOption::FormatterStyle, QStringLiteral("LLVM"));
    installFormatter();
}

void tst_CodeEditFormat::cleanupTestCase()
{
    CodeEdit::setBackupGenerations(1);
    EnvironmentStartup::stop();
}

void tst_CodeEditFormat::installFormatter(const QByteArray &script)
{
    const QString program = installedProgram();
    QVERIFY(QDir().mkpath(QFileInfo(program).path()));
    QFile::remove(program);
    if (script.isEmpty()) {
        QVERIFY(QFile::link(m_clangFormat, program));
        return;
    }
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + script);
    // Closed before the permissions are set and the script is run: the text has to be flushed, and
    // Linux refuses to execute a file that is still open for writing.
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QString tst_CodeEditFormat::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

void tst_CodeEditFormat::aRealCFileIsFormattedAsOneUndoStep()
{
    const QString path = writeFile(QStringLiteral("demo.c"), messySource);
    // The oracle: Debian's clang-format on a copy of the file, in the same style.
    const QString copy = writeFile(QStringLiteral("copy.c"), messySource);
    QProcess oracle;
    oracle.start(m_clangFormat, {QStringLiteral("-style={BasedOnStyle: LLVM}"), copy});
    QVERIFY(oracle.waitForFinished(60000));
    QCOMPARE(oracle.exitCode(), 0);
    const QString expected = QString::fromUtf8(oracle.readAllStandardOutput());
    // Guards the comparison below: if the style left this source alone, an editor that did nothing
    // would pass too.
    QVERIFY(expected != QString::fromUtf8(messySource));

    CodeEdit editor;
    QVERIFY(editor.load(Path(path), QString()));
    const QString original = editor.text();
    editor.setCaretPosition({4, 3});
    editor.sourceFormat();

    QCOMPARE(editor.text(), expected);
    QVERIFY(editor.isModified());
    QCOMPARE(editor.caret(), CodeBufferPosition(4, 3));
    // A caret beyond the formatted text is brought back into it.
    editor.undo();
    editor.setCaretPosition({5, 6});
    editor.sourceFormat();
    QCOMPARE(editor.caret(), CodeBufferPosition(5, 1));
    // The file holds what was saved before formatting; the formatted text is not saved yet.
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), messySource);

    // A single undo has to bring back the whole source, which shows that the formatted text went
    // in as one step, however many lines differ.
    editor.undo();
    QCOMPARE(editor.text(), original);
    editor.redo();
    QCOMPARE(editor.text(), expected);
}

void tst_CodeEditFormat::commandLine_data()
{
    QTest::addColumn<bool>("styleFile");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<CodeEditSelection>("selection");
    QTest::addColumn<QStringList>("tail");

    // Line -1 marks a row without a selection; commandLine then leaves the caret as it is after
    // loading. In the expected lists "@" stands for the file's path, which isn't known yet because
    // the data function runs before init.
    const CodeEditSelection none({-1, -1}, {-1, -1});
    QTest::newRow("whole document")
            << false << QString() << none << QStringList{"-style={BasedOnStyle: LLVM}", "@"};
    // The option holds "IndentWidth: 8;;A\;B". Semicolons separate entries, the empty one between
    // the two is dropped, and the escaped semicolon belongs to its entry, which leaves
    // "IndentWidth: 8" and "A;B".
    QTest::newRow("extra entries")
            << false << QStringLiteral("IndentWidth: 8;;A\\;B") << none
            << QStringList{"-style={BasedOnStyle: LLVM, IndentWidth: 8, A;B}", "@"};
    // Here the option is "A\\B;C: 1\". The doubled backslash gives one, and the last backslash,
    // with nothing after it to escape, is kept as it is.
    QTest::newRow("extra entries: a backslash before any character")
            << false << QStringLiteral("A\\\\B;C: 1\\") << none
            << QStringList{"-style={BasedOnStyle: LLVM, A\\B, C: 1\\}", "@"};
    QTest::newRow("extra entries: only separators")
            << false << QStringLiteral(";;;") << none
            << QStringList{"-style={BasedOnStyle: LLVM}", "@"};
    // With a style file the extra entries are ignored, since they can only be added to a style
    // given in braces.
    QTest::newRow("style file") << true << QStringLiteral("IndentWidth: 8") << none
                                << QStringList{"-style=file", "@"};
    QTest::newRow("selection ending at column 0")
            << true << QString() << CodeEditSelection({3, 0}, {5, 0})
            << QStringList{"-style=file", "@", "-lines=4:5"};
    QTest::newRow("selection ending inside a line")
            << true << QString() << CodeEditSelection({3, 0}, {5, 2})
            << QStringList{"-style=file", "@", "-lines=4:6"};
    QTest::newRow("selection made backwards")
            << true << QString() << CodeEditSelection({5, 2}, {3, 4})
            << QStringList{"-style=file", "@", "-lines=4:6"};
    QTest::newRow("selection inside one line")
            << true << QString() << CodeEditSelection({2, 1}, {2, 4})
            << QStringList{"-style=file", "@", "-lines=3:3"};
}

void tst_CodeEditFormat::commandLine()
{
    QFETCH(bool, styleFile);
    QFETCH(QString, extra);
    QFETCH(CodeEditSelection, selection);
    QFETCH(QStringList, tail);
    setOption(EnvironmentOption::FormatterUseStyleFile,
              styleFile ? QStringLiteral("Yes") : QStringLiteral("No"));
    setOption(EnvironmentOption::FormatterExtraStyle, extra);

    const QString path = writeFile(QStringLiteral("lines.c"), messySource);
    CodeEdit editor;
    QVERIFY(editor.load(Path(path), QString()));
    if (selection.first.line >= 0)
        editor.setSelection(selection);
    tail.replaceInStrings(QStringLiteral("@"), path);
    QCOMPARE(editor.sourceFormatCommandLine(), QStringList{installedProgram()} + tail);
}

void tst_CodeEditFormat::trailingEmptyLinesOnlyForTheWholeDocument()
{
    setOption(EnvironmentOption::FormatterTrailingEmptyLines, QStringLiteral("3"));
    const QByteArray source = "int  a;\nint  b;\nint  c;\n";
    const QString path = writeFile(QStringLiteral("trailing.c"), source);
    CodeEdit editor;
    QVERIFY(editor.load(Path(path), QString()));
    editor.sourceFormat();
    QCOMPARE(editor.text(), QStringLiteral("int a;\nint b;\nint c;\n\n\n"));

    // Only the middle line, from a fresh copy: the rest of the file keeps its ending.
    const QString other = writeFile(QStringLiteral("range.c"), source);
    CodeEdit ranged;
    QVERIFY(ranged.load(Path(other), QString()));
    ranged.setSelection(CodeEditSelection({1, 0}, {2, 0}));
    ranged.sourceFormat();
    QCOMPARE(ranged.text(), QStringLiteral("int  a;\nint b;\nint  c;\n"));
}

void tst_CodeEditFormat::aFailingFormatterLeavesTheDocument_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("reported");

    QTest::newRow("exit 1 without error output")
            << QByteArray("exit 1\n")
            << QStringLiteral("The source formatter \"%1\" failed with exit code 1")
            << QStringLiteral("The source formatter \"%1\" failed with exit code 1");
    // The script writes usable text to standard output as well, to show that it is discarded. The
    // log row takes all the error output, while the error signal carries just its first line.
    QTest::newRow("error output") << QByteArray(
            "echo 'int x;'\necho 'YAML:1:2: error: unknown key' >&2\n"
            "echo 'second line' >&2\nexit 1\n")
                                  << QStringLiteral("YAML:1:2: error: unknown key\nsecond line")
                                  << QStringLiteral("YAML:1:2: error: unknown key");
    // The shell kills itself with a signal, which QProcess reports as a crash and not as an exit
    // code.
    QTest::newRow("crash") << QByteArray("echo 'int x;'\nkill -SEGV $$\n")
                           << QStringLiteral("The source formatter \"%1\" crashed")
                           << QStringLiteral("The source formatter \"%1\" crashed");
}

void tst_CodeEditFormat::aFailingFormatterLeavesTheDocument()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, row);
    QFETCH(QString, reported);
    installFormatter(script);
    FormatterLogWindow window;
    // Declared after the window and so destroyed before it: the service doesn't refer to a window
    // that is gone.
    const Service<EditorMainWindow>::Registration registered(&window);

    const QString path = writeFile(QStringLiteral("kept.c"), messySource);
    CodeEdit editor;
    QVERIFY(editor.load(Path(path), QString()));
    // Makes the document differ from its file, so that the save before formatting has something to
    // write and isModified can show that it happened.
    editor.model().insertText({2, 0}, QStringLiteral("/* typed */ "));
    const QString typed = editor.text();
    QSignalSpy errors(&editor, &CodeEdit::error);
    editor.sourceFormat();

    QCOMPARE(editor.text(), typed);
    // The typed text was saved before the formatter ran.
    QVERIFY(!editor.isModified());
    QCOMPARE(errors.count(), 1);
    // The program's path lies in this test's temporary directory and is filled in here. The row
    // for error output has no placeholder and stays unchanged.
    reported.replace(QLatin1String("%1"), installedProgram());
    row.replace(QLatin1String("%1"), installedProgram());
    QCOMPARE(errors.first().first().toString(), reported);
    QCOMPARE(rowTexts(window.log), QStringList{row + "|Completed"});
}

void tst_CodeEditFormat::aRefusedSaveRunsNoFormatter()
{
    const QString marker = m_dir->filePath(QStringLiteral("formatter-ran"));
    // The script leaves a file behind when it runs, so the missing marker proves that the
    // formatter wasn't started, which unchanged text alone would not.
    installFormatter("touch '" + QFile::encodeName(marker) + "'\nexit 0\n");
    ScriptedFileDialogs dialogs; // no answers: the save-as dialog is cancelled
    const Service<EditorFileDialogs>::Registration registered(&dialogs);

    CodeEdit unnamed;
    unnamed.setText(QStringLiteral("int  x;\n"));
    unnamed.sourceFormat();
    QCOMPARE(dialogs.captions.size(), 1);
    QCOMPARE(unnamed.text(), QStringLiteral("int  x;\n"));
    QVERIFY(!QFile::exists(marker));

    // A read-only document is neither saved nor formatted.
    const QString path = writeFile(QStringLiteral("locked.c"), messySource);
    CodeEdit locked;
    QVERIFY(locked.load(Path(path), QString()));
    locked.setModState(Edit::Locked, true);
    locked.sourceFormat();
    QVERIFY(!QFile::exists(marker));
}

void tst_CodeEditFormat::theFormatterStyleComesFromTheMenuIndex()
{
    const QString path = writeFile(QStringLiteral("style.c"), "int  x;\n");
    CodeEdit editor;
    QVERIFY(editor.load(Path(path), QString()));
    editor.setFormatterStyle(1);
    QCOMPARE(environmentSettings->option(EnvironmentOption::FormatterStyle)->value(),
             QStringLiteral("GNU"));
    QCOMPARE(editor.sourceFormatCommandLine().at(1), QStringLiteral("-style={BasedOnStyle: GNU}"));
    // An index outside the menu is ignored, and the option keeps the GNU style set by index 1.
    editor.setFormatterStyle(99);
    QCOMPARE(environmentSettings->option(EnvironmentOption::FormatterStyle)->value(),
             QStringLiteral("GNU"));
}

QTEST_MAIN(tst_CodeEditFormat)
#include "tst_codeeditformat.moc"

// The source formatter without the editor: the inline style made from formatting options and
// extra entries (checked against Debian's clang-format, which must accept it), the command
// line, the run of a real and of misbehaving formatters, and the text made from the output.

#include "editcore/sourceformatter.h"
#include "testregistry.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

using SourceFormatter::StyleOption;

Q_DECLARE_METATYPE(StyleOption)

class tst_SourceFormatter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void styleEntry_data();
    void styleEntry();
    void entriesAreSeparatedAndClosed();
    void theStyleFileReplacesTheEntries();
    void clangFormatAcceptsTheInlineStyle();
    void commandLineOrder();
    void findProgramPrefersTheInstallation();
    void aRealRunFormatsTheFile();
    void failedRuns_data();
    void failedRuns();
    void aMissingProgramIsNotStarted();
    void formattedText_data();
    void formattedText();

private:
    QString script(const QString &name, const QByteArray &body);

    QTemporaryDir m_dir;
    QString m_clangFormat;
};

// Qt Test calls this once before the other cases and runs none of them if it fails, so they can
// rely on the directory and on a non-empty m_clangFormat.
void tst_SourceFormatter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_clangFormat = QStandardPaths::findExecutable(QStringLiteral("clang-format"));
    QVERIFY2(!m_clangFormat.isEmpty(), "clang-format is installed by scripts/install-deps");
}

// Writes an executable shell script into the temporary directory and returns its path, or an empty
// string if the file cannot be opened. A second call with the same name overwrites the first
// script.
QString tst_SourceFormatter::script(const QString &name, const QByteArray &body)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n" + body);
    // Closing flushes the script and also has to come before it is run, because Linux refuses to
    // execute a file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Each row appends one option to an empty string, so the result includes the opening "-style={"
// but no closing brace, which styleArgument() adds. The entry's name is the last part of the
// option's path, and the number in the option selects how its value is written.
void tst_SourceFormatter::styleEntry_data()
{
    QTest::addColumn<StyleOption>("option");
    QTest::addColumn<QString>("style");

    const QString prefix = QStringLiteral("Text Editor/Formatting/");
    QTest::newRow("Boolean on") << StyleOption{prefix + "SortIncludes", 0, "true", {}}
                                << "-style={SortIncludes: true";
    QTest::newRow("Boolean off") << StyleOption{prefix + "SortIncludes", 0, "false", {}}
                                 << "-style={SortIncludes: false";
    QTest::newRow("integer") << StyleOption{prefix + "ColumnLimit", 1, "100", {}}
                             << "-style={ColumnLimit: 100";
    QTest::newRow("negative ranged integer")
            << StyleOption{prefix + "AccessModifierOffset", 3, "-4", {}}
            << "-style={AccessModifierOffset: -4";
    QTest::newRow("text with a blank") << StyleOption{prefix + "CommentPragmas", 4, "^ IWYU", {}}
                                       << "-style={CommentPragmas: '^ IWYU'";
    // Inside a single-quoted YAML string a quote is written twice, so it's becomes 'it''s'. A
    // single one would end the string early.
    QTest::newRow("text with a quote doubled")
            << StyleOption{prefix + "CommentPragmas", 4, "it's", {}}
            << "-style={CommentPragmas: 'it''s'";
    // Lists take their items from the fourth field and leave the third one empty; an empty list is
    // still written, as [].
    QTest::newRow("list") << StyleOption{prefix + "ForEachMacros", 7, {}, {"foreach", "Q_FOREACH"}}
                          << "-style={ForEachMacros: [foreach, Q_FOREACH]";
    QTest::newRow("empty list") << StyleOption{prefix + "ForEachMacros", 7, {}, {}}
                                << "-style={ForEachMacros: []";
    QTest::newRow("enumeration") << StyleOption{prefix + "UseTab", 10, "Never", {}}
                                 << "-style={UseTab: Never";
    // The trailing slash is ignored and the group before the name is dropped, so
    // Braces/IndentWidth/ gives IndentWidth.
    QTest::newRow("name ending in a slash")
            << StyleOption{prefix + "Braces/IndentWidth/", 1, "3", {}} << "-style={IndentWidth: 3";
    // A number with no written form adds no entry, yet the opening of the argument is still there.
    QTest::newRow("type without an entry")
            << StyleOption{prefix + "Colour", 11, "red", {}} << "-style={";
}

void tst_SourceFormatter::styleEntry()
{
    QFETCH(StyleOption, option);
    QFETCH(QString, style);
    QString written;
    SourceFormatter::appendFormatStyleEntry(option, written);
    QCOMPARE(written, style);
}

void tst_SourceFormatter::entriesAreSeparatedAndClosed()
{
    const QList<StyleOption> options{{"Text Editor/Formatting/A", 0, "true", {}},
                                     {"Text Editor/Formatting/B", 1, "100", {}}};
    QCOMPARE(SourceFormatter::styleArgument(false, options, {}),
             QStringLiteral("-style={A: true, B: 100}"));
    // The empty extra entry is skipped, so no doubled comma appears between C and D. Without
    // options, as below, the first extra entry gets no leading comma either.
    QCOMPARE(SourceFormatter::styleArgument(false, options, {"C: 1", "", "D: 2"}),
             QStringLiteral("-style={A: true, B: 100, C: 1, D: 2}"));
    QCOMPARE(SourceFormatter::styleArgument(false, {}, {"C: 1"}), QStringLiteral("-style={C: 1}"));
    QCOMPARE(SourceFormatter::styleArgument(false, {}, {}), QStringLiteral("-style={}"));
}

void tst_SourceFormatter::theStyleFileReplacesTheEntries()
{
    const QList<StyleOption> options{{"Text Editor/Formatting/A", 0, "true", {}}};
    QCOMPARE(SourceFormatter::styleArgument(true, options, {"B: 1"}),
             QStringLiteral("-style=file"));
}

void tst_SourceFormatter::clangFormatAcceptsTheInlineStyle()
{
    const QString prefix = QStringLiteral("Text Editor/Formatting/");
    // The values differ from the LLVM defaults, such as 3 instead of 2 for IndentWidth, so finding
    // them in the dumped configuration shows that the entries were read and not just tolerated.
    const QList<StyleOption> options{
            {prefix + "BasedOnStyle", 10, "LLVM", {}},
            {prefix + "IndentWidth", 3, "3", {}},
            {prefix + "AccessModifierOffset", 1, "-3", {}},
            {prefix + "SortIncludes", 0, "false", {}},
            {prefix + "CommentPragmas", 4, "it's a pragma", {}},
            {prefix + "ForEachMacros", 7, {}, {"foreach", "Q_FOREACH"}},
            {prefix + "StatementMacros", 7, {}, {}},
    };
    const QString style = SourceFormatter::styleArgument(
            false, options, {"ColumnLimit: 77", "MacroBlockBegin: 'a;b'"});
    QProcess process;
    // The arguments go to the program as a list without a shell, so the blanks, quotes and braces
    // in the style need no further quoting.
    process.start(m_clangFormat, {style, QStringLiteral("--dump-config")});
    QVERIFY(process.waitForFinished(60000));
    const QByteArray errors = process.readAllStandardError();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             errors.constData());
    const QByteArray config = process.readAllStandardOutput();
    for (const char *expected : {"IndentWidth:     3",
                                 "AccessModifierOffset: -3",
                                 "SortIncludes:    Never",
                                 "CommentPragmas:  'it''s a pragma'",
                                 "ColumnLimit:     77",
                                 "MacroBlockBegin: 'a;b'",
                                 "  - Q_FOREACH"}) {
        QVERIFY2(config.contains(expected), expected);
    }
}

void tst_SourceFormatter::commandLineOrder()
{
    // A line range of 0 and 0 means the whole file and adds no -lines argument. The range 4 to 6
    // below is appended after the file, whose name stays one argument despite its blank.
    QCOMPARE(SourceFormatter::commandLine("/opt/cf", "-style=file", "/src/a.c", 0, 0),
             (QStringList{"/opt/cf", "-style=file", "/src/a.c"}));
    QCOMPARE(SourceFormatter::commandLine("/opt/cf", "-style={}", "/src/a b.c", 4, 6),
             (QStringList{"/opt/cf", "-style={}", "/src/a b.c", "-lines=4:6"}));
}

void tst_SourceFormatter::findProgramPrefersTheInstallation()
{
    const QString installed = script(QStringLiteral("installed-format"), "exit 0\n");
    QCOMPARE(SourceFormatter::findProgram(installed), installed);
    // Missing, or present but not a program: the system's clang-format.
    QCOMPARE(SourceFormatter::findProgram(m_dir.filePath(QStringLiteral("missing"))),
             m_clangFormat);
    QFile plain(m_dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // This file exists but was created without execute permission, so existence alone is not
    // enough to be chosen.
    QCOMPARE(SourceFormatter::findProgram(plain.fileName()), m_clangFormat);
}

void tst_SourceFormatter::aRealRunFormatsTheFile()
{
    const QString path = m_dir.filePath(QStringLiteral("messy file.c"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("int  main( void ){\nreturn 0 ;}\n");
    file.close();
    // The blank in the file name checks that it reaches the formatter as one argument. The
    // formatted text is expected on standard output, and the generous limit in milliseconds allows
    // for a slow machine.
    const SourceFormatter::Result result = SourceFormatter::run(
            SourceFormatter::commandLine(
                    m_clangFormat, QStringLiteral("-style={BasedOnStyle: LLVM}"), path, 0, 0),
            m_dir.path(),
            60000);
    QVERIFY2(result.succeeded(), qPrintable(result.errorLines.join('\n')));
    QCOMPARE(result.output, QByteArray("int main(void) { return 0; }\n"));
    QCOMPARE(result.exitCode, 0);
}

void tst_SourceFormatter::failedRuns_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("exit 1 with nothing on stderr")
            << QByteArray("echo 'partial'\nexit 1\n") << int(SourceFormatter::Result::ExitCode)
            << QStringList();
    // Anything on standard error counts as a failure even when the exit code is 0. It also takes
    // precedence over a non-zero code, as the next row shows.
    QTest::newRow("stderr with exit 0")
            << QByteArray("echo out\necho 'bad key' >&2\nexit 0\n")
            << int(SourceFormatter::Result::ErrorOutput) << QStringList{"bad key"};
    // Carriage returns and empty lines are removed from the messages, so these bytes give just
    // first and second.
    QTest::newRow("stderr lines with exit 1")
            << QByteArray("printf 'first\\r\\nsecond\\n\\n' >&2\nexit 1\n")
            << int(SourceFormatter::Result::ErrorOutput) << QStringList{"first", "second"};
    QTest::newRow("killed by a signal") << QByteArray("kill -SEGV $$\n")
                                        << int(SourceFormatter::Result::Crashed) << QStringList();
    // exec replaces the shell with sleep, so ending the started process ends the sleep too and
    // leaves no child holding the output pipes.
    QTest::newRow("hangs") << QByteArray("exec sleep 30\n")
                           << int(SourceFormatter::Result::TimedOut) << QStringList();
}

void tst_SourceFormatter::failedRuns()
{
    QFETCH(QByteArray, body);
    // The row's name, with hyphens for blanks, names the script, so each row gets a file of its
    // own.
    const QString program
            = script(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'), body);
    // The limit of 500 milliseconds is far below the 30 seconds of the hanging script, but the
    // other scripts have to finish within it as well.
    const SourceFormatter::Result result
            = SourceFormatter::run({program, QStringLiteral("-style=file")}, QString(), 500);
    QFETCH(int, status);
    QFETCH(QStringList, errors);
    QCOMPARE(int(result.status), status);
    QCOMPARE(result.errorLines, errors);
    QVERIFY(!result.succeeded());
    QVERIFY(!result.failureText(program).isEmpty());
}

void tst_SourceFormatter::aMissingProgramIsNotStarted()
{
    const QString program = m_dir.filePath(QStringLiteral("no-such-formatter"));
    const SourceFormatter::Result missing = SourceFormatter::run({program}, QString(), 500);
    QCOMPARE(missing.status, SourceFormatter::Result::NotStarted);
    QCOMPARE(missing.failureText(program),
             QStringLiteral("The source formatter \"%1\" could not be started").arg(program));
}

// The count says how many empty lines the text ends with, and -1 keeps the ending of the output.
// The last line end only closes its line: "a\nb\n" with 0 gives "a\nb", and with 1 it keeps one
// line end, which an editor shows as an empty last line.
void tst_SourceFormatter::formattedText_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("emptyLines");
    QTest::addColumn<QString>("text");

    QTest::newRow("final line end closes the last line") << QByteArray("a\nb\n") << 0 << "a\nb";
    QTest::newRow("one trailing empty line") << QByteArray("a\nb\n") << 1 << "a\nb\n";
    QTest::newRow("three trailing empty lines") << QByteArray("a\n") << 3 << "a\n\n\n";
    QTest::newRow("carriage returns dropped") << QByteArray("a\r\nb\r\n") << 1 << "a\nb\n";
    QTest::newRow("no final line end") << QByteArray("a\nb") << 0 << "a\nb";
    // An empty text already is one empty line, so a count of 1 adds nothing.
    QTest::newRow("empty output") << QByteArray() << 1 << "";
    QTest::newRow("kept ending") << QByteArray("a\nb\n") << -1 << "a\nb\n";
    QTest::newRow("kept ending without line end") << QByteArray("a\nb") << -1 << "a\nb";
    // The two bytes c3 a9 have to become one character although formattedText() is called with a
    // null second argument.
    QTest::newRow("UTF-8") << QByteArray("const char *s = \"\xc3\xa9\";\n") << 0
                           << QString::fromUtf8("const char *s = \"\xc3\xa9\";");
}

void tst_SourceFormatter::formattedText()
{
    QFETCH(QByteArray, output);
    QFETCH(int, emptyLines);
    QFETCH(QString, text);
    QCOMPARE(SourceFormatter::formattedText(output, nullptr, emptyLines), text);
}

QTEST_GUILESS_MAIN(tst_SourceFormatter)
#include "tst_sourceformatter.moc"

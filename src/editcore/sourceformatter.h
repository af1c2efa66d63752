#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QTextCodec;

// The code editor's source formatting with the external clang-format, without the editor:
// the style argument made from the formatting options, the command line, and the run of the
// program with an argument vector (never through a shell). The editor saves its document,
// runs the program on the saved file and replaces its text with the output only when the run
// succeeded.
namespace SourceFormatter {

// The name prefix of the options that become entries of the inline style.
inline constexpr char optionPrefix[] = "Text Editor/Formatting/";
// The program under the installation root, before macro expansion.
inline constexpr char installedProgram[] = "$(AmbrelDir)/llvm/bin/clang-format";

// One formatting option as the inline style renders it: its full name (the last non-empty
// part after a '/' is the style key), its property type code and its value, the items for a
// list of texts and the text for the other types.
struct StyleOption
{
    QString name;
    int type = 0;
    QString text;
    QStringList items;
};

// The style key of an option name: the last non-empty part when split at '/'.
QString styleKey(const QString &name);
// Appends the option's entry to the style text, which starts with "-style={" when empty and
// takes ", " before every later entry. Types: 0 Boolean ("true"/"false"), 1 and 3 integer
// (decimal), 4 text (single-quoted, a quote in it doubled), 7 list ("[a, b]"), 10
// enumeration (the value's text). Another type writes the separator and no entry.
void appendFormatStyleEntry(const StyleOption &option, QString &style);
// The whole style argument: "-style=file" with the style file, otherwise "-style={" with the
// options' entries (in the order given), the extra entries (the extra style text split as
// property lists are, decodeStringList) and "}".
QString
styleArgument(bool styleFile, const QList<StyleOption> &options, const QStringList &extraEntries);
// The command line, program first: the style, the file and, when firstLine is above 0,
// "-lines=firstLine:lastLine" (1-based, both included).
QStringList commandLine(const QString &program,
                        const QString &style,
                        const QString &file,
                        int firstLine,
                        int lastLine);
// The program to run: the installation's copy when it is an executable file, else
// "clang-format" (or "clang-format-14") on the search path; the installation's path when
// neither exists, so that the failed start names it.
QString findProgram(const QString &installedPath);

// What one run of the formatter gave.
struct Result
{
    enum Status {
        Succeeded = 0,
        NotStarted,  // the program could not be started
        Crashed,     // it ended by a signal
        TimedOut,    // it ran past the time limit and was killed
        ExitCode,    // it exited with a code other than 0
        ErrorOutput, // it exited with 0 but wrote to its standard error
    };
    Status status = NotStarted;
    int exitCode = -1;
    QByteArray output;
    // The standard error, line by line, without line ends.
    QStringList errorLines;

    bool succeeded() const { return status == Succeeded; }
    // A one-line account of a failure, for the status bar and the formatter's log when the
    // program wrote nothing to its standard error.
    QString failureText(const QString &program) const;
};

// Runs the command line (program first) in the working directory (the current one when
// empty) and waits for it, at most timeoutMs.
Result run(const QStringList &commandLine, const QString &workingDirectory, int timeoutMs);

// The formatted document from the program's output decoded with the codec (UTF-8 when
// null): its lines without their line ends, followed by trailingEmptyLines empty lines,
// joined with "\n". A negative count keeps the output's own ending (a final line end gives
// an empty last line), as formatting a range of lines must leave the rest of the file as it
// was.
QString formattedText(const QByteArray &output, QTextCodec *codec, int trailingEmptyLines);

} // namespace SourceFormatter

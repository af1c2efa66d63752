#include "editcore/sourceformatter.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextCodec>

namespace SourceFormatter {

// Takes the last non-empty part of a slash-separated name: "Group/Sub/Key" and "Group/Sub/Key/"
// both give "Key", and a name of slashes alone gives an empty string.
QString styleKey(const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

// The first entry opens the brace and later ones add a comma; the brace stays open until
// styleArgument() closes it. An integer option 4 named "A/Width" after nothing else gives
// "-style={Width: 4".
void appendFormatStyleEntry(const StyleOption &option, QString &style)
{
    style += style.isEmpty() ? QStringLiteral("-style={") : QStringLiteral(", ");
    const QString key = styleKey(option.name);
    switch (option.type) {
    case 0: {
        // "Yes" and "true" in any letter case and "1" count as on; everything else, empty text
        // included, is written as false.
        const QString text = option.text.trimmed();
        const bool on = text.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0
                        || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                        || text == QLatin1String("1");
        style += key + (on ? QStringLiteral(": true") : QStringLiteral(": false"));
        break;
    }
    case 1:
    case 3:
        // Text that is not a number is written as 0, because toInt() gives 0 when it fails.
        style += key + QStringLiteral(": ") + QString::number(option.text.trimmed().toInt());
        break;
    case 4: {
        // A quote inside a single-quoted value is written twice, or it would end the value
        // and spoil the whole style.
        QString text = option.text;
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        style += key + QStringLiteral(": '") + text + QLatin1Char('\'');
        break;
    }
    case 7:
        style += key + QStringLiteral(": [") + option.items.join(QStringLiteral(", "))
                 + QLatin1Char(']');
        break;
    case 10:
        style += key + QStringLiteral(": ") + option.text;
        break;
    default:
        break;
    }
}

QString
styleArgument(bool styleFile, const QList<StyleOption> &options, const QStringList &extraEntries)
{
    // With a style file, both options and extraEntries are ignored.
    if (styleFile)
        return QStringLiteral("-style=file");
    QString style;
    for (const StyleOption &option : options)
        appendFormatStyleEntry(option, style);
    QStringList entries;
    for (const QString &entry : extraEntries) {
        if (!entry.isEmpty())
            entries << entry;
    }
    if (!entries.isEmpty()) {
        if (style.isEmpty())
            style = QStringLiteral("-style={") + entries.join(QStringLiteral(", "));
        else
            style += QStringLiteral(", ") + entries.join(QStringLiteral(", "));
    }
    // With no entries at all the result is "-style={}".
    if (style.isEmpty())
        style = QStringLiteral("-style={");
    return style + QLatin1Char('}');
}

QStringList commandLine(const QString &program,
                        const QString &style,
                        const QString &file,
                        int firstLine,
                        int lastLine)
{
    // The program comes first because run() takes the first element as the executable and the rest
    // as its arguments.
    QStringList arguments{program, style, file};
    // A firstLine of 0 or less means no range, so the whole file is formatted.
    if (firstLine > 0)
        arguments << QStringLiteral("-lines=%1:%2").arg(firstLine).arg(lastLine);
    return arguments;
}

QString findProgram(const QString &installedPath)
{
    const QFileInfo installed(installedPath);
    if (installed.isFile() && installed.isExecutable())
        return installedPath;
    for (const char *name : {"clang-format", "clang-format-14"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    // When nothing is found the installed path is still returned, so that starting it fails and
    // the message can name the expected place.
    return installedPath;
}

QString Result::failureText(const QString &program) const
{
    switch (status) {
    case Succeeded:
        return QString();
    case NotStarted:
        return QStringLiteral("The source formatter \"%1\" could not be started").arg(program);
    case Crashed:
        return QStringLiteral("The source formatter \"%1\" crashed").arg(program);
    case TimedOut:
        return QStringLiteral("The source formatter \"%1\" did not finish in time").arg(program);
    case ExitCode:
        return QStringLiteral("The source formatter \"%1\" failed with exit code %2")
                .arg(program)
                .arg(exitCode);
    case ErrorOutput:
        return errorLines.value(0);
    }
    return QString();
}

Result run(const QStringList &commandLine, const QString &workingDirectory, int timeoutMs)
{
    Result result;
    if (commandLine.isEmpty())
        return result;
    QProcess process;
    process.setProgram(commandLine.first());
    process.setArguments(commandLine.mid(1));
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    // With the null device as input the program meets the end of input at once instead of waiting
    // for text.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    // The wait for the start has no limit; timeoutMs covers only the run after it.
    if (!process.waitForStarted(-1))
        return result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to end before process is destroyed. A timed-out result
        // carries neither output nor error lines.
        process.waitForFinished(-1);
        result.status = Result::TimedOut;
        return result;
    }
    result.output = process.readAllStandardOutput();
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    for (QString line : errors.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        result.errorLines << line;
    }
    // Splitting empty text still gives one empty line. Dropping empty lines from the end leaves
    // the list empty for a silent run, which the status choice below depends on.
    while (!result.errorLines.isEmpty() && result.errorLines.last().isEmpty())
        result.errorLines.removeLast();
    // Tested before the exit code is read, since that code means nothing after a crash.
    if (process.exitStatus() != QProcess::NormalExit) {
        result.status = Result::Crashed;
        return result;
    }
    result.exitCode = process.exitCode();
    // Error text outranks the exit code: a run that exits with 0 but wrote a warning is
    // ErrorOutput, with its output still filled in.
    if (!result.errorLines.isEmpty())
        result.status = Result::ErrorOutput;
    else if (result.exitCode != 0)
        result.status = Result::ExitCode;
    else
        result.status = Result::Succeeded;
    return result;
}

// Joins the lines with plain line feeds. A count of 0 or more sets the number of empty lines at
// the end, and a negative count keeps the output's own ending. For "a\r\nb\n", a count of 2 gives
// "a\nb\n\n", 0 gives "a\nb" and -1 gives "a\nb\n".
QString formattedText(const QByteArray &output, QTextCodec *codec, int trailingEmptyLines)
{
    if (!codec)
        codec = QTextCodec::codecForName("UTF-8");
    // Empty output must give no lines, where a split would give one empty line.
    QStringList lines;
    if (!output.isEmpty())
        lines = codec->toUnicode(output).split(QLatin1Char('\n'));
    // The line end after the last line closes that line; it does not start another. Kept
    // as it is, it gives the document's own trailing empty line back.
    if (trailingEmptyLines >= 0 && output.endsWith('\n'))
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    for (int i = 0; i < trailingEmptyLines; ++i)
        lines << QString();
    return lines.join(QLatin1Char('\n'));
}

} // namespace SourceFormatter

// Searches a folder and its subfolders as the find window does and prints, for each file with
// matches, its path and the number of matching lines (what "grep -r -c" prints for it, counted
// without making rows), or with -n each matching line as path:number:text (what "rg -n
// --no-heading" prints), the rows the find window shows.
// Usage: bench_findtool [-n] [-e] <text> <folder> [pattern...]; -e takes the text as a regular
// expression.

#include "foundation/findparameters.h"
#include "search/findinfilesengine.h"

#include <QFile>
#include <QStringList>

#include <atomic>
#include <clocale>
#include <cstdio>

int main(int argc, char **argv)
{
    // No application object: the engine needs none, and making one (its event dispatcher, its
    // locale set-up) cost more CPU time than searching Qt's headers for a rare word. The
    // locale is the environment's, as an application object would set it, so that paths are
    // named in its encoding.
    std::setlocale(LC_ALL, "");
    QStringList arguments;
    for (int n = 1; n < argc; ++n)
        arguments << QString::fromLocal8Bit(argv[n]);
    FindInFiles::Request request;
    request.flags = FindParameters::MatchCase;
    const bool lines = !arguments.isEmpty() && arguments.first() == QLatin1String("-n");
    if (lines)
        arguments.removeFirst();
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("-e")) {
        request.flags |= FindParameters::RegularExpression;
        arguments.removeFirst();
    }
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench_findtool [-n] [-e] <text> <folder> [pattern...]\n");
        return 2;
    }
    request.findText = arguments.takeFirst();
    request.folder = arguments.takeFirst();
    request.walkFolder = true;
    request.recursive = true;
    request.patterns = arguments;
    // Counts need no rows.
    request.countOnly = !lines;
    std::atomic<bool> cancel{false};
    // A file's rows go out in one write, as bytes (the texts are kept as UTF-8), from a buffer
    // kept from file to file (reserved, its room stays when its size goes down to nothing).
    QByteArray rows;
    rows.reserve(64 << 10);
    const FindInFiles::Summary summary
            = FindInFiles::run(request, cancel, [lines, &rows](FindInFiles::FileMatches &&file) {
                  if (!lines) {
                      std::printf("%s:%d\n", qPrintable(file.path), file.lineCount);
                      return;
                  }
                  const QByteArray path = QFile::encodeName(file.path) + ':';
                  rows.resize(0);
                  for (const FindInFiles::LineMatch &match : qAsConst(file.matches)) {
                      rows += path;
                      rows += QByteArray::number(match.line);
                      rows += ':';
                      rows += file.matches.utf8Text(match);
                      rows += '\n';
                  }
                  std::fwrite(rows.constData(), 1, size_t(rows.size()), stdout);
              });
    return summary.filesSearched > 0 ? 0 : 1;
}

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

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <vector>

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
    // kept from file to file and filled in place: a text made for each row's number and a
    // QByteArray for each row's text cost more processor time than the search on a tree whose
    // every line matches.
    std::vector<char> rows;
    const FindInFiles::Summary summary
            = FindInFiles::run(request, cancel, [lines, &rows](FindInFiles::FileMatches &&file) {
                  if (!lines) {
                      std::printf("%s:%d\n", qPrintable(file.path), file.lineCount);
                      return;
                  }
                  const QByteArray path = QFile::encodeName(file.path);
                  size_t size = 0;
                  for (const FindInFiles::LineMatch &match : qAsConst(file.matches)) {
                      // The path, ':', at most ten digits, ':', the text and '\n'.
                      const size_t most = size + size_t(path.size()) + size_t(match.textSize) + 13;
                      if (rows.size() < most)
                          rows.resize(std::max(most, rows.size() * 2));
                      char *to = rows.data() + size;
                      std::memcpy(to, path.constData(), size_t(path.size()));
                      to += path.size();
                      *to++ = ':';
                      char digits[12];
                      char *digit = digits + sizeof digits;
                      unsigned number = unsigned(match.line);
                      do {
                          *--digit = char('0' + number % 10);
                          number /= 10;
                      } while (number != 0);
                      const size_t digitCount = size_t(digits + sizeof digits - digit);
                      std::memcpy(to, digit, digitCount);
                      to += digitCount;
                      *to++ = ':';
                      std::memcpy(to, file.matches.utf8Data(match), size_t(match.textSize));
                      to += match.textSize;
                      *to++ = '\n';
                      size = size_t(to - rows.data());
                  }
                  std::fwrite(rows.data(), 1, size, stdout);
              });
    return summary.filesSearched > 0 ? 0 : 1;
}

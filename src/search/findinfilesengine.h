#pragma once

#include "foundation/findpattern.h"
#include "search/linematches.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

// The work of a find in files that needs no widget: the file-type patterns, the file sets,
// reading a file's text and finding the first match of each of its lines. It runs on any
// thread; the find window runs it on a worker thread and posts what it finds to the log.
namespace FindInFiles {

// The file-types text made into the pattern text: a description followed by patterns in
// parentheses keeps only those, and the patterns are split at commas, semicolons and blanks
// and joined with single blanks ("C sources (*.c, *.h)" gives "*.c *.h").
QString patternText(const QString &fileTypes);
// The wildcards of a pattern text: split at ';' when it has one, else at blanks; trimmed,
// empty pieces dropped.
QStringList patternList(const QString &patternText);

// Finds the first match of each line of text, numbering the first line firstLine. Lines end
// at a line feed; a carriage return before it is not part of the line (one at the very end of
// the text is). When a match gives up at the work limit the scan stops there
// (matcher.limitReached() tells).
void scanText(const QString &text, const FindPattern &matcher, int firstLine, LineMatches &matches);
// The number of lines of text that have a match, as scanText finds them, without their rows.
int countText(const QString &text, const FindPattern &matcher);

// How a file on disk was read. Stopped: a text whose scan stopped where a match gave up at the
// work limit; the matches before that place are kept.
enum class FileKind { Text, Binary, Unreadable, Stopped };

// Reads a file in pieces that end at line feeds and scans each; a line longer than a piece is
// read whole, up to 64 MiB (a longer one is searched in pieces of that size). The bytes are
// decoded as UTF-16 after its byte-order mark, else as UTF-8 when they are valid UTF-8 (a
// UTF-8 mark is dropped), else as Latin-1. A file with a zero byte in its first 32 KiB, and no
// UTF-16 mark, is binary and is not scanned. The scan stops between pieces once cancel is set.
FileKind scanFile(const QString &path,
                  const FindPattern &matcher,
                  LineMatches &matches,
                  const std::atomic<bool> *cancel = nullptr);
// The same search counting the lines that have a match, as scanFile finds them (the size of
// its matches), without making their rows: lines that hold a literal's bytes are not decoded,
// and a line stops being searched at its first match.
FileKind countFile(const QString &path,
                   const FindPattern &matcher,
                   int &lineCount,
                   const std::atomic<bool> *cancel = nullptr);

// What to search.
struct Request
{
    QString findText;
    int flags = 0;
    // With walkFolder false: these files, in order, each searched when patterns is empty or
    // one pattern matches the whole path (case-insensitive wildcards).
    QStringList files;
    // With walkFolder true: the files of this folder whose names match a pattern (any file
    // when there are none), hidden entries left out, then (recursive) each subfolder in the
    // same way, depth first. Symbolic links inside the folder are not followed (the folder
    // itself may be one), and a folder reached a second time (a bind mount) is not walked
    // again.
    bool walkFolder = false;
    QString folder;
    bool recursive = false;
    // Folders below the walked folder that the walk passes over (a solution's build output),
    // known by what they are on disk, whatever the path they are reached by. The walked
    // folder itself is searched even when it is one of them.
    QStringList skippedFolders;
    // The walk passes over the editor's backup copies (DocumentFile::isBackupFileName).
    bool skipBackups = false;
    QStringList patterns;
    // The texts of files open in editors, by path: searched instead of the file on disk.
    QHash<QString, QString> openTexts;
    // Only the number of matching lines of each file is wanted (FileMatches::lineCount): the
    // files are counted as countFile counts, and no rows are made.
    bool countOnly = false;
};

struct FileMatches
{
    QString path;
    // The rows, none when the request counts only.
    LineMatches matches;
    // The matching lines: the number of rows, or the count of a request that counts only.
    int lineCount = 0;
    // The search of the file stopped where a match gave up at the work limit.
    bool stopped = false;
};

struct Summary
{
    int filesSearched = 0;
    int binaryFiles = 0;
    int filesWithMatches = 0;
    int matchingLines = 0;
    int filesStopped = 0;
    bool cancelled = false;
};

// Runs a request: the calling thread walks the files and a pool of worker threads reads and
// scans them. found gets each file with matches, on the calling thread and in the order of the
// walk (or the list); progress (may be empty) gets the number of files searched so far after
// each file of a file list, there too. A cancel ends the run at once: every worker stops
// between the pieces of its file, and what was not yet passed on is dropped.
Summary run(const Request &request,
            const std::atomic<bool> &cancel,
            const std::function<void(FileMatches &&)> &found,
            const std::function<void(int)> &progress = {});

} // namespace FindInFiles

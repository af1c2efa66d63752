#pragma once

#include "foundation/findpattern.h"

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

// The first match of a line: where it is in the line, and where its line's text is kept
// (LineMatches::text).
struct LineMatch
{
    int line = 0;     // 1-based
    int position = 0; // index of the match in the line's text
    int length = 0;
    int textStart = 0; // where the line's text starts in its LineMatches' texts, in bytes
    int textSize = 0;
};

// The first matches of lines in order, with the texts of their lines (without their line ends)
// kept one after another as UTF-8: two blocks of memory for all the matches of a file, where a
// text for each match cost more than the search when a pattern is on most lines of a tree.
class LineMatches
{
public:
    LineMatches() = default;
    // Keeping at most so many bytes of text: the rows after keep none (an empty text), so that
    // a file of gigabytes whose every line matches does not outgrow what one block of memory
    // can hold.
    explicit LineMatches(int mostTextBytes)
        : m_mostTextBytes(mostTextBytes)
    {}

    int size() const { return m_matches.size(); }
    bool isEmpty() const { return m_matches.isEmpty(); }
    const LineMatch &operator[](int n) const { return m_matches[n]; }
    LineMatch &operator[](int n) { return m_matches[n]; }
    QVector<LineMatch>::const_iterator begin() const { return m_matches.cbegin(); }
    QVector<LineMatch>::const_iterator end() const { return m_matches.cend(); }
    // The text of a match's line.
    QString text(const LineMatch &match) const;
    // The same as UTF-8, in this one's memory (valid while it is kept unchanged).
    QByteArray utf8Text(const LineMatch &match) const
    {
        return QByteArray::fromRawData(m_texts.constData() + match.textStart, match.textSize);
    }
    QString text(int n) const { return text(m_matches[n]); }

    // Adds a match and its line's text.
    void append(int line, int position, int length, const QChar *text, int size);
    // Adds a match and its line's text given as UTF-8 (ASCII text is).
    void appendUtf8(int line, int position, int length, const char *text, int size);
    // The matches, in memory that holds just them; this keeps its room for the next, emptied,
    // unless that room has grown large.
    LineMatches takeCompact();
    // Room kept by takeCompact for the next file, taken as the rows come in two steps up to
    // about a megabyte of rows and as much text: the rows of a file then do not grow in many
    // steps, each a copy into fresh pages.
    void keepRoom() { m_keepsRoom = true; }

private:
    static constexpr int keptRoom = 1 << 20;
    // Room for one more row and so many bytes of text, when room is kept.
    void makeRoom(int textBytes);

    QVector<LineMatch> m_matches;
    QByteArray m_texts;
    int m_mostTextBytes = 1 << 30;
    bool m_keepsRoom = false;
};

// Finds the first match of each line of text, numbering the first line firstLine. Lines end
// at a line feed; a carriage return before it is not part of the line (one at the very end of
// the text is). When a match gives up at the work limit the scan stops there
// (matcher.limitReached() tells).
void scanText(const QString &text, const FindPattern &matcher, int firstLine, LineMatches &matches);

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
};

struct FileMatches
{
    QString path;
    LineMatches matches;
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

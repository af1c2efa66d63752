#pragma once

#include "foundation/path.h"

#include <QObject>
#include <QPair>
#include <QVector>

#include <map>

// Follows remembered lines of one file while the file is edited: every insertion or deletion
// of lines reported through changed() moves the remembered lines below it, and a deleted
// line is marked -1. Line numbers are whatever numbering the owner uses for both track and
// changed; the tracker never converts them.
class LineTracker : public QObject
{
    Q_OBJECT

public:
    LineTracker(const Path &file, bool keepEditLog, QObject *parent = nullptr);

    const Path &file() const { return m_file; }
    bool keepEditLog() const { return m_keepEditLog; }
    // The tracked lines as first tracked, each with its current line (-1 once deleted).
    const std::map<int, int> &lines() const { return m_lines; }
    // The reported edits in arrival order; filled only while keepEditLog is set.
    const QVector<QPair<int, int>> &edits() const { return m_edits; }

    // The current line of a line as it was when tracking began: its tracked value, else
    // (with the edit log) the line replayed through the logged edits; -1 when it was
    // deleted or cannot be followed.
    int currentLine(int line) const;

public slots:
    // Forgets the tracked lines and the edit log; the file stays.
    void clear();
    // Maps the line to itself, replacing an earlier mapping of that line.
    void track(int line);
    // delta > 0: that many lines were inserted at line; delta < 0: that many lines were
    // deleted starting at line.
    void changed(int line, int delta);

private:
    Path m_file;
    bool m_keepEditLog;
    QVector<QPair<int, int>> m_edits;
    std::map<int, int> m_lines;
};

// One LineTracker per file, kept in Path order so that a file's tracker is found by a
// halving search. The build log owns one to follow the lines its messages point at.
class FileLineTracker : public QObject
{
    Q_OBJECT

public:
    explicit FileLineTracker(QObject *parent = nullptr,
                             const char *name = nullptr,
                             bool keepEditLog = false);

    bool keepEditLog() const { return m_keepEditLog; }
    const QVector<LineTracker *> &trackers() const { return m_trackers; }
    // The file's tracker, or null.
    LineTracker *tracker(const Path &file) const;
    // The current line of a line of the file as it was when tracking began; -1 when the line
    // was deleted, or when the file or line is not tracked.
    int currentLine(const Path &file, int line) const;

public slots:
    // Deletes every file's tracker.
    void clear();
    // Starts tracking a line of a file, making the file's tracker when it has none.
    void track(const Path &file, int line);
    // Applies an edit to the file's tracker; a file without one is ignored.
    void changed(const Path &file, int line, int delta);

private:
    // The first position whose file is not before the given one.
    int lowerBound(const Path &file) const;

    bool m_keepEditLog;
    QVector<LineTracker *> m_trackers;
};

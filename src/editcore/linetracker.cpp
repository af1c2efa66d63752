/*
 * Keeps remembered line numbers in step with edits, file by file. FileLineTracker finds the
 * tracker of a file in a sorted vector and passes calls on to it; only track() creates one. Each
 * LineTracker moves its tracked lines at once when an edit is reported, and can also log the edits
 * to work out lines that were not tracked.
 */
#include "editcore/linetracker.h"

#include <algorithm>
#include <utility>

LineTracker::LineTracker(const Path &file, bool keepEditLog, QObject *parent)
    : QObject(parent)
    , m_file(file)
    , m_keepEditLog(keepEditLog)
{
    setObjectName(QStringLiteral("line-tracker"));
}

int LineTracker::currentLine(int line) const
{
    const auto it = m_lines.find(line);
    if (it != m_lines.end())
        return it->second;
    if (!m_keepEditLog)
        return -1;
    // Replays the edits in arrival order, since each one is given in the numbering that the edits
    // before it left.
    int a = line;
    for (const auto &edit : m_edits) {
        const int l = edit.first;
        const int d = edit.second;
        // A deletion of 3 lines at 10 is logged as (10, -3), so 10 to 12 are gone (10 - -3 = 13 is
        // the first survivor) and 13 becomes 10.
        if (d < 0 && a >= l && a < l - d)
            return -1;
        if (a >= l)
            a += d;
    }
    return a;
}

void LineTracker::clear()
{
    m_edits.clear();
    m_lines.clear();
}

void LineTracker::track(int line)
{
    m_lines[line] = line;
}

void LineTracker::changed(int line, int delta)
{
    if (m_keepEditLog)
        m_edits.append(qMakePair(line, delta));
    for (auto &entry : m_lines) {
        int &c = entry.second;
        // A deleted line stays deleted, whatever is inserted later.
        if (c == -1)
            continue;
        if (delta >= 0) {
            if (c >= line)
                c += delta;
        } else if (c >= line) {
            // Inside the deleted range the line is gone; below it, it moves up.
            c = c < line - delta ? -1 : c + delta;
        }
    }
}

FileLineTracker::FileLineTracker(QObject *parent, const char *name, bool keepEditLog)
    : QObject(parent)
    , m_keepEditLog(keepEditLog)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

int FileLineTracker::lowerBound(const Path &file) const
{
    const auto it = std::lower_bound(
            m_trackers.cbegin(),
            m_trackers.cend(),
            file,
            [](const LineTracker *tracker, const Path &path) { return tracker->file() < path; });
    return int(it - m_trackers.cbegin());
}

LineTracker *FileLineTracker::tracker(const Path &file) const
{
    const int position = lowerBound(file);
    // The search gives the first file not before the one asked for, which may be a different file
    // or the end, so both are checked.
    if (position < m_trackers.size() && m_trackers.at(position)->file() == file)
        return m_trackers.at(position);
    return nullptr;
}

int FileLineTracker::currentLine(const Path &file, int line) const
{
    const LineTracker *found = tracker(file);
    return found ? found->currentLine(line) : -1;
}

void FileLineTracker::clear()
{
    // The member is emptied before the trackers are deleted, so code that runs during their
    // destruction finds no dangling pointers in it.
    const QVector<LineTracker *> trackers = std::exchange(m_trackers, {});
    qDeleteAll(trackers);
}

void FileLineTracker::track(const Path &file, int line)
{
    const int position = lowerBound(file);
    LineTracker *found = position < m_trackers.size() ? m_trackers.at(position) : nullptr;
    if (!found || !(found->file() == file)) {
        found = new LineTracker(file, m_keepEditLog, this);
        // Inserting at the position found keeps the vector sorted, which the search depends on.
        m_trackers.insert(position, found);
    }
    found->track(line);
}

void FileLineTracker::changed(const Path &file, int line, int delta)
{
    if (LineTracker *found = tracker(file))
        found->changed(line, delta);
}

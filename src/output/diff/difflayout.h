#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The rows that the two views of a file comparison show: the lines of each side with their
// colour codes, empty rows opposite the lines the other side lacks so that the sides stay
// aligned, the rows of every difference and the summary. The diff display fills its text
// views from it row by row.
class DiffLayout
{
public:
    // One row of a view. An alignment row has line 0 and no text.
    struct Row
    {
        int line = 0;   // line number counted from 1, or 0 for an alignment row
        int colour = 0; // SGR colour code: 30 black, 31 red, 32 green, 34 blue
        QString text;   // the line as shown, with escapes for character differences
    };

    enum DifferenceKind { Deleted, Inserted, Changed };

    struct Difference
    {
        int firstRow = 0; // counted from 0
        int endRow = 0;   // the row after the last
        DifferenceKind kind = Changed;
    };

    // Compares the lists with a fresh engine and lays out both views.
    void compare(const QStringList &left, const QStringList &right);

    const std::vector<Row> &leftRows() const { return m_rows[0]; }
    const std::vector<Row> &rightRows() const { return m_rows[1]; }
    const std::vector<Difference> &differences() const { return m_differences; }
    // "Files are identical", "Files have 1 difference" or "Files have %1 differences".
    QString statusText() const;

    // The colour and the located-difference description of a difference kind.
    static QColor kindColour(DifferenceKind kind);
    static QString kindMessage(DifferenceKind kind);

    // The two display texts of a changed pair: removed characters red on the left, added
    // ones red on a marked background on the right. Where the differing parts of the lines
    // would need more than 250,000 character pairs compared, or more than the budget left
    // (which the pairs compared are taken from), the whole differing part is marked as one
    // run. Control characters of the texts are shown as control pictures.
    static std::pair<QString, QString>
    changedPair(const QString &left, const QString &right, qint64 *budget = nullptr);

private:
    void addLines(int side, const QStringList &lines, int first, int last, int colour);
    void addEmptyRows(int side, int count);
    int rowCount(int side) const { return int(m_rows[side].size()); }

    std::vector<Row> m_rows[2];
    std::vector<Difference> m_differences;
};

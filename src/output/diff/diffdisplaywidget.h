#pragma once

#include "output/diff/difflayout.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class DiffTextView;
class QLabel;

// The two aligned views of a file comparison with a legend and a summary: it runs the
// comparison, fills the views row by row, keeps them scrolling together and moves from
// difference to difference, saying what each one is.
class DiffDisplayWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DiffDisplayWidget(QWidget *parent = nullptr,
                               const char *name = nullptr,
                               Qt::WindowFlags flags = Qt::WindowFlags());

    // Compares the lists, fills both views and shows the summary; the first difference is
    // located once the event loop is idle, and equal lists are noted as identical.
    void compare(const QStringList &left, const QStringList &right);

    DiffTextView *leftView() const { return m_leftView; }
    DiffTextView *rightView() const { return m_rightView; }
    QLabel *statusLabel() const { return m_statusLabel; }
    const QStringList &leftLines() const { return m_leftLines; }
    const QStringList &rightLines() const { return m_rightLines; }
    // The rows of both views and the differences of the last comparison.
    const DiffLayout &diffLayout() const { return m_layout; }
    int differenceCount() const { return int(m_layout.differences().size()); }
    int currentDifference() const { return m_currentDifference; }
    // Blue for a deletion, dark green for an insertion, red for a change.
    QColor differenceColour(int index) const;

signals:
    // A passing remark ("Files are identical", "No more differences").
    void note(const QString &text);
    // What the located difference is ("Lines changed").
    void message(const QString &text);

public slots:
    // Selects the current difference in both views and centres it.
    void locateDifference();
    void nextDifference();
    void prevDifference();
    void viewSideBySide();
    void viewAboveAndBelow();
    void setContentsPos(int x, int y);
    void selectionChanged();

private:
    QLayout *legendRow();

    DiffLayout m_layout;
    DiffTextView *m_leftView = nullptr;
    DiffTextView *m_rightView = nullptr;
    QStringList m_leftLines;
    QStringList m_rightLines;
    int m_currentDifference = 0;
    // Set while both views select the located difference, which each of them reports.
    bool m_locating = false;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_deletedLabel = nullptr;
    QLabel *m_changedLabel = nullptr;
    QLabel *m_insertedLabel = nullptr;
};

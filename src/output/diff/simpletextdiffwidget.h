#pragma once

#include "output/diff/differentlines.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class TextView;

// Two titled text views compared line by line: line n of the left with line n of the
// right, the differing characters marked red, with next and previous over the differing
// lines. The views scroll together.
class SimpleTextDiffWidget : public QWidget
{
    Q_OBJECT

public:
    SimpleTextDiffWidget(const QString &leftTitle,
                         const QString &rightTitle,
                         QWidget *parent = nullptr);

    TextView *leftView() const { return m_leftView; }
    TextView *rightView() const { return m_rightView; }
    QLabel *leftTitle() const { return m_leftTitle; }
    QLabel *rightTitle() const { return m_rightTitle; }
    int pairCount() const { return m_lines.pairCount(); }
    // Indexes of the differing pairs, from 0.
    const std::vector<int> &differentLines() const { return m_lines.lines(); }
    // The located pair, or -1 for none.
    int currentLine() const { return m_lines.locateCurrent(); }

public slots:
    // Compares the lists pair by pair (the shorter one contributes empty texts) and appends
    // the pairs below those already shown; nothing is located afterwards.
    void append(const QStringList &left, const QStringList &right);
    void locateCurrentDifferentLine();
    void locateNextDifferentLine();
    void locatePreviousDifferentLine();
    void setContentsPos(int x, int y);
    void selectionChanged();

private:
    void showLine(int line);

    TextView *m_leftView = nullptr;
    TextView *m_rightView = nullptr;
    QLabel *m_leftTitle = nullptr;
    QLabel *m_rightTitle = nullptr;
    DifferentLines m_lines;
    // Set while both views select the located line, which each of them reports.
    bool m_locating = false;
};

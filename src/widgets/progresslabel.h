#pragma once

#include <QWidget>

// A text with a small bar beside it, whose filled and empty widths it works out itself.
class ProgressLabel : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressLabel(QWidget *parent = nullptr, int maximumBarWidth = 60);

    int progress() const { return m_progress; }
    int totalSteps() const { return m_totalSteps; }
    int filledWidth() const { return m_filled; }
    int emptyWidth() const { return m_empty; }
    QString text() const { return m_text; }
    QSize sizeHint() const override;

public slots:
    // Only a positive total that differs is taken.
    void setTotalSteps(int steps);
    void setProgress(int progress);
    void setText(const QString &text);
    void incrementProgress(int by);
    void incrementProgress();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_progress = 0;
    int m_totalSteps = 100;
    int m_filled = 0;
    int m_empty = 0;
    QString m_text;
    int m_maximumBarWidth;
};

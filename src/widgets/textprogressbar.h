#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

// A progress line on standard output, for work run without windows: "\r<task> [***...] nn% ".
class TextProgressBar : public QObject
{
    Q_OBJECT

public:
    // lineWidth is the width of the output line in characters (at least 1).
    explicit TextProgressBar(int lineWidth = 80, QObject *parent = nullptr);

public slots:
    // A step or steps of -1 leaves that value as it is. A task description starts a new task;
    // the step that reaches the total completes it.
    void progress(int step, int steps, const QString &task, const char *units);
    void progress(int step, int steps, const QString &task);
    void progress(int step, int steps);
    void progress(int step);
    // Prints a line above the bar.
    void message(const QString &text);
    // Blanks the current output line.
    void clearLine();
    void setShowElapsedTime(bool show);

protected:
    // Milliseconds since the current task started.
    virtual qint64 elapsedMilliseconds() const;

private:
    void draw();

    int m_lineWidth;
    int m_totalSteps = 0;
    int m_progress = 0;
    QString m_task;
    QString m_units;
    int m_barWidth = 0;
    QElapsedTimer m_timer;
    bool m_showElapsedTime = false;
};

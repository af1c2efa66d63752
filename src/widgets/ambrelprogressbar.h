#pragma once

#include "compat/q3frame.h"

// A progress bar painted in the kit's looks, optionally mirrored on the task-bar entry.
class AmbrelProgressBar : public Q3Frame
{
    Q_OBJECT

public:
    explicit AmbrelProgressBar(QWidget *parent = nullptr,
                               const char *name = nullptr,
                               Qt::WindowFlags flags = Qt::WindowFlags());

    int totalSteps() const { return m_totalSteps; }
    int progress() const { return m_progress; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Mirror the value on the task-bar entry.
    bool showInTaskBar = false;

public slots:
    void reset();
    // A total below the progress becomes unknown (-1).
    virtual void setTotalSteps(int steps);
    virtual void setProgress(int progress);
    void setProgress(int progress, int total);

protected:
    void drawContents(QPainter *painter) override;

private:
    int m_totalSteps = 100;
    int m_progress = -1;
};

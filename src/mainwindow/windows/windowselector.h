#pragma once

#include "compat/q3frame.h"

#include <QMap>
#include <QVector>

class QLabel;

// The window switcher: a frame with a button per window, and an information frame that names
// the window under selection, its folder and its type. Choosing a button focuses its window.
class WindowSelector : public Q3Frame
{
    Q_OBJECT

public:
    WindowSelector(const QList<QWidget *> &windows, QWidget *parent);

    // Runs the selector as a popup in a local event loop until a window is chosen or it
    // closes.
    void exec();
    // Moves the selection by the step, wrapping.
    void step(int delta);

    int currentIndex() const { return m_currentIndex; }
    const QVector<QWidget *> &selectorButtons() const { return m_selectorButtons; }
    QLabel *typeLabel() const { return m_typeLabel; }
    QLabel *pathLabel() const { return m_pathLabel; }
    QLabel *captionLabel() const { return m_captionLabel; }

public slots:
    void updateInfoFrame();
    void switchFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool m_inLocalLoop = false;
    QVector<QWidget *> m_selectorButtons;
    QMap<QWidget *, QWidget *> m_buttonWindows;
    int m_currentIndex = 0;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_pathLabel = nullptr;
    QLabel *m_captionLabel = nullptr;
};

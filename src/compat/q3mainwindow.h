#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>

// A main window with the Qt 3 interface the framework uses: its dock windows (tool bars
// and dock widgets) as one list, whether each suits this window, and the big-picture and
// text-label settings that its tool buttons follow.
class Q3MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit Q3MainWindow(QWidget *parent = nullptr, const char *name = nullptr,
                          Qt::WindowFlags f = Qt::Window);
    ~Q3MainWindow() override;

    // Tool bars and dock widgets of this window, in the order they were made.
    QList<QWidget *> dockWindows() const;
    bool appropriate(QWidget *dockWindow) const;
    void setAppropriate(QWidget *dockWindow, bool appropriate);

    bool usesBigPixmaps() const { return m_bigPixmaps; }
    bool usesTextLabel() const { return m_textLabel; }

public slots:
    virtual void setUsesBigPixmaps(bool enable);
    virtual void setUsesTextLabel(bool enable);

signals:
    void pixmapSizeChanged(bool bigPixmaps);
    void usesTextLabelChanged(bool textLabel);

private:
    QHash<const QWidget *, bool> m_appropriate;
    bool m_bigPixmaps = false;
    bool m_textLabel = false;
};

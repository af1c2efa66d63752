#pragma once

#include <QToolBar>

class Q3MainWindow;

// A tool bar that, like Qt 3's, takes every widget made as its child into its row, and
// is made with its label and main window.
class Q3ToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit Q3ToolBar(Q3MainWindow *parent = nullptr, const char *name = nullptr);
    Q3ToolBar(const QString &label, Q3MainWindow *mainWindow, Qt::ToolBarArea area,
              bool newLine = false, const char *name = nullptr);
    Q3ToolBar(const QString &label, Q3MainWindow *mainWindow, QWidget *parent,
              bool newLine = false, const char *name = nullptr,
              Qt::WindowFlags f = Qt::WindowFlags());
    ~Q3ToolBar() override;

    void setLabel(const QString &label) { setWindowTitle(label); }
    QString label() const { return windowTitle(); }
    Q3MainWindow *mainWindow() const;
    void setStretchableWidget(QWidget *widget);
    void clear();

protected:
    void childEvent(QChildEvent *e) override;

private:
    bool holds(const QWidget *widget) const;
    Q3MainWindow *m_mainWindow = nullptr;
};

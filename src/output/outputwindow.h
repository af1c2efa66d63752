#pragma once

#include "output/locateinterface.h"
#include "properties/ambreldockwindow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class Q3Action;
class QComboBox;
class AmbrelPopupMenu;
class QStackedWidget;
class QToolButton;

// The window that stacks the environment's named output panes (the build log, the
// source-control log, the find logs, the terminal...). One chooser raises a pane by its title
// and fills the tool menu with that pane's own actions; the other chooses whether build logs
// show their tree of rows or their plain text. Locate next and previous step through the
// shown build log.
class OutputWindow : public AmbrelDockWindow, public LocateInterface
{
    Q_OBJECT

public:
    explicit OutputWindow(QWidget *parent = nullptr, const char *name = nullptr);
    ~OutputWindow() override;

    // Appends a pane under its title; the chooser lists the title without "&". The actions
    // (null entries are ignored) fill the tool menu while the pane is shown.
    void addPane(const QString &title, QWidget *pane, const QList<Q3Action *> &actions = {});
    static QString stripAccelerators(const QString &title);
    // Shows every pane whose title, without "&", equals the given one without "&".
    void showPane(const QString &title);
    bool isCurrentPane(const QString &title) const;
    // The registered titles, with any "&", in the order of registration.
    QStringList paneNames() const;
    // The pane shown, or null.
    QWidget *currentPane() const;
    // When the shown pane is a build log: its view becomes the mode (1 the plain text).
    void applyBuildLogView(int mode);
    void showOutputView();
    int viewMode() const { return m_viewMode; }

    QComboBox *paneChooser() const { return m_paneChooser; }
    QComboBox *viewChooser() const { return m_viewChooser; }
    AmbrelPopupMenu *toolMenu() const { return m_toolMenu; }
    Q3Action *toolMenuAction() const { return m_toolMenuAction; }

    void locateNext() override;
    void locatePrevious() override;

public slots:
    void raiseWidget(int index);
    void showView(int mode);
    void clearAll();

private:
    struct Pane
    {
        QString title;
        QWidget *widget = nullptr;
    };
    struct PaneActions
    {
        QString title; // without "&"
        QList<Q3Action *> actions;
    };

    void storeViewOption();
    QList<Q3Action *> actionsOf(const QString &strippedTitle) const;

    QStackedWidget *m_paneStack = nullptr;
    QComboBox *m_paneChooser = nullptr;
    std::vector<Pane> m_panes;
    QComboBox *m_viewChooser = nullptr;
    std::vector<PaneActions> m_actions;
    AmbrelPopupMenu *m_toolMenu = nullptr;
    Q3Action *m_toolMenuAction = nullptr;
    QToolButton *m_toolMenuButton = nullptr;
    int m_viewMode = 0;
};

#pragma once

#include "debugger/debuggerbackend.h"
#include "debugger/views/displaywindow.h"
#include "debugger/views/registergroupslider.h"
#include "widgets/titleitemwithbuttons.h"

#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class AmbrelListView;
class AmbrelPopupMenu;
class BitFieldListViewItem;
class PropertyValueList;
class Q3ListViewItem;
class Q3WidgetStack;
class QAction;
class QEvent;
class QScrollArea;
class RegistersWindowListView;
class SearchBox;

// The target's registers by group. The user picks groups (fixed groups only as a whole) and
// single registers of the selectable groups; each register row shows its value and its bit
// fields below it. Values are read on a refresh; a filter text turns the tree into a flat list
// of every selectable register, where a click shows or hides one.
class RegistersWindow : public DisplayWindow
{
    Q_OBJECT

public:
    explicit RegistersWindow(QWidget *parent = nullptr);
    ~RegistersWindow() override;

    RegistersWindowListView *registerView() const { return m_registerView; }
    AmbrelListView *filterList() const { return m_filterList; }
    SearchBox *filterBox() const { return m_filterBox; }
    Q3WidgetStack *viewStack() const { return m_viewStack; }
    const QMap<QString, RegisterGroupSlider *> &groupSliders() const { return m_groupSliders; }
    QMenu *registerMenu() const { return m_registerMenu; }
    AmbrelPopupMenu *contextMenu() const { return m_contextMenu; }
    // The actions: the six formats (character, binary, octal, decimal, unsigned, hexadecimal),
    // then force read, refresh group, locate memory, add to watch and properties.
    QAction *formatAction(int index) const { return m_formatActions[index]; }
    QAction *forceReadAction() const { return m_forceRead; }
    QAction *refreshGroupAction() const { return m_refreshGroup; }
    QAction *locateMemoryAction() const { return m_locateMemory; }
    QAction *addToWatchAction() const { return m_addToWatch; }
    QAction *propertiesAction() const { return m_properties; }

    Q3ListViewItem *findOrCreateGroupRow(const QString &group);
    Q3ListViewItem *groupRow(const QString &group) const;
    BitFieldListViewItem *registerRow(const QString &group, const QString &name) const;
    void addRegisterRow(Q3ListViewItem *groupRow, const RegisterDescription &description);
    Q3ListViewItem *addGroupRows(const QString &group, const QVector<RegisterDescription> &list);
    void showRegisterGroup(const QString &group);
    void hideRegisterGroup(const QString &group);
    void showRegister(const QString &group, const QString &name);
    void hideRegister(const QString &group, const QString &name);
    bool isRegisterShown(const QString &group, const QString &name) const;
    void setGroupState(const QString &group, int state);
    void fillFilterList();
    void applyFilter(const QString &text);
    void updateFilterPins();
    void readRegister(BitFieldListViewItem *row, bool force);
    void readGroupRegisters(Q3ListViewItem *groupRow);
    void readAllRegisters();
    // The entries of the properties dialog of a row, as (class name, text) pairs in order.
    void propertyValues(Q3ListViewItem *row, PropertyValueList &list) const;
    // The watch expression of a register row.
    static QString watchExpression(const BitFieldListViewItem *row, int intSize);

public slots:
    // The display windows' hooks: the target stopped (the sliders are made for the back end's
    // groups, every shown register is read; at a session's first stop, an empty tree shows the
    // CPU groups), a session starts, and the session ended.
    void update() override;
    void start(ProjectElement *project, const QString &configuration) override;
    void reset() override;

    void filterTextChanged(const QString &text);
    void popUpRegisterGroupsMenu();
    void selectionChanged(Q3ListViewItem *row);
    void contextMenuRequested(Q3ListViewItem *row, const QPoint &point, int column);
    void showAsBinary(bool on);
    void showAsOctal(bool on);
    void showAsDecimal(bool on);
    void showAsUnsigned(bool on);
    void showAsHexadecimal(bool on);
    void showAsAscii(bool on);
    void forceRead();
    void refresh();
    void locateMemory();
    void addToWatch();
    void properties();
    void sliderClicked();
    void hideGroup();
    void showGroup();
    void showCPURegistersGroup();
    void hideCPURegistersGroup();
    void selectListViewItemPressed(Q3ListViewItem *row);
    void registerToggled(int id);
    void registerPopupMenuAboutToShow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeSliders();
    void fitSliderArea();
    void fillGroupsMenu();
    void showAs(bool on, int code);
    void toggleGroup(const QString &group);
    QString senderLabel() const;
    Q3ListViewItem *selectedRow() const;

    RegistersWindowListView *m_registerView;
    AmbrelListView *m_filterList;
    SearchBox *m_filterBox;
    Q3WidgetStack *m_viewStack;
    QToolButton *m_groupsButton;
    QMenu *m_groupsMenu;
    AmbrelPopupMenu *m_contextMenu;
    QScrollArea *m_sliderArea = nullptr;
    QWidget *m_sliderStrip;
    QMap<QString, RegisterGroupSlider *> m_groupSliders;
    QPointer<QMenu> m_registerMenu;
    QAction *m_formatActions[6] = {};
    QAction *m_forceRead = nullptr;
    QAction *m_refreshGroup = nullptr;
    QAction *m_locateMemory = nullptr;
    QAction *m_addToWatch = nullptr;
    QAction *m_properties = nullptr;
    // A session started: its first stop shows the CPU groups when nothing is shown.
    bool m_cpuAtFirstStop = false;
};

#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class Q3PopupMenu;

// A user command that can be put into menus and tool bars. Its state (texts, picture,
// shortcut, toggle state, enabled, visible) lives here and is mirrored into one Qt action
// shared by every menu item and tool button made from it. The setters are virtual, and a
// user's activation goes through setOn (for toggle actions) and then activated(), so a
// subclass sees every change. addTo reports what it made through addedTo.
class Q3Action : public QObject
{
    Q_OBJECT

public:
    explicit Q3Action(QObject *parent, const char *name = nullptr);
    Q3Action(const QString &menuText, const QKeySequence &accel, QObject *parent,
             const char *name = nullptr);
    Q3Action(const QIcon &icon, const QString &menuText, const QKeySequence &accel,
             QObject *parent, const char *name = nullptr);
    Q3Action(const QString &text, const QIcon &icon, const QString &menuText,
             const QKeySequence &accel, QObject *parent, const char *name = nullptr,
             bool toggle = false);
    Q3Action(const QString &text, const QString &menuText, const QKeySequence &accel,
             QObject *parent, const char *name = nullptr, bool toggle = false);
    Q3Action(QObject *parent, const char *name, bool toggle);
    ~Q3Action() override;

    virtual void setIconSet(const QIcon &icon);
    QIcon iconSet() const { return m_icon; }
    virtual void setText(const QString &text);
    // The plain text; without one, the menu text less its '&' marks.
    QString text() const;
    virtual void setMenuText(const QString &text);
    // The menu text; without one, the plain text.
    QString menuText() const;
    virtual void setToolTip(const QString &tip);
    // The tool tip; without one, the plain text.
    QString toolTip() const;
    virtual void setStatusTip(const QString &tip);
    // The status tip; without one, the tool tip.
    QString statusTip() const;
    virtual void setWhatsThis(const QString &text);
    QString whatsThis() const { return m_whatsThis; }
    virtual void setAccel(const QKeySequence &key);
    QKeySequence accel() const { return m_accel; }
    virtual void setToggleAction(bool enable);
    bool isToggleAction() const { return m_toggle; }

    virtual bool addTo(QWidget *widget);
    virtual bool removeFrom(QWidget *widget);

    bool isOn() const { return m_on; }
    bool isEnabled() const { return m_enabled; }
    bool isVisible() const { return m_visible; }

    // The Qt action that menus and tool bars show.
    QAction *qAction() const { return m_action; }

public slots:
    void activate();
    void toggle();
    virtual void setOn(bool on);
    virtual void setEnabled(bool enable);
    void setDisabled(bool disable) { setEnabled(!disable); }
    virtual void setVisible(bool visible);

signals:
    void activated();
    void toggled(bool on);

protected:
    virtual void addedTo(QWidget *actionWidget, QWidget *container);
    virtual void addedTo(int index, Q3PopupMenu *menu);

private:
    void init(const char *name);
    void userTriggered(bool checked);
    void syncAction();

    QAction *m_action = nullptr;
    QIcon m_icon;
    QString m_text;
    QString m_menuText;
    QString m_toolTip;
    QString m_statusTip;
    QString m_whatsThis;
    QKeySequence m_accel;
    bool m_toggle = false;
    bool m_on = false;
    bool m_enabled = true;
    bool m_visible = true;
};

// Actions kept together: added to a widget at once, and, when exclusive, toggle actions of
// which at most one is on (selected tells which).
class Q3ActionGroup : public Q3Action
{
    Q_OBJECT

public:
    explicit Q3ActionGroup(QObject *parent, const char *name = nullptr);
    Q3ActionGroup(QObject *parent, const char *name, bool exclusive);
    ~Q3ActionGroup() override;

    void add(Q3Action *action);
    void addSeparator();
    void setExclusive(bool enable) { m_exclusive = enable; }
    bool isExclusive() const { return m_exclusive; }
    void setUsesDropDown(bool enable) { m_dropDown = enable; }
    bool usesDropDown() const { return m_dropDown; }
    QList<Q3Action *> actions() const;

    bool addTo(QWidget *widget) override;
    bool removeFrom(QWidget *widget) override;
    void setEnabled(bool enable) override;
    void setVisible(bool visible) override;

signals:
    void selected(Q3Action *action);
    void activated(Q3Action *action);

private:
    void memberToggled(Q3Action *action, bool on);

    QList<QPointer<Q3Action>> m_members; // null entries are separators
    bool m_exclusive = true;
    bool m_dropDown = false;
};

#pragma once

#include <QHash>
#include <QKeySequence>
#include <QMenu>

class QWidgetAction;

// A popup menu addressed by item ids, as Qt 3 menus were: every insertItem returns an id
// (unless the caller gives one, a new negative one, unique across all menus of the process, so
// that one map from ids serves every menu), and the items are changed, checked,
// enabled, connected and reported (activated, highlighted, exec) by that id.
class Q3PopupMenu : public QMenu
{
    Q_OBJECT

public:
    explicit Q3PopupMenu(QWidget *parent = nullptr, const char *name = nullptr);
    ~Q3PopupMenu() override;

    int insertItem(const QString &text,
                   const QObject *receiver,
                   const char *member,
                   const QKeySequence &accel = QKeySequence(),
                   int id = -1,
                   int index = -1);
    int insertItem(const QIcon &icon,
                   const QString &text,
                   const QObject *receiver,
                   const char *member,
                   const QKeySequence &accel = QKeySequence(),
                   int id = -1,
                   int index = -1);
    int insertItem(const QPixmap &pixmap,
                   const QObject *receiver,
                   const char *member,
                   const QKeySequence &accel = QKeySequence(),
                   int id = -1,
                   int index = -1);
    int insertItem(const QString &text, int id = -1, int index = -1);
    int insertItem(const QIcon &icon, const QString &text, int id = -1, int index = -1);
    int insertItem(const QString &text, QMenu *popup, int id = -1, int index = -1);
    int
    insertItem(const QIcon &icon, const QString &text, QMenu *popup, int id = -1, int index = -1);
    int insertItem(const QPixmap &pixmap, int id = -1, int index = -1);
    int insertItem(QWidget *widget, int id = -1, int index = -1);
    int insertSeparator(int index = -1);

    void removeItem(int id);
    void removeItemAt(int index);
    void clear();

    QKeySequence accel(int id) const;
    void setAccel(const QKeySequence &key, int id);
    QIcon iconSet(int id) const;
    QString text(int id) const;
    QPixmap pixmap(int id) const;
    void setWhatsThis(int id, const QString &text);
    QString whatsThis(int id) const;
    void changeItem(int id, const QString &text);
    void changeItem(int id, const QPixmap &pixmap);
    void changeItem(int id, const QIcon &icon, const QString &text);

    bool isItemEnabled(int id) const;
    void setItemEnabled(int id, bool enable);
    bool isItemChecked(int id) const;
    void setItemChecked(int id, bool check);
    bool isItemVisible(int id) const;
    void setItemVisible(int id, bool visible);
    bool isItemActive(int id) const;

    bool connectItem(int id, const QObject *receiver, const char *member);
    bool disconnectItem(int id, const QObject *receiver, const char *member);
    bool setItemParameter(int id, int param);
    int itemParameter(int id) const;

    int idAt(int index) const;
    int indexOf(int id) const;
    int count() const;
    // The action behind an item id, or null.
    QAction *findItem(int id) const;
    // The id of an action of this menu, or -1.
    int idOf(const QAction *action) const;

    void setCheckable(bool checkable) { m_checkable = checkable; }
    bool isCheckable() const { return m_checkable; }
    void insertTearOffHandle(int id = -1, int index = -1);

    // Runs the menu; the id of the chosen item, or -1 when none was chosen.
    int exec();
    int exec(const QPoint &pos, int indexAtPoint = 0);
    void popup(const QPoint &pos, int indexAtPoint = -1);

signals:
    void activated(int id);
    void highlighted(int id);

protected:
    void actionEvent(QActionEvent *e) override;

private:
    class ItemSignal;
    int addAction(QAction *action, int id, int index);
    ItemSignal *itemSignal(int id);

    QHash<int, QAction *> m_actions;
    QHash<int, ItemSignal *> m_signals;
    bool m_checkable = false;
};

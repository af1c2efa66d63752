#pragma once

#include <QKeySequence>
#include <QMap>
#include <QObject>
#include <QPointer>

class QShortcut;
class QWidget;

// Keyboard accelerators of a window, numbered by id. Each item is a window-wide key that
// emits activated(id) and, when connected, calls its own receiver's member.
class Q3Accel : public QObject
{
    Q_OBJECT

public:
    explicit Q3Accel(QWidget *parent, const char *name = nullptr);
    ~Q3Accel() override;

    // Returns the item's id; with id -1 a new negative id is chosen, as before.
    int insertItem(const QKeySequence &key, int id = -1);
    void removeItem(int id);
    void clear();
    int count() const { return m_items.size(); }

    QKeySequence key(int id) const;
    int findKey(const QKeySequence &key) const;

    bool connectItem(int id, const QObject *receiver, const char *member);
    bool disconnectItem(int id, const QObject *receiver, const char *member);

    void setItemEnabled(int id, bool enabled);
    bool isItemEnabled(int id) const;
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The Alt key of the letter after the first single '&' of a text ("&&" is a literal
    // ampersand); an empty sequence when the text has no mnemonic.
    static QKeySequence shortcutKey(const QString &text);

signals:
    void activated(int id);
    void activatedAmbiguously(int id);

private:
    struct Item
    {
        QShortcut *shortcut = nullptr;
        bool enabled = true;
    };
    void updateEnabled(Item &item);

    QPointer<QWidget> m_widget;
    QMap<int, Item> m_items;
    bool m_enabled = true;
    int m_nextAutoId = -2;
};

#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

class AmbrelAction;
class QDomElement;

// The main window's actions by their fixed numbers. The rows come from the GUI description's
// "define_actions" definition: each <action> names the number, the object name and, for an
// action of the window's own, its slot and texts. Actions that exist already under that name
// (the editors' commands) are entered as they are.
class ActionTable
{
public:
    // One row of the description.
    struct Row
    {
        int number = -1;
        QString name;
        QString slot; // the window's slot, without parentheses; empty for another's action
        bool toggle = false;
        QString text; // also the menu text when menuText is empty
        QString menuText;
        QString key; // portable key text
        QString tip;
        QString icon; // a catalogue picture name
        // With a number (the "argument" attribute), the slot takes it as its one int argument.
        bool hasArgument = false;
        int argument = 0;
    };

    // The rows of the <action> children of the element, in order. A row without a number is
    // an action of the window that the table does not list (number -1). A row with a number
    // that is not 0 or more, or without a name, is left out and reported in errors; so is a
    // number given twice (the first row holds).
    static QList<Row> readRows(const QDomElement &definition, QStringList *errors);

    // The action of the number; null when there is none or it is gone.
    AmbrelAction *action(int number) const;
    void insert(int number, AmbrelAction *action);
    void clear() { m_actions.clear(); }
    QList<int> numbers() const { return m_actions.keys(); }

private:
    QMap<int, QPointer<AmbrelAction>> m_actions;
};

// The table of the running main window; empty without one.
ActionTable &actionTable();

/*
 * Reads the action rows of the GUI description and keeps the table from numbers to actions. The
 * two halves meet in the main window, which clears the shared table, reads the rows and inserts an
 * action for each numbered row it can serve. The table holds guarded pointers and owns no action.
 */
#include "mainwindow/actiontable.h"

#include "properties/ambrelaction.h"

#include <QDomElement>
#include <QSet>

QList<ActionTable::Row> ActionTable::readRows(const QDomElement &definition, QStringList *errors)
{
    QList<Row> rows;
    QSet<int> seen;
    for (QDomElement element = definition.firstChildElement(QStringLiteral("action"));
         !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("action"))) {
        Row row;
        bool ok = true;
        // Without the attribute the number stays -1 and ok stays true, so the row passes the check
        // below.
        if (element.hasAttribute(QStringLiteral("number")))
            row.number = element.attribute(QStringLiteral("number")).toInt(&ok);
        row.name = element.attribute(QStringLiteral("name"));
        const auto report = [&](const QString &why) {
            if (errors)
                errors->append(QStringLiteral("action table, line %1: %2")
                                       .arg(element.lineNumber())
                                       .arg(why));
        };
        if (!ok || (element.hasAttribute(QStringLiteral("number")) && row.number < 0)) {
            report(QStringLiteral("the action number is not a whole number of 0 or more"));
            continue;
        }
        if (row.name.isEmpty()) {
            report(QStringLiteral("an action has no name"));
            continue;
        }
        // Rows without a number all carry -1 and may repeat. A row rejected earlier never reached
        // seen, so its number is still free.
        if (row.number >= 0 && seen.contains(row.number)) {
            report(QStringLiteral("action %1 is given twice").arg(row.number));
            continue;
        }
        seen.insert(row.number);
        row.slot = element.attribute(QStringLiteral("slot"));
        row.toggle = element.attribute(QStringLiteral("toggle")) == QLatin1String("yes");
        row.text = element.attribute(QStringLiteral("text"));
        row.menuText = element.attribute(QStringLiteral("menutext"));
        row.key = element.attribute(QStringLiteral("key"));
        row.tip = element.attribute(QStringLiteral("tip"));
        row.icon = element.attribute(QStringLiteral("icon"));
        if (element.hasAttribute(QStringLiteral("argument")))
            row.argument = element.attribute(QStringLiteral("argument")).toInt(&row.hasArgument);
        rows.append(row);
    }
    return rows;
}

AmbrelAction *ActionTable::action(int number) const
{
    // An unknown number gives a null QPointer, and a deleted action has cleared its own. The key
    // of a deleted action stays, so numbers() can list it.
    return m_actions.value(number).data();
}

// Replaces the action a number had; a null action takes the number out.
void ActionTable::insert(int number, AmbrelAction *action)
{
    if (action)
        m_actions.insert(number, action);
    else
        m_actions.remove(number);
}

ActionTable &actionTable()
{
    static ActionTable table;
    return table;
}

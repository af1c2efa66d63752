/*
 * Sets up a simulated target whose memory, types and symbols the view tests can walk, and a view
 * that does the walking. The VariableTarget constructor first adds one zero-filled block, then
 * describes the types, binds symbols to fixed addresses in the block and writes the values there.
 * WatchListView keeps its expressions between refreshes and evaluates the whole list each time;
 * row() then finds a result by the text the rows show.
 */
#pragma once

// A fake target with the data the variable view tests walk: a structure with a character
// pointer, arrays, a double, a linked list of 100,000 nodes and a cyclic one.

#include "fakedebuggerbackend.h"

#include "debugger/views/variableview.h"
#include "debugger/views/variableviewitem.h"
#include "properties/environmentsettings.h"
#include "script/expressions/parserexception.h"

#include <QMetaType>
#include <QStringList>

#include <memory>

// Lets an ExpressionValue travel in a QVariant, as a column of Qt test data must.
Q_DECLARE_METATYPE(ExpressionValue)

inline void setDebuggerOption(int position, const QString &text)
{
    // The settings object is shared, so a value set here stays in force for later tests until it
    // is set again.
    environmentSettings->option(position)->setValue(text);
}

class VariableTarget : public FakeDebuggerBackEnd
{
public:
    // The offsets leave room for each object: grid takes 36 bytes from 0x40 and ends at 0x64,
    // before text at 0x70; d takes 8 bytes from 0x78 and ends exactly where ptr starts.
    static constexpr quint32 ram = 0x20000000;
    static constexpr quint32 ptAddress = ram;          // struct point pt
    static constexpr quint32 arrAddress = ram + 0x20;  // int arr[5]
    static constexpr quint32 gridAddress = ram + 0x40; // int grid[3][3]
    static constexpr quint32 textAddress = ram + 0x70; // char *text
    static constexpr quint32 dAddress = ram + 0x78;    // double d
    static constexpr quint32 ptrAddress = ram + 0x80;  // struct point *ptr = &pt
    static constexpr quint32 nAddress = ram + 0x84;    // int n
    static constexpr quint32 stringAddress = ram + 0x90;
    static constexpr quint32 headAddress = ram + 0xA0; // struct node *head
    static constexpr quint32 ringAddress = ram + 0xA4; // struct node *ring
    static constexpr quint32 nodes = ram + 0x100;      // the nodes, 8 bytes each
    static constexpr int listLength = 100000;

    VariableTarget()
    {
        // The first 0x100 bytes hold the named objects; behind them come 8 bytes for each of the
        // 100,000 list nodes and the 3 ring nodes.
        addMemory(QString(), ram, QByteArray(0x100 + 8 * (listLength + 3), '\0'));
        intType = TargetType::integer(QStringLiteral("int"), 4, false);
        unsignedType = TargetType::integer(QStringLiteral("unsigned int"), 4, true);
        charType = TargetType::integer(QStringLiteral("char"), 1, false);
        auto point = std::make_shared<TargetType>();
        point->kind = TargetType::Struct;
        point->name = QStringLiteral("struct point");
        point->size = 12;
        point->members = {{QStringLiteral("x"), 0, intType},
                          {QStringLiteral("flags"), 4, unsignedType},
                          {QStringLiteral("label"), 8, TargetType::pointerTo(charType, 4)}};
        pointType = point;
        addType(point->name, point);
        m_node = std::make_shared<TargetType>();
        m_node->kind = TargetType::Struct;
        m_node->name = QStringLiteral("struct node");
        m_node->size = 8;
        // The node type has to exist before its member list, because next points back to it.
        m_node->members = {{QStringLiteral("value"), 0, intType},
                           {QStringLiteral("next"), 4, TargetType::pointerTo(m_node, 4)}};
        addType(m_node->name, m_node);
        auto doubleType = std::make_shared<TargetType>();
        doubleType->kind = TargetType::Float;
        doubleType->name = QStringLiteral("double");
        doubleType->size = 8;

        addSymbol(QStringLiteral("pt"), ptAddress, point);
        addSymbol(QStringLiteral("arr"), arrAddress, TargetType::arrayOf(intType, 5));
        addSymbol(QStringLiteral("grid"),
                  gridAddress,
                  TargetType::arrayOf(TargetType::arrayOf(intType, 3), 3));
        addSymbol(QStringLiteral("text"), textAddress, TargetType::pointerTo(charType, 4));
        addSymbol(QStringLiteral("d"), dAddress, doubleType);
        addSymbol(QStringLiteral("ptr"), ptrAddress, TargetType::pointerTo(point, 4));
        addSymbol(QStringLiteral("n"), nAddress, intType);
        addSymbol(QStringLiteral("head"), headAddress, TargetType::pointerTo(m_node, 4));
        addSymbol(QStringLiteral("ring"), ringAddress, TargetType::pointerTo(m_node, 4));

        poke<qint32>(ptAddress, 1);
        poke<quint32>(ptAddress + 4, 2);
        poke<quint32>(ptAddress + 8, stringAddress);
        for (int i = 0; i < 5; ++i)
            poke<qint32>(arrAddress + quint32(4 * i), i + 1);
        // Rows lie one after the other: grid[1][2] is element 1 * 3 + 2 = 5 and holds 6.
        for (int i = 0; i < 9; ++i)
            poke<qint32>(gridAddress + quint32(4 * i), i + 1);
        poke<quint32>(textAddress, stringAddress);
        poke<double>(dAddress, 2.5);
        poke<quint32>(ptrAddress, ptAddress);
        poke<qint32>(nAddress, 7);
        const char hi[] = "hi";
        // Three bytes, so the terminating zero is written along with the two letters.
        for (int i = 0; i < 3; ++i)
            poke<char>(stringAddress + quint32(i), hi[i]);
        // head: 0 -> 1 -> ... -> 99999 -> null; ring: a -> b -> c -> a.
        for (int i = 0; i < listLength; ++i) {
            poke<qint32>(nodeAddress(i), i);
            poke<quint32>(nodeAddress(i) + 4, i + 1 < listLength ? nodeAddress(i + 1) : 0);
        }
        poke<quint32>(headAddress, nodeAddress(0));
        for (int i = 0; i < 3; ++i) {
            // The ring lies right behind the list, its first node at 0x20000100 + 800000 =
            // 0x200C3600. For i = 2, (2 + 1) % 3 is 0, so the third node points back to the first.
            const quint32 at = nodeAddress(listLength + i);
            poke<qint32>(at, 100 + i);
            poke<quint32>(at + 4, nodeAddress(listLength + (i + 1) % 3));
        }
        poke<quint32>(ringAddress, nodeAddress(listLength));
    }
    // Clearing the members breaks the cycle of shared pointers that would keep the type alive.
    // Whoever still holds the type afterwards sees it without members.
    ~VariableTarget() override
    {
        // The node type refers to itself through its next member.
        m_node->members.clear();
    }

    static quint32 nodeAddress(int index) { return nodes + quint32(8 * index); }

    TargetTypePtr intType;
    TargetTypePtr unsignedType;
    TargetTypePtr charType;
    TargetTypePtr pointType;

private:
    std::shared_ptr<TargetType> m_node;
};

// A variable view that shows a list of watched expressions, refreshed as a watch window does:
// every row stale, each expression walked again, the rows not reported deleted.
class WatchListView : public VariableView
{
public:
    explicit WatchListView(QWidget *parent = nullptr, int flags = 0)
        : VariableView(parent, flags)
    {}

    QStringList expressions;
    int refreshes = 0;

    void refresh(const void *frame) override
    {
        ++refreshes;
        for (Q3ListViewItem *row = firstChild(); row; row = row->nextSibling()) {
            if (auto *variable = dynamic_cast<VariableViewItem *>(row))
                variable->markStale();
        }
        DebugContext context;
        context.frame = frame;
        for (const QString &expression : expressions) {
            // Walking an expression can leave the current parent at a nested row, so each one
            // starts again from the top level.
            setCurrentParent(nullptr);
            try {
                // A ParserException ends this expression only and the loop goes on with the next.
                // A stale row the walk did not reach stays stale for the purge below.
                evaluate(context, expression, expression);
            } catch (const ParserException &) {
            }
        }
        purgeStaleItems();
    }
    void watch(const QString &expression)
    {
        // The expression stays in the list even if it fails now, so a later refresh tries it
        // again.
        expressions << expression;
        refresh(nullptr);
    }
    // Returns null when a name on the path has no match or the last row is not a VariableViewItem.
    // Of equal names the first wins, and a name that itself contains a slash cannot be found.
    VariableViewItem *row(const QString &path) const
    {
        // "pt/x": the row named x below the top-level row named pt.
        Q3ListViewItem *item = nullptr;
        Q3ListViewItem *level = firstChild();
        for (const QString &name : path.split(QLatin1Char('/'))) {
            item = nullptr;
            for (Q3ListViewItem *at = level; at; at = at->nextSibling()) {
                if (at->text(0) == name) {
                    item = at;
                    break;
                }
            }
            if (!item)
                return nullptr;
            level = item->firstChild();
        }
        return dynamic_cast<VariableViewItem *>(item);
    }
};

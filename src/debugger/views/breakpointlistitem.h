#pragma once

#include "debugger/views/breakpointwindow.h"
#include "foundation/path.h"
#include "properties/propertyvalue.h"
#include "widgets/ambrellistviewitem.h"

#include <QList>
#include <QPair>
#include <QString>

class DebuggerBackEnd;
class DebuggerBreakpoint;
class PropertyClass;
class Q3ListViewItem;

// One breakpoint, or one exception entry of a back end's exception category. Placements pair
// the back end with the breakpoint it placed; the row owns neither.
class BreakpointListItem : public AmbrelListViewItem, public BreakpointPropertyOwner
{
public:
    BreakpointListItem(Q3ListViewItem *group, bool userBreakpoint);

    int rtti() const override { return 0x4000; }
    void paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int align) override;

    bool userBreakpoint;
    BreakpointState state = BreakpointEnabled;
    int ignoreCount = 0;
    QList<QPair<DebuggerBackEnd *, DebuggerBreakpoint *>> placements;
    bool highlighted = false;
    QString message;
    Path file;
    int line = -1;
    bool hardware = false;
    bool placedInHardware = false;
    bool functionBreakpoint = false;
    QString expression;
    QString action;
    QString triggerType;
    QString hardwareOption;

    bool isTrace() const { return action.contains(QLatin1String("Trace")); }
    // The placement in the back end, or null.
    DebuggerBreakpoint *placementIn(DebuggerBackEnd *backEnd) const;
    // Column 0: the expression, "disassembly", or "file, line N", with the action and the
    // hardware option of a hardware breakpoint.
    void updateLocationText();
    // Writes an edited property back into the field of that property's class.
    void setBreakpointProperty(const PropertyClass *propertyClass, const QString &text) override;
};

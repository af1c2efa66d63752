#pragma once

#include "script/bindings/variablelistbuilder.h"
#include "widgets/ambrellistview.h"

#include <QHash>
#include <QMultiHash>
#include <QPointer>
#include <QString>

class EnvironmentPropertyValue;
class ExpressionValue;
class VariableViewItem;

// The tree list of every variable window (watch, locals, globals, autos, quick watch). It is
// the builder the debugger back end walks values into: a report that matches an existing row
// by key updates the row in place, so the user's expansions, formats and display modes last
// from one stop of the target to the next and what changed shows in red; rows not reported
// again in a walk are stale and are deleted when it ends. Pointers and arrays are shown closed
// and walked one level when the user opens them, so any list or array stays cheap to show.
class VariableView : public AmbrelListView, public VariableListBuilder
{
    Q_OBJECT

public:
    // flags bit 0: the view holds user watches (rows the user can delete).
    enum Flag { UserWatches = 0x1 };

    VariableView(QWidget *parent, int flags);
    ~VariableView() override;

    // Re-evaluates what the view shows in the frame (null: the caller has none).
    virtual void refresh(const void *frame) = 0;

    // Has the back end evaluate the expression and walk it into this view; the top-level
    // report carries the name and key. Without a debugger a ParserException with an empty
    // message; the back end's ParserException passes to the caller.
    void evaluate(const DebugContext &context, const QString &name, const QString &key);
    // The row of the key below the current parent (or the parent itself), or null.
    VariableViewItem *findItem(const QString &key) const;
    VariableViewItem *findOrCreateItem(const QString &name,
                                       const QString &key,
                                       const ExpressionValue &value,
                                       const QString &type,
                                       const QString &address,
                                       int byteSize,
                                       int bitSize);
    // Shows the row in the mode (a count above 0 shows it as an array of that many elements,
    // a field name as a linked list) and walks it again.
    void
    setDisplayMode(VariableViewItem *row, VariableDisplayMode mode, int count, const QString &next);
    // Deletes the stale rows of the sibling chain that starts at first, and below them.
    void deleteStaleItems(Q3ListViewItem *first);
    void purgeStaleItems();

    int flags() const { return m_flags; }
    VariableViewItem *currentParent() const { return m_currentParent; }
    void setCurrentParent(VariableViewItem *row) { m_currentParent = row; }
    DebugContext context() const { return m_context; }
    // The top-level row that the next new top-level report fills instead of a new row.
    void setReuseRow(VariableViewItem *row) { m_reuseRow = row; }
    int defaultFormat() const { return m_defaultFormat; }
    void setDefaultFormat(int format) { m_defaultFormat = format; }
    // The width of a space in the rows' monospace font, plus 1: the unit of column widths.
    int charWidth() const { return m_charWidth; }
    // The next sequence number of a top-level row; counts up.
    int takeSequenceNumber() { return m_sequenceCounter++; }
    // The setting that says whether member functions are reported (none: they are not).
    void setMemberFunctionsSetting(EnvironmentPropertyValue *setting);

    // VariableListBuilder
    void setContext(const DebugContext &context) override;
    VariableDisplayMode pointerDisplayMode(const QString &key,
                                           const QString &pointeeType,
                                           quint32 pointer,
                                           int &count) override;
    VariableDisplayMode
    arrayDisplayMode(const QString &key, const QString &elementType, unsigned &count) override;
    void addValue(const QString &name,
                  const QString &key,
                  const ExpressionValue &value,
                  const QString &type,
                  const QString &address) override;
    void *beginStructure(const QString &name,
                         const QString &key,
                         const ExpressionValue &value,
                         const QString &type,
                         const QString &address,
                         int size) override;
    void endStructure(void *cookie) override;
    void *beginArray(const QString &name,
                     const QString &key,
                     const ExpressionValue &value,
                     const QString &type,
                     const QString &address,
                     int size) override;
    void endArray(void *cookie) override;
    void clear() override;
    XMLElement *displayTemplate(const QString &key) override;
    bool showMemberFunctions() override;

    // The rows' key index; the rows keep it up to date as their keys change and they go.
    void indexRow(VariableViewItem *row);
    void unindexRow(VariableViewItem *row);
    // A row is being deleted: it leaves the index and the view's row pointers.
    void rowDestroyed(VariableViewItem *row);

public slots:
    void showAsBinary(bool on);
    void showAsOctal(bool on);
    void showAsDecimal(bool on);
    void showAsUnsigned(bool on);
    void showAsHexadecimal(bool on);
    void showAsAscii(bool on);
    void showAsString();
    void showAsArray();
    void showAsValue();
    void showAsList();
    void itemExpanded(Q3ListViewItem *item);
    void displayModeChanged(EnvironmentPropertyValue *setting);
    void showMemberFunctionsChanged(EnvironmentPropertyValue *setting);
    // In-place editing of the value column assigns the typed value through the back end.
    void renamedItem(Q3ListViewItem *item, int column, const QString &text);
    void clickedItem(Q3ListViewItem *item, const QPoint &point, int column);

protected:
    // The selected variable row, or null.
    VariableViewItem *selectedRow() const;

private:
    void setSelectedFormat(bool on, int format);
    // Asks for an element count, starting at initial; false when the user cancels.
    bool askElementCount(int initial, int &count);

    int m_flags;
    VariableViewItem *m_currentParent = nullptr;
    DebugContext m_context;
    bool m_pendingPointer = false;
    bool m_pendingArray = false;
    bool m_pendingString = false;
    int m_pendingCount = 0;
    VariableViewItem *m_reuseRow = nullptr;
    int m_defaultFormat = -1;
    int m_sequenceCounter = 0;
    int m_charWidth = 8;
    QPointer<EnvironmentPropertyValue> m_memberFunctionsSetting;
    // Parent row (null for the top level) -> key -> rows with that key.
    QHash<const VariableViewItem *, QMultiHash<QString, VariableViewItem *>> m_keyIndex;
};

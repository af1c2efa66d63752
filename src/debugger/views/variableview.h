#pragma once

#include "script/bindings/variablelistbuilder.h"
#include "widgets/ambrellistview.h"

#include <QHash>
#include <QMultiHash>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class AmbrelPopupMenu;
class EnvironmentPropertyValue;
class ExpressionValue;
class PropertyClass;
class PropertyValue;
class Q3Action;
class Q3ActionGroup;
class QResizeEvent;
class VariableViewDynamicTip;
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
    // The rows below parent (null: the top-level rows) whose key is the key, in no order.
    QList<VariableViewItem *> rowsWithKey(const VariableViewItem *parent, const QString &key) const;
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
    // The Boolean settings that show the Address, Size and Type columns (none: shown).
    void setColumnSettings(EnvironmentPropertyValue *address,
                           EnvironmentPropertyValue *size,
                           EnvironmentPropertyValue *type);

    // The commands of the selected row: number formats and pointer displays are enabled and
    // checked for it; without a row the format actions go off and the rest stays.
    void updateActions(VariableViewItem *row);
    // Evaluates key + operator (+ key again when repeatKey) in the row's context, then has the
    // main window select its frame again so that every debugger window shows the result.
    void applyDataOperation(const QString &operatorText, bool repeatKey);
    // The first top-level row with an empty expression, made at the end when there is none;
    // the user types a new watch there.
    VariableViewItem *ensureEditRow();
    // The rows of the properties dialog for a row, in the order of the shared classes.
    static std::vector<std::unique_ptr<PropertyValue>> propertyValues(VariableViewItem *row);
    // The shared property classes of a variable: name, expression, type, address, byteSize,
    // value, previousValue, filename, linenumber; made once, kept for the process.
    static const QList<PropertyClass *> &propertyClasses();

    // The actions: the six number formats (binary, octal, decimal, unsigned, hexadecimal,
    // character), the four pointer displays (string, array, value, list), delete all watches,
    // and the data commands the main window's action table offers when it has none.
    enum ActionId {
        BinaryAction,
        OctalAction,
        DecimalAction,
        UnsignedAction,
        HexadecimalAction,
        CharacterAction,
        StringAction,
        ArrayAction,
        ValueAction,
        ListAction,
        DeleteAllAction,
        ActionCount
    };
    Q3Action *action(ActionId id) const { return m_actions[id]; }
    AmbrelPopupMenu *contextMenu() const { return m_menu; }
    VariableViewDynamicTip *tip() const { return m_tip; }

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

    void dataIncrement();
    void dataDecrement();
    void dataSetToZero();
    void dataSetToOne();
    void dataInvert();
    void dataNegate();
    void properties();
    void locateMemory();
    void deleteWatch();
    void del();
    void deleteAllWatches();
    // The list view's selectionChanged and contextMenuRequested signals (the slots carry
    // their own names, as the list view's signals hold the plain ones).
    void selectedRowChanged(Q3ListViewItem *item);
    virtual void requestContextMenu(Q3ListViewItem *item, const QPoint &point, int column);
    void changeSortColumn(int section);
    void updateColumn(int column, int characters, EnvironmentPropertyValue *setting);
    void updateAddressColumn();
    void updateSizeColumn();
    void updateTypeColumn();
    void initialiseColumnWidths();
    void updateColumnWidths(int address, int size, int type);
    void updateColumnWidths();

signals:
    // The user deleted watches through the view's commands.
    void watchesEdited();

protected:
    // The selected variable row, or null.
    VariableViewItem *selectedRow() const;
    void viewportResizeEvent(QResizeEvent *event) override;

private:
    void makeActions();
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
    QPointer<EnvironmentPropertyValue> m_addressColumnSetting;
    QPointer<EnvironmentPropertyValue> m_sizeColumnSetting;
    QPointer<EnvironmentPropertyValue> m_typeColumnSetting;
    Q3Action *m_actions[ActionCount] = {};
    AmbrelPopupMenu *m_menu = nullptr;
    VariableViewDynamicTip *m_tip = nullptr;
    bool m_inColumnUpdate = false;
    // The address, size and type widths last asked for, and those the view gave them.
    std::array<int, 3> m_askedWidths = {-1, -1, -1};
    std::array<int, 3> m_givenWidths = {-1, -1, -1};
    bool m_updatingActions = false;
    // Parent row (null for the top level) -> key -> rows with that key.
    QHash<const VariableViewItem *, QMultiHash<QString, VariableViewItem *>> m_keyIndex;
};

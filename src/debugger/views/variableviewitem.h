#pragma once

#include "foundation/path.h"
#include "script/bindings/variablelistbuilder.h"
#include "script/expressions/expressionvalue.h"
#include "widgets/ambrellistviewitem.h"

#include <QObject>
#include <QString>

#include <memory>

class VariableView;
class XMLElement;

// One row of a variable view: a watch, a local or global variable, or a member, element or
// pointee below one. It keeps the value last reported and the one before, so that the view
// can show in red what changed since the target last stopped, and how the user asked it to be
// shown: number format, display mode, element count and list template.
// Columns: 0 name, 1 value, 2 address, 3 size in bytes, 4 type.
class VariableViewItem : public QObject, public AmbrelListViewItem
{
    Q_OBJECT

public:
    enum State { Current = 0, Changed = 1, Stale = 2, Failed = 3 };

    // A plain top-level row after the given sibling (null: first); it takes the view's next
    // sequence number.
    VariableViewItem(VariableView *view, Q3ListViewItem *after);
    // A member, element or pointee row below parent, after the given sibling.
    VariableViewItem(VariableViewItem *parent, Q3ListViewItem *after);
    // A top-level row that shows an evaluation error instead of a value.
    VariableViewItem(VariableView *view,
                     Q3ListViewItem *after,
                     const Path &file,
                     int line,
                     const QString &name,
                     const QString &key,
                     const QString &message,
                     int format);
    ~VariableViewItem() override;

    // Empties the row for reuse; column 0 keeps its text.
    void reset();
    // Fills a new or reused row from a report; previousValue is left as it is.
    void initialise(const Path &file,
                    int line,
                    const QString &name,
                    const QString &key,
                    const ExpressionValue &value,
                    const QString &type,
                    int format,
                    const QString &address,
                    int byteSize,
                    int bitSize);
    // Empties columns 1 to 4.
    void clearColumns();
    // Column 1 from the value in the row's format; a row without a name keeps it empty.
    void updateValueText();
    // The row and its ancestors are Changed; their value texts turn red.
    void markChanged();
    // The row and all its descendants are Stale.
    void markStale();
    // The format of the row and all its descendants.
    void setFormat(int format);
    // The list display template for the field that links the nodes; empty drops it.
    void setListTemplate(const QString &nextField);
    XMLElement *listTemplate() const { return m_listTemplate.get(); }
    QString nextField() const { return m_nextField; }

    // The expression that identifies the row among its siblings.
    QString key() const { return m_key; }
    void setKey(const QString &key);
    // The row's view, while the row is in one.
    VariableView *variableView() const;

    int compare(Q3ListViewItem *other, int column, bool ascending) const override;
    int rtti() const override;

    enum { Rtti = 0x5641 };

    int state = Current;
    ExpressionValue value;
    ExpressionValue previousValue;
    int format = -1;
    Path file;
    int line = 0;
    int bitSize = 0;
    VariableViewItem *parentRow = nullptr;
    QString typeText;
    int byteSize = 0;
    int sequence = 0;
    bool hasCustomDisplay = false;
    bool isPointer = false;
    bool isArray = false;
    VariableDisplayMode displayMode = VariableDisplayMode::Default;
    int elementCount = 0;

protected:
    // Members and elements keep the order they were reported in.
    void enforceSortOrder() const override;

private:
    void init();

    QString m_key;
    std::unique_ptr<XMLElement> m_listTemplate;
    QString m_nextField;
};

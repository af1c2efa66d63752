#pragma once

#include "widgets/adornedlistviewitem.h"

#include <QObject>
#include <QString>

class PropertyValue;

// One row of a property list: column 0 shows the short text of the property, column 1 the
// value formatted by its type and a badge that tells whether a project value is set here
// ("modified") or comes from elsewhere ("inherits"). The current row edits its value in
// place (drop-down list, line edit or edit button) and every change is stored at once.
class PropertyListViewItem : public AdornedListViewItem
{
    Q_OBJECT

public:
    // The run-time type number that tells property rows from the group rows of a view.
    enum { Rtti = 4096 };

    // The value is not owned and must outlive the row.
    PropertyListViewItem(Q3ListViewItem *parent,
                         Q3ListViewItem *after,
                         PropertyValue *value,
                         bool showBadges);
    ~PropertyListViewItem() override;

    // The item as a property row, or null when it is a group row (or null).
    static PropertyListViewItem *fromItem(Q3ListViewItem *item)
    {
        return item && item->rtti() == Rtti ? static_cast<PropertyListViewItem *>(item) : nullptr;
    }

    PropertyValue *propertyValue() const { return m_value; }
    bool showsBadges() const { return m_showBadges; }

    // The value as column 1 shows it: by type, with the class's suffix and special text.
    QString displayText() const;
    // One HTML line per place, other than this row's element and configuration, that the
    // project value inherits from; empty for other values. Value texts are escaped.
    QString inheritanceText() const;

    QString text(int column) const override;
    // Column 0 always shows the short text: setting it is refused with a trace warning.
    void setText(int column, const QString &text) override;
    int width(const QFontMetrics &fm, const Q3ListView *lv, int column) const override;
    int compare(Q3ListViewItem *other, int column, bool ascending) const override;
    void setup() override;
    int rtti() const override;
    QString badgeText(int column, int index) const override;
    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;
    void showAdornments() override;

public slots:
    void editProperty() override;
    void editPropertyUsingDialog();
    void setValue() override;
    void setValue(const QString &text);
    void setValue(PropertyValue *value, const QString &text);

private:
    void valueChanged();

    PropertyValue *m_value;
    bool m_showBadges;
};

// Runs the property editor dialog of one value when its slot is triggered and stores the
// edited text when the user accepts it.
class PropertyEditorDelegate : public QObject
{
    Q_OBJECT

public:
    // The value is not owned and must outlive the delegate.
    explicit PropertyEditorDelegate(PropertyValue *value, QObject *parent = nullptr);

public slots:
    void editProperty();

private:
    PropertyValue *m_value;
};

// Whether a project value is set anywhere in its element's hierarchy (the lookup finds more
// than the class default); values of other kinds always count as set.
bool isPropertyValueSetAnywhere(const PropertyValue *value);

#pragma once

// What the property editors and property list views need of the main window, which lives in
// a layer above them: its own editors for some property classes. The main window implements
// it in an adapter and registers that with Service<PropertyEditorsMainWindow>; until then
// get() answers with NullPropertyEditorsMainWindow, and the standard editors of this layer
// serve every class.

#include "foundation/service.h"

#include <QtGlobal>

class PropertyClass;
class PropertyEditor;
class QWidget;

class PropertyEditorsMainWindow
{
public:
    virtual ~PropertyEditorsMainWindow();

    // The property list view's rows ask whether the main window supplies its own editor for
    // the class; they then offer only the edit button.
    virtual bool hasCustomPropertyEditor(const PropertyClass *propertyClass) const = 0;
    // PropertyEditorRunner asks for the main window's own editor for the class, made with the
    // given parent, before it runs the standard one; it owns and deletes what it gets after
    // the edit, and runs the standard editor on null.
    virtual PropertyEditor *customPropertyEditor(const PropertyClass *propertyClass,
                                                 QWidget *parent)
            = 0;
};

// No main window: no editors of its own.
class NullPropertyEditorsMainWindow : public PropertyEditorsMainWindow
{
public:
    bool hasCustomPropertyEditor(const PropertyClass *propertyClass) const override
    {
        Q_UNUSED(propertyClass)
        return false;
    }
    PropertyEditor *customPropertyEditor(const PropertyClass *propertyClass,
                                         QWidget *parent) override
    {
        Q_UNUSED(propertyClass)
        Q_UNUSED(parent)
        return nullptr;
    }
};

template<>
struct ServiceDefault<PropertyEditorsMainWindow>
{
    using type = NullPropertyEditorsMainWindow;
};

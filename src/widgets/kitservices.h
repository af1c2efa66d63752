#pragma once

// What the widget kit needs of the layers above it, as small interfaces that those layers
// register at start-up. Nothing has to be registered: every service has a default that does
// nothing, so a program made only of the kit (the crash reporter) runs without any of them.
//
// Registration: each service is an interface whose default-constructed object is the safe
// default; its provider derives from it and is registered with Service<Interface>::set() by the
// environment's start-up (startup/environmentstartup.cpp), which withdraws it at stop. Tests
// register fakes with a Service<Interface>::Registration. What the kit needs of the main window
// is in widgets/mainwindowinterface.h. Registered objects are not owned by the kit and must
// outlive their registration. All calls happen on the GUI thread.

#include <QRect>
#include <QString>
#include <qnamespace.h>

#include <memory>

struct LinkBookmark;
class PropertyClass;
class QWidget;

namespace KitServices {

// The description of one remembered layout value: a dialog's geometry, a list view's column
// widths, a splitter's sizes. The fields are those a property class of the settings is made
// from; every kit value is a text property (type code 4) kept in the user's second store.
struct LayoutValueDefinition
{
    QString name;  // the settings key, e.g. "Environment/find-dialog/Geometry"
    QString group; // "(Internal)" for geometries, empty for column widths and splitters
    QString shortText;
    QString longText;
    QString defaultValue; // empty for all kit values
    QString page;         // "(Internal)" or empty: such values are never listed among options
    int flags = 0;        // 0x100 for list-view column widths, else 0
    int storeIndex = 1;   // the second of the environment's two stores
};

// One remembered value. Its owner (the dialog, list view or splitter that asked for it)
// deletes it; the settings implementation must not delete it behind the owner's back.
class LayoutValue
{
public:
    virtual ~LayoutValue();

    // The stored text, else the default, else the empty text.
    virtual QString value() const = 0;
    // Stores the text; a text equal to the default removes the stored key.
    virtual void setValue(const QString &text) = 0;

    // "left,top,width,height" in decimal; anything else (or nothing) is the null rectangle.
    QRect toRect() const;
    void setRect(const QRect &rect);

    static QRect rectFromText(const QString &text);
    static QString textFromRect(const QRect &rect);
};

// The settings service, registered by the property layer (properties/environmentlayoutsettings.h).
class Settings
{
public:
    virtual ~Settings();
    // A value kept in the environment's settings, or nullptr when values cannot be remembered,
    // which is what the default does: callers then remember nothing.
    virtual std::unique_ptr<LayoutValue> createValue(const LayoutValueDefinition &valueDefinition);
};

// The value for a valueDefinition through the registered settings, or nullptr without any.
std::unique_ptr<LayoutValue> createLayoutValue(const LayoutValueDefinition &valueDefinition);

// The GUI builder's message texts (properties/guibuilder.h), registered by the start-up.
class MessageTable
{
public:
    virtual ~MessageTable();
    // The display text of a key such as "find-dialog.caption" or "search-box.description",
    // or a null text when the key is absent (always, by default).
    virtual QString message(const QString &key) const;
};

// MessageTable::message of the registered table.
QString message(const QString &key);
// The key of an object name: its part before the first ':' (the whole name when it has
// none) followed by the suffix, e.g. objectMessageKey("find:1", ".caption") == "find.caption".
QString objectMessageKey(const QString &objectName, const QString &suffix);

// The filterable choice popup of property rows, made by the project explorer layer.
class TargetSelection
{
public:
    virtual ~TargetSelection();
    // The project explorer's target selection widget (first three flags set, the fourth
    // clear) for the property class's choice texts and second list, with the given parent and
    // window flags. It must emit `selected(const QString &)` when the user picks an entry and
    // have an invokable `refreshMatches(const QString &filter)`. The row then sizes, places,
    // shows and later deletes it. The default makes none, and rows then offer no popup.
    virtual QWidget *
    make(const PropertyClass *propertyClass, QWidget *parent, Qt::WindowFlags flags);
};

// TargetSelection::make of the registered maker.
QWidget *
makeTargetSelection(const PropertyClass *propertyClass, QWidget *parent, Qt::WindowFlags flags);

// Dragging a bookmark away from a link button, registered by the bookmark layer, which builds
// its drag object and runs a copy drag. The default does nothing.
class BookmarkDrag
{
public:
    virtual ~BookmarkDrag();
    virtual void start(QWidget *source, const LinkBookmark &bookmark);
};

} // namespace KitServices

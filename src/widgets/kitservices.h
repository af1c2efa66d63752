#pragma once

// What the widget kit needs of the layers above it, as small interfaces that those layers
// register at start-up. Nothing has to be registered: every service has a default that does
// nothing, so a program made only of the kit (the crash reporter) runs without any of them.
//
// Registration: the property layer calls KitServices::setSettings() with an object that keeps
// values in the environment's settings; the GUI builder calls setMessageLookup(); the main
// window calls setMainWindow(); the project explorer calls setTargetSelectionMaker(). Tests
// register fakes the same way and unregister them with nullptr (or an empty function)
// afterwards. Registered objects are not owned by the kit and must outlive their
// registration. All calls happen on the GUI thread.

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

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

// The settings service. createValue() returns nullptr when values cannot be remembered,
// which is what the default (nothing registered) does: callers then remember nothing.
class Settings
{
public:
    virtual ~Settings();
    virtual std::unique_ptr<LayoutValue> createValue(const LayoutValueDefinition &valueDefinition)
            = 0;
};

void setSettings(Settings *settings);
Settings *settings();
// The value for a valueDefinition through the registered settings, or nullptr without any.
std::unique_ptr<LayoutValue> createLayoutValue(const LayoutValueDefinition &valueDefinition);

// The GUI builder's message texts: the display text of a key such as
// "find-dialog.caption" or "search-box.description", or a null text when the key is absent
// (and always without a registered lookup).
using MessageLookup = std::function<QString(const QString &key)>;
void setMessageLookup(MessageLookup lookup);
QString message(const QString &key);
// The key of an object name: its part before the first ':' (the whole name when it has
// none) followed by the suffix, e.g. objectMessageKey("find:1", ".caption") == "find.caption".
QString objectMessageKey(const QString &objectName, const QString &suffix);

// The main window, as far as the kit needs it. The main window layer derives from this and
// emits pixmapSizeChanged() when its large-picture setting changes.
class MainWindow : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~MainWindow() override;

    // The window itself (for its icon and whether its updates are enabled).
    virtual QWidget *window() const = 0;
    virtual bool usesBigPixmaps() const { return false; }
    virtual void externalBrowserShowURL(const QString &url) { Q_UNUSED(url) }

signals:
    void pixmapSizeChanged(bool big);
};

void setMainWindow(MainWindow *mainWindow);
// Null while no main window exists.
MainWindow *mainWindow();

// The filterable choice popup of property rows: the project explorer layer makes its target
// selection widget (first three flags set, the fourth clear) from the property class's choice
// texts and second list. The widget it returns (with the given parent and window flags) must
// emit `selected(const QString &)` when the user picks an entry and have an invokable
// `refreshMatches(const QString &filter)`. The row then sizes, places, shows and later deletes
// it. Without a registered maker no popup is made.
using TargetSelectionMaker = std::function<QWidget *(
        const PropertyClass *propertyClass, QWidget *parent, Qt::WindowFlags flags)>;
void setTargetSelectionMaker(TargetSelectionMaker maker);
// The popup for the class, or nullptr without a registered maker.
QWidget *
makeTargetSelection(const PropertyClass *propertyClass, QWidget *parent, Qt::WindowFlags flags);

} // namespace KitServices

#pragma once

#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class AmbrelPopupMenu;
class MenuTitle;
class PropertyValue;
class QMenuBar;
class QSlider;

// The builder of menus, tool bars, strips and panels from the GUI description, and owner of
// the GUI message table: the user-visible texts of actions, property classes, named menus and
// dialogs and the main window's messages, looked up by key.
//
// The description holds definitions (elements whose tag begins with "define", found by their
// "name"); each entry of a definition is bound to an action, menu or widget found by name in
// the action dictionary (properties/ambrelaction.h). Entries bound to environment settings
// ("property") become check items, exclusive choices or slider rows that the builder keeps in
// step with the settings. Bad entries are reported to the trace ("error" and "warning", as the
// trace switches allow) and skipped; their siblings are still built.
class GUIBuilder : public QObject
{
    Q_OBJECT

public:
    using MessageTable = QMap<QString, QString>;

    // A code template offered by a description's menus.
    struct CodeTemplate
    {
        QString key;
        QString name;
        QString expansion; // with real line breaks
    };

    explicit GUIBuilder(QObject *parent = nullptr);
    ~GUIBuilder() override;

    // The text stored for the key (keys compare case-sensitively), or a null text.
    QString message(const QString &key) const;
    const MessageTable &messages() const { return m_messages; }

    // Adds the messages of a message file; a key given again replaces the earlier text.
    // A file that cannot be read or is not well-formed adds nothing and gives false with the
    // reason in errorText. The form:
    //   <messages><message key="find-dialog.caption">Find</message> ...</messages>
    bool loadMessages(const QString &fileName, QString *errorText = nullptr);
    bool loadMessagesFromData(const QByteArray &data, QString *errorText = nullptr);
    void setMessage(const QString &key, const QString &text);

    // The GUI description. loadDescription reads a file through the XML preprocessor, as
    // every framework document is read; on failure the description stays as it was and the
    // reason is in errorText.
    bool loadDescription(const QString &fileName, QString *errorText = nullptr);
    void setDescription(const QDomDocument &description)
    {
        m_description = description;
        m_definitionsIndexed = false;
    }
    const QDomDocument &description() const { return m_description; }

    // Fills a menu bar, tool bar, context menu or strip from the named definition; notes
    // whether a menu bar is being filled (populatingMenuBar). 1 when the definition exists,
    // 0 when it does not (the widget then stays as it was, apart from a tool-bar decoration).
    int populate(QWidget *widget, const QString &name);
    int populateFromDefinition(QWidget *widget, const QString &name);
    // Builds the node and each following sibling into the widget. Content nested more than
    // MaximumDepth levels deep (definitions included) is reported and left out.
    void iterateAndPopulate(QWidget *widget, const QDomNode &first);
    enum { MaximumDepth = 64 };
    // The entries of a "property" element: a check item for a Boolean without a title, the
    // value's exclusive group for an enumeration or a titled Boolean, a slider row for a
    // ranged integer.
    void populatePropertyMenu(QWidget *menu, PropertyValue *value, const QString &title);
    // Sets the slider (without its signals) and its setting to the number, and shows the
    // number in the slider's title.
    void syncSlider(QSlider *slider, int value);

    // Every template met while building, in the order met (again for each build).
    const QList<CodeTemplate> &templates() const { return m_templates; }
    // The expansion of a template menu item, or a null text.
    QString templateExpansion(int itemId) const { return m_templateExpansions.value(itemId); }
    // The bindings of property entries, for the windows that show them.
    PropertyValue *booleanValue(int itemId) const { return m_booleanValues.value(itemId); }
    // The menu holding a check item; null once that menu is destroyed.
    QWidget *booleanMenu(int itemId) const { return m_booleanMenus.value(itemId); }
    QList<QSlider *> sliders() const { return m_sliderValues.keys(); }
    PropertyValue *sliderValue(QSlider *slider) const { return m_sliderValues.value(slider); }
    MenuTitle *sliderTitle(QSlider *slider) const;

public slots:
    void templateSelected(int itemId);
    void booleanPropertyToggled(int itemId);
    void menuStatusText(int itemId);
    void menuDestroyed(QObject *menu);
    void sliderValueChanged(int value);
    void environmentSettingChanged(const QString &name);

private:
    void iterateSiblings(QWidget *widget, const QDomNode &first);
    void populateOption(QWidget *widget, const QDomElement &element);
    void populateMenu(QWidget *widget, const QDomElement &element);
    void populateDropdown(QWidget *widget, const QDomElement &element);
    void populateItem(QWidget *widget, const QDomElement &element);
    void placeWidget(QWidget *widget, QWidget *object, const QDomElement &element);
    void populateSpace(QWidget *widget, const QDomElement &element);
    void populateSeparator(QWidget *widget);
    void populateTemplate(QWidget *widget, const QDomElement &element);
    void recordContainer(QObject *object, QWidget *container);

    QDomDocument m_description;
    // The description's definitions by name, made when the first one is populated.
    QHash<QString, QDomElement> m_definitions;
    bool m_definitionsIndexed = false;
    MessageTable m_messages;
    QMap<int, PropertyValue *> m_booleanValues;
    QMap<int, QPointer<QWidget>> m_booleanMenus;
    QMap<QSlider *, PropertyValue *> m_sliderValues;
    QMap<QSlider *, QPointer<MenuTitle>> m_sliderTitles;
    QMap<int, QString> m_templateExpansions;
    QList<CodeTemplate> m_templates;
    // The definitions being built, innermost last: one that names itself is refused.
    QStringList m_building;
    // How deeply elements are nested in the build under way.
    int m_depth = 0;
};

// The one builder of the running environment, set by the environment's start-up; null in a
// run that made none.
extern GUIBuilder *guiBuilder;

// Whether the widget of the current top-level fill is a menu bar; populate sets it, and
// callers of populateFromDefinition set it the same way first.
extern bool populatingMenuBar;
// For every menu and item placed into a popup menu or menu bar while a menu bar was being
// filled, the widget it was placed into (for showing a command's menu path). Entries of
// destroyed objects are removed, and a destroyed container reads as null.
QMap<QObject *, QPointer<QWidget>> &menuContainers();
// The menu made for a "menu" element named "FileVCSMenu", or null.
AmbrelPopupMenu *fileVcsMenu();
// The parent of the panels that "panel" elements make; while it is null they build nothing.
void setPanelHost(QWidget *host);
QWidget *panelHost();
// Puts the widget at the right end of the menu bar, in a container made on first use.
void addMenuBarCornerWidget(QMenuBar *menuBar, QWidget *widget);

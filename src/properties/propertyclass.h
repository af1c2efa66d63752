#pragma once

#include <QString>
#include <QStringList>

// The schema of one property: the key its values are stored under, where lists and dialogs
// show it, its texts, its type, default, enumerations and limits. Classes are shared by all
// values of their property and never owned by a value.
class PropertyClass
{
public:
    // The type codes of the `type` field.
    enum Type {
        Boolean = 0,
        Integer = 1,
        HexInteger = 2,
        RangedInteger = 3,
        String = 4,
        Location = 5,
        LocationAlt = 6,
        StringList = 7,
        LocationSecondMode = 8,
        CustomEditor = 9,
        Enumeration = 10,
        Colour = 11,
        Font = 12,
        FixedFont = 13,
        CustomEditorAlt = 14,
        JavaScript = 15,
        PlainString = 16,
        SerialPort = 17,
        LocationThirdMode = 18
    };

    // All texts given; the enumerations (when given) go through setEnumerations, then the
    // page and group are normalised.
    PropertyClass(const QString &name,
                  const QString &group,
                  const QString &shortText,
                  const QString &longText,
                  const QString &defaultValue,
                  const QString &page,
                  int type,
                  const QStringList &enumerations = QStringList());
    // A Boolean class: default "Yes" when defaultIsYes, else "No".
    PropertyClass(const QString &name,
                  const QString &page,
                  const QString &group,
                  const QString &shortText,
                  const QString &longText,
                  bool defaultIsYes,
                  int order);
    // Every text from the GUI builder's message table (guiBuilder, made by the environment's
    // start-up) under the name and a fixed ending; without a builder the texts keep their
    // defaults.
    PropertyClass(const QString &name, int type, int order);
    virtual ~PropertyClass();

    PropertyClass(const PropertyClass &) = delete;
    PropertyClass &operator=(const PropertyClass &) = delete;

    virtual QString description() const;
    // The stored texts an enumeration may take; "No", "Yes" for a Boolean class without any.
    virtual QStringList enumerations() const;
    // Whether the companion class gets a value derived from newText, written to companionText.
    virtual bool companionValue(const QString &newText, QString *companionText) const;

    // Items of the form "stored~~shown" when the first item has "~~"; else as they are.
    void setEnumerations(const QStringList &items);
    void normalise();

    const QString &name() const { return m_name; }
    const QString &group() const { return m_group; }
    const QString &shortText() const { return m_shortText; }
    const QString &longText() const { return m_longText; }
    const QString &suffix() const { return m_suffix; }
    const QString &defaultValue() const { return m_defaultValue; }
    const QString &specialValueText() const { return m_specialValueText; }
    const QString &page() const { return m_page; }
    bool isReadOnly() const { return m_readOnly; }
    bool isConfigurable() const { return m_configurable; }
    int type() const { return m_type; }
    const QStringList &displayTexts() const { return m_displayTexts; }
    bool isEditable() const { return m_editable; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int order() const { return m_order; }
    PropertyClass *companion() const { return m_companion; }
    bool refreshesConfigurations() const { return m_refreshesConfigurations; }

    // Construction-time settings of the fields the constructors leave at their defaults.
    void setSuffix(const QString &suffix) { m_suffix = suffix; }
    void setSpecialValueText(const QString &text) { m_specialValueText = text; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void setConfigurable(bool configurable) { m_configurable = configurable; }
    void setEditable(bool editable) { m_editable = editable; }
    void setRange(int minimum, int maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void setOrder(int order) { m_order = order; }
    void setCompanion(PropertyClass *companion) { m_companion = companion; }
    void setRefreshesConfigurations(bool refreshes) { m_refreshesConfigurations = refreshes; }

private:
    void loadMessages();

    QString m_name;
    QString m_group;
    QString m_shortText;
    QString m_longText;
    QString m_suffix;
    QString m_defaultValue;
    QString m_specialValueText;
    QString m_page;
    bool m_readOnly = false;
    bool m_configurable = true;
    int m_type = 0;
    QStringList m_enumerations;
    QStringList m_displayTexts;
    bool m_editable = false;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_order = 0;
    PropertyClass *m_companion = nullptr;
    bool m_refreshesConfigurations = false;
};

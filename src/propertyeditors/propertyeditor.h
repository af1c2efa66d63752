#pragma once

#include "widgets/ambreldialog.h"

class DisclosureWidget;
class QGridLayout;
class QTextEdit;
class PropertyValue;

// The base of the dialogs that edit one property value: a heading, the project element and
// configuration the value belongs to, the type's editing widget, the macros that apply, the
// property's description and "OK" and "Cancel". The dialog never writes the value: its
// caller stores text() when the dialog was accepted.
class PropertyEditor : public AmbrelDialog
{
    Q_OBJECT

public:
    // A null name becomes "PropertyEditorDialog"; a null geometry key becomes the class name
    // followed by "_property_editor_dialog", so that each property keeps its own geometry.
    // The value is not owned and may be null.
    PropertyEditor(PropertyValue *value,
                   QWidget *parent = nullptr,
                   const char *name = nullptr,
                   const char *geometryKey = nullptr);
    ~PropertyEditor() override;

    // Builds the dialog; called once after construction, so that the type's editing widget
    // is reached. With showMacros a project value lists its macros.
    void init(bool showMacros);

    virtual void setValue(PropertyValue *value);
    // The edited value as text.
    virtual QString text() const = 0;
    virtual void createEditingWidget(QGridLayout *grid, int row);

    PropertyValue *value() const { return m_value; }
    DisclosureWidget *macroDisclosure() const { return m_macroDisclosure; }
    QTextEdit *macroText() const { return m_macroText; }

    // The lines of the macro list, "$(name)=value" in name order.
    static QString macroListText(const QMap<QString, QString> &macros);

public slots:
    void checkSize();

protected:
    // The class's short text followed by ":", in a label on the main frame.
    QWidget *makeLabel();

private:
    PropertyValue *m_value;
    DisclosureWidget *m_macroDisclosure = nullptr;
    QTextEdit *m_macroText = nullptr;
};

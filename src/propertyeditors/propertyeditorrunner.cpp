/*
 * Turns a property value into edited text by running one dialog to its end. The colour and font
 * dialogs fill the two outputs directly, while the other types go through a PropertyEditor that is
 * built, shown and asked for its text. The outputs are reset before anything is chosen, so a path
 * that shows no dialog reports an empty text that was not accepted. Text can be set after a cancel
 * too, so a caller has to look at accepted before it uses result.
 */
#include "propertyeditors/propertyeditorrunner.h"

#include "foundation/service.h"
#include "properties/propertyclass.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/comporteditor.h"
#include "propertyeditors/enumerationeditor.h"
#include "propertyeditors/extendedenumerationeditor.h"
#include "propertyeditors/filesystemlocationeditor.h"
#include "propertyeditors/integereditor.h"
#include "propertyeditors/javascriptpropertyeditor.h"
#include "propertyeditors/propertyeditorsmainwindow.h"
#include "propertyeditors/qpathlistedit.h"
#include "propertyeditors/stringeditor.h"
#include "propertyeditors/stringlistpropertyeditor.h"
#include "widgets/fontdialog.h"
#include "widgets/mainwindowinterface.h"

#include <QColor>
#include <QColorDialog>
#include <QFont>
#include <QTextEdit>

#include <memory>

namespace PropertyEditorRunner {

namespace {

QWidget *mainWindowWidget()
{
    return Service<MainWindowInterface>::get().window();
}

void runColourDialog(const PropertyValue *value, QString &result, bool &accepted)
{
    const PropertyClass *propertyClass = value->propertyClass();
    QString initialText = value->value();
    // An unset value starts from the default of its class.
    if (initialText.isEmpty())
        initialText = propertyClass->defaultValue();
    // "Automatic" stands for no colour and becomes an invalid QColor, while a text such as
    // "#ff0000" opens the chooser on red.
    const QColor initial
            = initialText == QLatin1String("Automatic") ? QColor() : QColor(initialText);
    const QColor chosen
            = QColorDialog::getColor(initial, mainWindowWidget(), propertyClass->shortText());
    // The chooser reports a cancel as an invalid colour. A chosen one is returned as "#rrggbb",
    // without its alpha part; a cancel gives "Automatic" with accepted false, so that text must
    // not be stored as a choice.
    if (chosen.isValid()) {
        result = chosen.name();
        accepted = true;
    } else {
        result = QStringLiteral("Automatic");
        accepted = false;
    }
}

// Sets accepted only on success and relies on run having cleared it before. After a cancel, result
// holds the font the dialog started with, in the form of QFont::toString.
void runFontDialog(const PropertyValue *value, QString &result, bool &accepted)
{
    const bool fixedPitch = value->propertyClass()->type() == PropertyClass::FixedFont;
    FontDialog dialog(fixedPitch, mainWindowWidget(), nullptr, true);
    QFont font = value->toFont(QFont());
    dialog.setSelectedFont(font);
    dialog.setCaption(FontDialog::tr("Select Font"));
    if (dialog.exec() == QDialog::Accepted) {
        font = dialog.selectedFont();
        accepted = true;
    }
    result = font.toString();
}

// The standard editor of the value's type, built; null for a type edited without one.
std::unique_ptr<PropertyEditor> makeEditor(PropertyValue *value, QWidget *parent)
{
    const PropertyClass *propertyClass = value->propertyClass();
    std::unique_ptr<PropertyEditor> editor;
    // Each case calls init itself, after construction is complete, because init reaches the type's
    // widget through a virtual function. The argument tells whether a project value lists its
    // macros: the string, location and string list editors ask for it, the others do not.
    switch (propertyClass->type()) {
    case PropertyClass::Boolean:
    case PropertyClass::Enumeration:
        // A Boolean takes the same path as an enumeration: the class's display texts decide
        // between the two editors, not the type.
        if (propertyClass->displayTexts().isEmpty())
            editor = std::make_unique<EnumerationEditor>(value, parent);
        else
            editor = std::make_unique<ExtendedEnumerationEditor>(value, parent);
        editor->init(false);
        break;
    case PropertyClass::Integer:
    case PropertyClass::RangedInteger:
        editor = std::make_unique<IntegerEditor>(value, parent);
        editor->init(false);
        break;
    case PropertyClass::HexInteger:
    case PropertyClass::String:
    case PropertyClass::PlainString:
        editor = std::make_unique<StringEditor>(value, parent, nullptr, "String Property Editor");
        editor->init(true);
        break;
    case PropertyClass::Location:
    case PropertyClass::LocationAlt:
    case PropertyClass::LocationSecondMode:
    case PropertyClass::LocationThirdMode:
        editor = std::make_unique<FileSystemLocationEditor>(
                value, parent, nullptr, "File System Location Property Editor");
        editor->init(true);
        break;
    case PropertyClass::StringList: {
        // The local variable keeps the derived type, because pathListEdit() is not part of
        // PropertyEditor. The focus is set after init, which moves the focus itself while it
        // creates the buttons.
        auto listEditor = std::make_unique<StringListPropertyEditor>(
                value, parent, nullptr, "String List Property Editor");
        listEditor->init(true);
        listEditor->pathListEdit()->setFocus();
        editor = std::move(listEditor);
        break;
    }
    case PropertyClass::JavaScript: {
        auto scriptEditor = std::make_unique<JavaScriptPropertyEditor>(value, parent);
        scriptEditor->init(false);
        scriptEditor->pathListEdit()->setFocus();
        editor = std::move(scriptEditor);
        break;
    }
    case PropertyClass::SerialPort:
        editor = std::make_unique<COMPortEditor>(value, parent);
        editor->init(false);
        break;
    // Other types give null, and run then returns with the outputs still cleared. Colour and font
    // types do not get here, since run handles them first.
    default:
        break;
    }
    return editor;
}

} // namespace

void run(const PropertyValue *constValue, QString &result, bool &accepted)
{
    result.clear();
    accepted = false;
    if (!constValue)
        return;
    // The editors keep a pointer to the value for reading; none of them writes it.
    auto *value = const_cast<PropertyValue *>(constValue);
    const PropertyClass *propertyClass = value->propertyClass();
    QWidget *parent = mainWindowWidget();

    // Asked before the switch, so a custom editor also replaces the colour and font dialogs. run
    // does not call init on it: it has to arrive fully built. The unique_ptr deletes it on return.
    std::unique_ptr<PropertyEditor> editor(
            Service<PropertyEditorsMainWindow>::get().customPropertyEditor(propertyClass, parent));
    if (!editor) {
        switch (propertyClass->type()) {
        case PropertyClass::Colour:
            runColourDialog(value, result, accepted);
            return;
        case PropertyClass::Font:
        case PropertyClass::FixedFont:
            runFontDialog(value, result, accepted);
            return;
        default:
            editor = makeEditor(value, parent);
            break;
        }
    }
    if (!editor)
        return;
    // A custom editor was requested with the class alone and learns here which value it edits. The
    // standard editors already hold this pointer.
    editor->setValue(value);
    accepted = editor->exec() == QDialog::Accepted;
    // Read after a cancel as well, while the editor still exists.
    result = editor->text();
}

} // namespace PropertyEditorRunner

void PropertyEditorDialogs::run(const PropertyValue *value, QString &result, bool &accepted)
{
    PropertyEditorRunner::run(value, result, accepted);
}

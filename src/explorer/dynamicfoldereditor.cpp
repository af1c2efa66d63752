/*
 * Builds the input fields for a dynamic folder and the property dialog that wraps them. The
 * constructor has addDynamicFolderFields create the widgets and then calls setValue, which reads
 * the folder's settings through ProjectSystem into the fields. The value being edited stays in
 * m_edited, and accept goes from there back to the folder's element and its explorer row. Both
 * directions need a DynamicFolderPropertyValue; with another kind of value the fields are cleared
 * and accept stores nothing.
 */
#include "explorer/dynamicfoldereditor.h"

#include "explorer/projectwindow.h"
#include "foundation/guimetrics.h"
#include "projects/projectelement.h"
#include "projects/projectpropertyvalue.h"
#include "projects/projectsystem.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"
#include "widgets/messageboxtitlelabel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPalette>

namespace {

AmbrelLineEdit *hintedEdit(QWidget *parent, const char *name, const QString &hint)
{
    auto *edit = new AmbrelLineEdit(parent, name);
    edit->description = hint;
    edit->setShowDescriptionWhenFocused(true);
    return edit;
}

// The label above its field, its mnemonic focusing the field.
void addLabelled(QWidget *parent, QBoxLayout *column, const QString &text, QWidget *field)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
}

} // namespace

// The last four parameters are outputs: each pointer is overwritten with a new widget, so whatever
// it held before is lost to the caller. The widgets are children of parent, which deletes them;
// column only arranges them.
void addDynamicFolderFields(QWidget *parent,
                            QBoxLayout *column,
                            const char *sourceName,
                            const char *filterName,
                            const QString &excludeHint,
                            FileSelectorComboBox *&sourceFolder,
                            AmbrelLineEdit *&filter,
                            AmbrelLineEdit *&exclude,
                            QCheckBox *&recurse)
{
    sourceFolder = new FileSelectorComboBox(FileSelectorComboBox::Directory, parent, sourceName);
    sourceFolder->lineEdit()->description = QStringLiteral("Where to find the files");
    sourceFolder->lineEdit()->setShowDescriptionWhenFocused(true);
    auto *sourceLabel = new QLabel(QStringLiteral("&Source folder:"), parent);
    // The buddy is the line edit inside the combo box, not the combo box itself. addLabelled uses
    // one widget both as buddy and as layout item, so this row is put together by hand.
    sourceLabel->setBuddy(sourceFolder->lineEdit());
    column->addWidget(sourceLabel);
    column->addWidget(sourceFolder);
    column->addSpacing(6);
    filter = hintedEdit(parent, filterName, QStringLiteral("Example: *.c;*.cpp"));
    addLabelled(parent, column, QStringLiteral("&Filter specification:"), filter);
    column->addSpacing(6);
    exclude = hintedEdit(parent, "DynamicFolderEditorFilter:flat", excludeHint);
    addLabelled(parent, column, QStringLiteral("&Exclude specification:"), exclude);
    column->addSpacing(7);
    recurse = new QCheckBox(QStringLiteral("&Recurse into subdirectories"), parent);
    column->addWidget(recurse);
}

DynamicFolderEditor::DynamicFolderEditor(PropertyValue *value, QWidget *parent, const char *name)
    : PropertyEditor(value, parent, name)
{
    resize(fontAspectSize(font(), 90, AspectGolden));
    setCaption(QStringLiteral("Dynamic Folder"));
    createHeader(QStringLiteral("Set Dynamic Folder Properties"));
    if (headerLabel())
        headerLabel()->setMinimumWidth(450);

    AmbrelFrame *frame = mainFrame();
    // Without auto-fill the frame would not paint its Window colour, and the change to the Base
    // colour below would not show.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    frame->setPalette(palette);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    addDynamicFolderFields(frame,
                           layout,
                           "DynamicFolderEditorDir:flat",
                           "DynamicFolderEditorFilter:flat",
                           QStringLiteral("Example: subdirectory;*.o"),
                           sourceFolder,
                           filter,
                           exclude,
                           recurse);
    // The stretch takes up spare height, so the fields stay together at the top when the dialog is
    // enlarged.
    layout->addStretch(1);

    createButtons(Ok | Accepts | NoResult, Cancel | Rejects | NoResult);
    // Must follow addDynamicFolderFields, because setValue writes to the four field pointers,
    // which are null until then.
    setValue(value);
}

DynamicFolderEditor::~DynamicFolderEditor() = default;

void DynamicFolderEditor::setValue(PropertyValue *value)
{
    // Kept whatever its type; accept repeats the cast before it uses the value.
    m_edited = value;
    auto *folderValue = dynamic_cast<DynamicFolderPropertyValue *>(value);
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *folder = folderValue ? folderValue->element() : nullptr;
    QString source;
    QString filterText;
    QString excludeText;
    bool recursive = false;
    // The settings come back through the reference arguments. If this is skipped, the locals stay
    // empty and false, and the setters below wipe what an earlier value left in the fields.
    if (folder && system)
        system->dynamicFolderSettings(folder, source, filterText, recursive, excludeText);
    sourceFolder->setText(source);
    filter->setText(filterText);
    exclude->setText(excludeText);
    recurse->setChecked(recursive);
}

QString DynamicFolderEditor::text() const
{
    return sourceFolder->text();
}

void DynamicFolderEditor::accept()
{
    auto *folderValue = dynamic_cast<DynamicFolderPropertyValue *>(m_edited);
    ProjectWindow *explorer = ProjectWindow::instance();
    // If the value, its element or the explorer is missing, nothing is stored, yet the dialog
    // still closes through reject below.
    if (folderValue && folderValue->element() && explorer) {
        // Recursion goes before the exclude list, the same order as in dynamicFolderSettings.
        // Trimming turns a typed " src " into "src".
        explorer->setDynamicFolder(ProjectWindow::itemOf(folderValue->element()),
                                   sourceFolder->text().trimmed(),
                                   filter->text().trimmed(),
                                   recurse->isChecked(),
                                   exclude->text().trimmed());
    }
    // The settings are stored; the generic editing must not store the value as well.
    reject();
}

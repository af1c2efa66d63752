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

AmbrelLineEdit *folderEditorEdit(QWidget *parent, const char *name, const QString &hint)
{
    auto *edit = new AmbrelLineEdit(parent, name);
    edit->description = hint;
    edit->setShowDescriptionWhenFocused(true);
    return edit;
}

} // namespace

DynamicFolderEditor::DynamicFolderEditor(PropertyValue *value, QWidget *parent, const char *name)
    : PropertyEditor(value, parent, name)
{
    resize(fontAspectSize(font(), 90, AspectGolden));
    setCaption(QStringLiteral("Dynamic Folder"));
    createHeader(QStringLiteral("Set Dynamic Folder Properties"));
    if (headerLabel())
        headerLabel()->setMinimumWidth(450);

    AmbrelFrame *frame = mainFrame();
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    frame->setPalette(palette);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    auto *sourceLabel = new QLabel(QStringLiteral("&Source folder:"), frame);
    sourceFolder = new FileSelectorComboBox(
            FileSelectorComboBox::Directory, frame, "DynamicFolderEditorDir:flat");
    sourceFolder->lineEdit()->description = QStringLiteral("Where to find the files");
    sourceFolder->lineEdit()->setShowDescriptionWhenFocused(true);
    sourceLabel->setBuddy(sourceFolder->lineEdit());
    layout->addWidget(sourceLabel);
    layout->addWidget(sourceFolder);
    layout->addSpacing(6);
    auto *filterLabel = new QLabel(QStringLiteral("&Filter specification:"), frame);
    filter = folderEditorEdit(
            frame, "DynamicFolderEditorFilter:flat", QStringLiteral("Example: *.c;*.cpp"));
    filterLabel->setBuddy(filter);
    layout->addWidget(filterLabel);
    layout->addWidget(filter);
    layout->addSpacing(6);
    auto *excludeLabel = new QLabel(QStringLiteral("&Exclude specification:"), frame);
    exclude = folderEditorEdit(
            frame, "DynamicFolderEditorFilter:flat", QStringLiteral("Example: subdirectory;*.o"));
    excludeLabel->setBuddy(exclude);
    layout->addWidget(excludeLabel);
    layout->addWidget(exclude);
    layout->addSpacing(7);
    recurse = new QCheckBox(QStringLiteral("&Recurse into subdirectories"), frame);
    layout->addWidget(recurse);
    layout->addStretch(1);

    createButtons(Ok | Accepts | NoResult, Cancel | Rejects | NoResult);
    setValue(value);
}

DynamicFolderEditor::~DynamicFolderEditor() = default;

void DynamicFolderEditor::setValue(PropertyValue *value)
{
    m_edited = value;
    auto *folderValue = dynamic_cast<DynamicFolderPropertyValue *>(value);
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *folder = folderValue ? folderValue->element() : nullptr;
    QString source;
    QString filterText;
    QString excludeText;
    bool recursive = false;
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
    if (folderValue && folderValue->element() && explorer) {
        explorer->setDynamicFolder(ProjectWindow::itemOf(folderValue->element()),
                                   sourceFolder->text().trimmed(),
                                   filter->text().trimmed(),
                                   recurse->isChecked(),
                                   exclude->text().trimmed());
    }
    // The settings are stored; the generic editing must not store the value as well.
    reject();
}

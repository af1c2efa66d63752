#include "explorer/newfolderdialog.h"

#include "compat/q3boxlayout.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>

namespace {

AmbrelLineEdit *hintedEdit(QWidget *parent, const char *name, const QString &hint)
{
    auto *edit = new AmbrelLineEdit(parent, name);
    edit->description = hint;
    edit->setShowDescriptionWhenFocused(true);
    return edit;
}

} // namespace

NewFolderDialog::NewFolderDialog(QWidget *parent)
    : AmbrelDialog(parent, "NewFolderDialog", true, "New Folder Dialog", QSize(400, 100))
{
    setMinimumSize(400, 100);
    dialogLayout()->setSizeConstraint(QLayout::SetFixedSize);
    setFocusPolicy(Qt::StrongFocus);
    setCaption(QStringLiteral("New Folder"));
    createHeader(QStringLiteral("Create new project folder"));

    auto *layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(3);
    auto *nameLabel = new QLabel(QStringLiteral("Folder &Name:"), mainFrame());
    folderName = new AmbrelLineEdit(mainFrame(), "NewFolderNameFilter:flat");
    folderName->setText(QStringLiteral("New Folder"));
    folderName->selectAll();
    nameLabel->setBuddy(folderName);
    layout->addWidget(nameLabel);
    layout->addWidget(folderName);
    layout->addSpacing(10);

    DisclosurePanel *panel = extension();
    panel->heading->setText(QStringLiteral("Dynamic Folder Options:"));
    panel->contentLayout->setMargin(0);
    panel->contentLayout->setSpacing(0);
    QWidget *content = panel->contentFrame;
    Q3VBoxLayout *column = panel->contentLayout;
    column->addSpacing(4);
    auto *sourceLabel = new QLabel(QStringLiteral("&Source folder:"), content);
    sourceFolder = new FileSelectorComboBox(
            FileSelectorComboBox::Directory, content, "NewDynamicFolderDir:flat");
    sourceFolder->lineEdit()->description = QStringLiteral("Where to find the files");
    sourceFolder->lineEdit()->setShowDescriptionWhenFocused(true);
    sourceLabel->setBuddy(sourceFolder->lineEdit());
    column->addWidget(sourceLabel);
    column->addWidget(sourceFolder);
    column->addSpacing(6);
    auto *filterLabel = new QLabel(QStringLiteral("&Filter specification:"), content);
    filter = hintedEdit(
            content, "NewDynamicFolderFilter:flat", QStringLiteral("Example: *.c;*.cpp"));
    filterLabel->setBuddy(filter);
    column->addWidget(filterLabel);
    column->addWidget(filter);
    column->addSpacing(6);
    auto *excludeLabel = new QLabel(QStringLiteral("&Exclude specification:"), content);
    exclude = hintedEdit(content,
                         "DynamicFolderEditorFilter:flat",
                         QStringLiteral("Example: subdirectory;file*.c"));
    excludeLabel->setBuddy(exclude);
    column->addWidget(excludeLabel);
    column->addWidget(exclude);
    column->addSpacing(7);
    recurse = new QCheckBox(QStringLiteral("&Recurse into subdirectories"), content);
    column->addWidget(recurse);
    layout->addWidget(panel);

    createButtons(Ok | Default | Accepts | NoResult, Cancel | Escape | Rejects | NoResult, 0, 200);
    folderName->setFocus();
}

NewFolderDialog::~NewFolderDialog() = default;

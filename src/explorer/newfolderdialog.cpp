/*
 * Lays out a form with a preset folder name and a panel of further fields for a dynamic folder.
 * Those fields are made by a shared helper, which hands them back through the dialog's own
 * pointers. Nothing here checks the input or creates a folder; the widgets are simply left for the
 * caller to read.
 */
#include "explorer/newfolderdialog.h"

#include "compat/q3boxlayout.h"
#include "explorer/dynamicfoldereditor.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"
#include "widgets/disclosurepanel.h"
#include "widgets/disclosurewidget.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>

namespace {} // namespace

NewFolderDialog::NewFolderDialog(QWidget *parent)
    : AmbrelDialog(parent, "NewFolderDialog", true, "New Folder Dialog", QSize(400, 100))
{
    setMinimumSize(400, 100);
    // A fixed size constraint ties the dialog to its layout's size hint, so it grows and shrinks
    // as the panel opens and closes. It also means the user cannot resize it.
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
    // The preset name is selected, so typing replaces it at once.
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
    // The last four arguments are members that are null until this call sets them to the new
    // fields. They must not be used earlier.
    addDynamicFolderFields(content,
                           column,
                           "NewDynamicFolderDir:flat",
                           "NewDynamicFolderFilter:flat",
                           QStringLiteral("Example: subdirectory;file*.c"),
                           sourceFolder,
                           filter,
                           exclude,
                           recurse);
    layout->addWidget(panel);

    createButtons(Ok | Default | Accepts | NoResult, Cancel | Escape | Rejects | NoResult, 0, 200);
    folderName->setFocus();
}

NewFolderDialog::~NewFolderDialog() = default;

/*
 * Runs a form in which the user picks a template, a file name and a folder, then hands the joined
 * path to the template, which creates the file. Templates must be added before the list is filled,
 * because rows are made only at that point. A map from row to template links the list to the
 * description and to the final creation. Any change of row, name or location leads to one check
 * that decides whether the OK button is enabled.
 */
#include "explorer/newfiledialog.h"

#include "compat/q3header.h"
#include "explorer/projectitem.h"
#include "foundation/path.h"
#include "projects/newfiletemplate.h"
#include "projects/projectelement.h"
#include "projects/projectsystem.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "properties/propertyvalue.h"
#include "propertyeditors/fileselectorcombobox.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineedit.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/filenamevalidator.h"
#include "widgets/searchbox.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>

NewFileDialog::NewFileDialog(QWidget *parent, ProjectItem *row)
    : AmbrelDialog(parent, "New File Dialog", true, "New File Dialog", QSize(600, 400))
    , m_row(row)
{
    setCaption(QStringLiteral("New File"));
    ProjectSystem *system = ProjectSystem::instance();
    ProjectElement *element = row ? row->element() : nullptr;
    createHeader(row && system ? QStringLiteral("New File in ") + system->elementName(element)
                               : QStringLiteral("New File"));

    AmbrelFrame *frame = mainFrame();
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    // The frame paints itself in the colour of input fields. This works only together with
    // setAutoFillBackground, as a child widget does not paint its Window colour by itself.
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    frame->setPalette(palette);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(5);
    auto *templatesLabel = new QLabel(QStringLiteral("&Templates:"), frame);
    templateList = new AmbrelListView(frame, "new-file-templates");
    templateList->addColumn(QString());
    templateList->header()->hide();
    templateList->setAllColumnsShowFocus(true);
    templateList->setItemMargin(4);
    templateList->setRootIsDecorated(false);
    // A negative column turns sorting off, so the templates stay in the order in which they were
    // added.
    templateList->setSorting(-1);
    templatesLabel->setBuddy(templateList);
    layout->addWidget(templatesLabel);
    layout->addWidget(templateList, 1);
    layout->addSpacing(5);
    descriptionLabel = new QLabel(frame);
    descriptionLabel->setIndent(5);
    layout->addWidget(descriptionLabel);
    layout->addSpacing(15);

    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    auto *nameLabel = new QLabel(QStringLiteral("&Name:  "), frame);
    nameEdit = new AmbrelLineEdit(frame, "new-file-name-edit:flat");
    nameEdit->description = QStringLiteral("Enter File Name");
    nameEdit->setShowDescriptionWhenFocused(true);
    // The name field owns its validator. textChanged uses that validator without a null check, so
    // the field must keep one.
    nameEdit->setValidator(new FileNameValidator(nameEdit));
    nameLabel->setBuddy(nameEdit);
    auto *locationLabel = new QLabel(QStringLiteral("&Location:  "), frame);
    locationField = new FileSelectorComboBox(
            FileSelectorComboBox::Directory, frame, "new-project-location:flat");
    locationField->lineEdit()->description = QStringLiteral("Enter File Location");
    locationField->lineEdit()->setShowDescriptionWhenFocused(true);
    locationLabel->setBuddy(locationField->lineEdit());
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(nameEdit, 0, 1);
    grid->addWidget(locationLabel, 1, 0);
    grid->addWidget(locationField, 1, 1);
    layout->addLayout(grid);
    layout->addSpacing(6);
    // The first group of flags describes button 0, the OK button that textChanged and the handler
    // below look up by index.
    createButtons(Ok | Default | Accepts | NoResult, Cancel | Escape | Rejects | NoResult);

    connect(templateList, &Q3ListView::currentChanged, this, &NewFileDialog::currentChanged);
    connect(nameEdit, &QLineEdit::textChanged, this, &NewFileDialog::textChanged);
    connect(locationField->lineEdit(), &QLineEdit::textChanged, this, &NewFileDialog::textChanged);
    // The field takes Return for its match list: there it makes the file, as in the name field.
    connect(locationField, &FileSelectorComboBox::fileSelected, this, [this]() {
        // Going through the button keeps Return under the same check as a click: with an
        // unacceptable name nothing happens.
        QPushButton *ok = button(0);
        if (ok && ok->isEnabled())
            ok->click();
    });

    // The first source that applies wins: the folder of the nearest project, the folder of the
    // row's own file, then the projects directory from the settings. A row for /work/app/main.c
    // outside any project gives /work/app. The settings are asked only when there is neither a
    // usable project nor a row.
    QString location;
    ProjectElement *project = element ? element->nearestProject() : nullptr;
    if (project && system)
        location = system->projectDirectory(project);
    else if (row)
        location = QFileInfo(row->filePath().filePath()).path();
    else if (environmentSettings) {
        if (const PropertyValue *value
            = environmentSettings->option(EnvironmentOption::ProjectsDirectory))
            location = value->toString();
    }
    // With no folder set, a new file goes to the user's own folder, never to the root.
    if (location.trimmed().isEmpty())
        location = QDir::homePath();
    {
        // The field's change signal is held back here; the direct call to textChanged below does
        // the check once, after the location is in place.
        const QSignalBlocker blocker(locationField->lineEdit());
        locationField->setText(Path(location).toString());
    }
    // Gives the OK button its first state, since no signal has done so yet.
    textChanged();
    nameEdit->setFocus();
}

NewFileDialog::~NewFileDialog() = default;

// A null template is ignored. The same template added twice gets two rows. The pointers are used
// until the dialog has been accepted, so the templates must live that long.
void NewFileDialog::addTemplate(NewFileTemplate *fileTemplate)
{
    if (fileTemplate)
        m_templates.append(fileTemplate);
}

// Can be called again: the rows are rebuilt from the added templates each time, and any earlier
// selection is replaced.
void NewFileDialog::fillTemplates()
{
    templateList->clear();
    // The keys are pointers to rows that clear() has just deleted, so the map has to be emptied
    // along with the list.
    m_rowTemplates.clear();
    Q3ListViewItem *last = nullptr;
    Q3ListViewItem *chosen = nullptr;
    for (NewFileTemplate *fileTemplate : qAsConst(m_templates)) {
        // A template with a null identifier is left out of the list, although it stays among the
        // added ones.
        if (fileTemplate->identifier().isNull())
            continue;
        // The name "C File" with the extension "c" becomes "C File (.c)", the very text that the
        // preselection below looks for. A change to this format must be made there as well.
        QString text = fileTemplate->name();
        if (!fileTemplate->extension().isEmpty())
            text += QStringLiteral(" (.") + fileTemplate->extension() + QLatin1Char(')');
        auto *item = new AmbrelListViewItem(templateList, last, text);
        item->setPixmap(0, fileTemplate->pixmap());
        m_rowTemplates.insert(item, fileTemplate);
        if (!chosen && text == QLatin1String("C File (.c)"))
            chosen = item;
        last = item;
    }
    if (!chosen)
        chosen = templateList->firstChild();
    if (chosen) {
        templateList->setCurrentItem(chosen);
        templateList->setSelected(chosen, true);
    }
    // Called directly so that the description is right even if selecting sent no signal. With an
    // empty list chosen is null and the description is cleared.
    currentChanged(chosen);
}

int NewFileDialog::run()
{
    fillTemplates();
    return exec();
}

void NewFileDialog::currentChanged(Q3ListViewItem *item)
{
    // A null or unknown row gives a null template here, not an error.
    NewFileTemplate *fileTemplate = m_rowTemplates.value(item);
    descriptionLabel->setText(fileTemplate ? fileTemplate->description() : QString());
    textChanged();
}

void NewFileDialog::textChanged()
{
    // validate takes the text by reference and may change it, so it works on a copy and the field
    // stays as typed. A name that is only Intermediate for the validator does not enable the
    // button.
    QString name = nameEdit->text();
    int position = 0;
    const bool acceptable
            = nameEdit->validator()->validate(name, position) == QValidator::Acceptable;
    // An empty location would put the file at the root of the file system.
    const bool placed = !locationField->text().trimmed().isEmpty();
    if (QPushButton *ok = button(0))
        ok->setEnabled(acceptable && placed);
}

void NewFileDialog::accept()
{
    // Without a location the dialog stays, as its OK button says.
    if (locationField->text().trimmed().isEmpty())
        return;
    // The dialog is accepted before the template runs. If no row is current it still closes, and
    // no file is made. The fields remain readable afterwards because accepting does not delete
    // them.
    AmbrelDialog::accept();
    NewFileTemplate *fileTemplate = m_rowTemplates.value(templateList->currentItem());
    if (!fileTemplate)
        return;
    QString name = nameEdit->text().trimmed();
    // Any dot in the name counts as an extension: "main" with a C template becomes "main.c", while
    // "main.cpp" and "notes.v2" stay as they are.
    if (!name.contains(QLatin1Char('.')) && !fileTemplate->extension().isEmpty())
        name += QLatin1Char('.') + fileTemplate->extension();
    // Location and name are joined with a slash: "/work/app" and "main.c" give "/work/app/main.c".
    const QString path = locationField->text() + QLatin1Char('/') + name;
    fileTemplate->create(m_row, path, MacroExpander::Table());
}

/*
 * Answers questions that come up while a solution is loaded or saved, either with a fixed refusal
 * or by asking the user in a modal dialog. The template and save handlers keep the user's last
 * decision in their members, so one handler object has to serve the whole operation for that
 * decision to carry over. The return value says whether the caller got what it needs, and the
 * accessors tell it the rest.
 */
#include "explorer/projecttemplatechooserdialog.h"
#include "explorer/projectwindowprojectfilenotfounderrorhandler.h"
#include "explorer/projectwindowprojectfilesaveerrorhandler.h"
#include "explorer/projectwindowtemplatenotfounderrorhandler.h"
#include "foundation/fileutils.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "projects/projectelement.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messagetext.h"

#include <QCheckBox>

bool ProjectWindowProjectFileNotFoundErrorHandler::fileNotFound(const QString &fileName)
{
    Q_UNUSED(fileName)
    return false;
}

bool ProjectWindowTemplateNotFoundErrorHandler::chooseTemplate(ProjectTemplates *templates,
                                                               const QString &projectName,
                                                               QString &templateName)
{
    // Set only after an accepted dialog, so m_chosen already holds a choice here.
    if (m_applyToAll) {
        templateName = m_chosen;
        return true;
    }
    // The previous choice is handed in again, and a null template list becomes an empty one.
    ProjectTemplateChooserDialog dialog(Service<MainWindowInterface>::get().window(),
                                        templates,
                                        projectName,
                                        m_chosen,
                                        templates ? templates->templateNames() : QStringList());
    // Cancelling leaves templateName and the remembered choice as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_chosen = dialog.selectedTemplate();
    templateName = m_chosen;
    m_applyToAll = dialog.useForAllProjects()->isChecked();
    return true;
}

ProjectWindowProjectFileSaveErrorHandler::ProjectWindowProjectFileSaveErrorHandler(
        const QString &configuration)
    : m_configuration(configuration)
{}

bool ProjectWindowProjectFileSaveErrorHandler::handle(ProjectElement *projectFile)
{
    QString path;
    if (projectFile) {
        // The path depends on the configuration, so it must be resolved before resolvedPath() is
        // read.
        projectFile->resolvePath(m_configuration);
        path = projectFile->resolvedPath().filePath();
    }
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Warning,
            Service<MainWindowInterface>::get().window(),
            QString(),
            QStringLiteral("Cannot save solution"),
            MessageText::compose(QStringLiteral("Cannot open %1 for writing."), {path}),
            AmbrelDialog::Ignore,
            AmbrelDialog::Overwrite,
            AmbrelDialog::Cancel | AmbrelDialog::Default | AmbrelDialog::Escape);
    // Only the low byte is compared with the button codes, so higher bits in the answer play no
    // part.
    switch (answer & 0xFF) {
    case AmbrelDialog::Ignore:
        // Ignore and Cancel both return false; ignored() is what tells them apart afterwards.
        m_ignore = true;
        return false;
    case AmbrelDialog::Overwrite:
        // True only when the file could be made writable; without a project file the path is empty
        // and the answer is false.
        return !path.isEmpty() && setFileWritable(path, true);
    default:
        m_ignore = false;
        return false;
    }
}

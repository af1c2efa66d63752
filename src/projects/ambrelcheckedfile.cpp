/*
 * Puts the user's consent in front of opening a file for writing. The two-argument open passes the
 * file name to confirmWriteTarget, which asks about replacing a file, then about making a missing
 * directory, and QFile opens the file only if neither step refused. The replace question can be
 * tied to an environment option, created when first needed. The one-argument open inherited from
 * QFile asks nothing.
 */
#include "projects/ambrelcheckedfile.h"

#include "foundation/fileutils.h"
#include "properties/environmentsettings.h"
#include "properties/propertyclass.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messagetext.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

// The option that says whether the replace question is shown, made once per settings object
// and owned by it.
EnvironmentPropertyValue *replaceWarningOption()
{
    if (!environmentSettings)
        return nullptr;
    static std::unique_ptr<PropertyClass> optionClass;
    // The settings object owns the option and may delete it; QPointer then turns null instead of
    // dangling. The class object is static because each option made later uses the same one.
    static QPointer<EnvironmentPropertyValue> option;
    if (!optionClass) {
        optionClass = std::make_unique<PropertyClass>(
                QStringLiteral("Environment/Warnings/Confirm Replace File"),
                QStringLiteral("Environment"),
                QStringLiteral("Warnings"),
                QStringLiteral("Confirm Replace File"),
                QStringLiteral("Asks before a file that exists is replaced."),
                true,
                0);
    }
    // Makes a new option when the old one is gone or belongs to an earlier settings object.
    if (!option || option->parent() != environmentSettings) {
        option = new EnvironmentPropertyValue(optionClass.get(), 0, environmentSettings);
        option->setParent(environmentSettings);
    }
    return option;
}

QWidget *dialogParent()
{
    QWidget *active = QApplication::activeWindow();
    return active ? active->window() : nullptr;
}

} // namespace

bool confirmWriteTarget(const QString &path, QIODevice::OpenMode mode, bool rememberAnswer)
{
    // ReadWrite contains the WriteOnly bit, so it is asked about as well.
    if (!(mode & QIODevice::WriteOnly))
        return true;
    const QFileInfo info(path);
    if (info.exists()) {
        const int answer = AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                dialogParent(),
                QStringLiteral("Warning"),
                QStringLiteral("File '%1' exists").arg(info.fileName()),
                MessageText::compose(QStringLiteral("The file '%1' already exists.\n\n"
                                                    "Do you want to replace it?"),
                                     {path}),
                AmbrelDialog::Yes | AmbrelDialog::SkipAnswerIfFalse,
                AmbrelDialog::No | AmbrelDialog::Default | AmbrelDialog::Escape,
                0,
                rememberAnswer ? replaceWarningOption() : nullptr);
        // The low byte of the answer is compared with Yes, so higher bits do not matter. Any other
        // button counts as a refusal.
        if ((answer & 0xff) != AmbrelDialog::Yes)
            return false;
    }
    // For a relative path this is the directory under the current working directory. A file that
    // exists already has its directory, so normally at most one of the two questions appears.
    const QString directory = info.absolutePath();
    if (!QFileInfo::exists(directory)) {
        const int answer = AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                dialogParent(),
                QStringLiteral("Warning"),
                QStringLiteral("Directory does not exist"),
                MessageText::compose(QStringLiteral("The directory '%1' does not exist.\n\n"
                                                    "Do you want to create it?"),
                                     {directory}),
                AmbrelDialog::Yes | AmbrelDialog::Default,
                AmbrelDialog::No | AmbrelDialog::Escape);
        if ((answer & 0xff) != AmbrelDialog::Yes)
            return false;
        // The directory is made here, before the file is opened, and it stays even if that open
        // fails.
        if (!makeDirectoryPath(QDir(directory))) {
            AmbrelMessageBox::popup(
                    AmbrelMessageBox::Critical,
                    dialogParent(),
                    QStringLiteral("Error"),
                    QStringLiteral("Can't create directory"),
                    MessageText::compose(QStringLiteral("Cannot create directory '%1'."),
                                         {directory}),
                    AmbrelDialog::Ok | AmbrelDialog::Default);
            return false;
        }
    }
    return true;
}

bool AmbrelCheckedFile::open(QIODevice::OpenMode mode, bool rememberAnswer)
{
    if (!confirmWriteTarget(fileName(), mode, rememberAnswer))
        return false;
    return QFile::open(mode);
}

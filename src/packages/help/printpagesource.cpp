#include "packages/help/printpagesource.h"

#include "widgets/ambrelmessagebox.h"
#include "widgets/messagetext.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaObject>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <sys/stat.h>

PrintPageSource::~PrintPageSource() = default;

QString PrintPageSource::outputRefusal(const QPrinter &printer)
{
    return fileRefusal(printer.outputFileName());
}

QString PrintPageSource::fileRefusal(const QString &file)
{
    if (file.isEmpty())
        return QString();
    struct stat status;
    if (::lstat(QFile::encodeName(file).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return QString();
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is a folder.").arg(file);
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("%1 is a symbolic link.").arg(file);
    return QStringLiteral("%1 is not a regular file.").arg(file);
}

QString PrintPageSource::safeOutputFileName(const QString &proposed)
{
    if (fileRefusal(proposed).isEmpty())
        return proposed;
    const QFileInfo info(proposed);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    const QString suffix
            = info.suffix().isEmpty() ? QStringLiteral(".pdf") : QLatin1Char('.') + info.suffix();
    for (int n = 2; n < 1000; ++n) {
        const QString candidate = stem + QLatin1Char('-') + QString::number(n) + suffix;
        if (fileRefusal(candidate).isEmpty())
            return candidate;
    }
    // No name beside it will do: the dialog proposes none and the user types one.
    return QString();
}

void PrintPageSource::guardFileOutput(QPrintDialog *dialog, QPrinter *printer)
{
    // The name the dialog shows was taken from the printer when it was made, or made up by
    // the dialog when the printer had none: both are made safe.
    if (!fileRefusal(printer->outputFileName()).isEmpty())
        printer->setOutputFileName(safeOutputFileName(printer->outputFileName()));
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    if (fileName && !fileRefusal(fileName->text()).isEmpty())
        fileName->setText(safeOutputFileName(fileName->text()));
    // The dialog tries the file it is given when its Print button is taken, before it is
    // accepted: the name is checked here first, and the dialog's own checks follow.
    if (!buttons || !fileName
        || !QObject::disconnect(buttons, SIGNAL(accepted()), dialog, SLOT(_q_checkFields())))
        return;
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, fileName]() {
        const QString refusal = fileName->isEnabled() ? fileRefusal(fileName->text()) : QString();
        if (refusal.isEmpty()) {
            QMetaObject::invokeMethod(dialog, "_q_checkFields");
            return;
        }
        AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                dialog,
                                dialog->windowTitle(),
                                QStringLiteral("The pages cannot be printed to this file"),
                                MessageText::escaped(refusal)
                                        + QStringLiteral(" Choose another file."),
                                AmbrelMessageBox::Ok);
    });
}

bool PrintPageSource::print(QPrinter *printer)
{
    if (!printer || !outputRefusal(*printer).isEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const int count = pageCount();
    const QRectF target(QPointF(0, 0),
                        printer->pageLayout().paintRectPixels(printer->resolution()).size());
    for (int page = 0; page < count; ++page) {
        if (page > 0 && !printer->newPage())
            return false;
        paintPage(page, &painter, target);
    }
    return painter.end();
}

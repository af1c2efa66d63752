/*
 * Gives the service interfaces their do-nothing defaults, and builds file-name fields from the
 * registered provider with a plain line edit as the fallback.
 */
#include "output/outputservices.h"

#include "foundation/service.h"

#include <QLineEdit>
#include <QString>

namespace OutputServices {

Editors::~Editors() = default;

void Editors::closeDiagnosticPopup() {}

void Editors::clipboardSet() {}

Search::~Search() = default;

bool Search::runFindDialog(FindInterface *, QWidget *)
{
    return false;
}

FileSelectors::~FileSelectors() = default;

QWidget *FileSelectors::makeFileSelector(QWidget *, const char *)
{
    return nullptr;
}

QWidget *makeFileSelector(QWidget *parent, const char *name)
{
    QWidget *selector = Service<FileSelectors>::get().makeFileSelector(parent, name);
    // Deleting null is harmless, so one branch serves both a missing field and one without a line
    // edit.
    if (!selector || !fileSelectorLineEdit(selector)) {
        delete selector;
        selector = new QLineEdit(parent);
        selector->setObjectName(QString::fromLatin1(name));
    }
    return selector;
}

QLineEdit *fileSelectorLineEdit(QWidget *selector)
{
    if (!selector)
        return nullptr;
    // The widget itself is tried first, because findChild searches only its descendants.
    if (auto *edit = qobject_cast<QLineEdit *>(selector))
        return edit;
    return selector->findChild<QLineEdit *>();
}

Packages::~Packages() = default;

const QPixmap *Packages::bookmarkPixmap(const Bookmark &, int)
{
    return nullptr;
}

} // namespace OutputServices

/*
 * Makes file-name fields through a replaceable factory and falls back to a plain line edit when
 * the factory is unset or its result is unusable. A new registration affects only fields made
 * afterwards.
 */
#include "output/diff/diffservices.h"

#include <QLineEdit>
#include <QString>

namespace DiffServices {

namespace {

FileSelectorFactory &fileSelectorFactory()
{
    // Constructed on first use, so registration works even during static initialisation.
    static FileSelectorFactory factory;
    return factory;
}

} // namespace

void setFileSelectorFactory(FileSelectorFactory factory)
{
    fileSelectorFactory() = std::move(factory);
}

QWidget *makeFileSelector(QWidget *parent, const char *name)
{
    QWidget *selector = nullptr;
    if (fileSelectorFactory())
        selector = fileSelectorFactory()(parent, name);
    // A widget without a line edit is discarded here; deleting null is harmless.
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
    if (auto *edit = qobject_cast<QLineEdit *>(selector))
        return edit;
    return selector->findChild<QLineEdit *>();
}

} // namespace DiffServices

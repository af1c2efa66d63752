/*
 * Keeps dialog entries by name and runs them modally, either by name through openEntry() or from a
 * triggered action. addEntry() parses the style text once and hooks the action up; openDialog()
 * then works out from sender() which entries belong to that action and passes their names to
 * openEntry(), which builds a fresh dialog for each run.
 */
#include "webviews/ambrelwebviewdialogfactory.h"

#include "foundation/service.h"
#include "properties/ambrelaction.h"
#include "webviews/ambrelwebviewdialog.h"
#include "widgets/mainwindowinterface.h"

#include <QStringList>

AmbrelWebViewDialogFactory::AmbrelWebViewDialogFactory(QObject *parent)
    : QObject(parent)
{}

AmbrelWebViewDialogFactory::~AmbrelWebViewDialogFactory() = default;

void AmbrelWebViewDialogFactory::addEntry(const QString &name,
                                          const QUrl &address,
                                          const QString &styleText,
                                          AmbrelAction *action)
{
    Entry entry;
    entry.address = address;
    entry.style = parseWebViewStyle(styleText);
    entry.action = action;
    m_entries.insert(name, entry);
    if (action) {
        // Several entries may share an action. The unique connection keeps openDialog() to one
        // call per trigger, which already opens all of them.
        connect(action,
                &Q3Action::activated,
                this,
                &AmbrelWebViewDialogFactory::openDialog,
                Qt::UniqueConnection);
    }
}

void AmbrelWebViewDialogFactory::openDialog()
{
    auto *action = qobject_cast<AmbrelAction *>(sender());
    if (!action)
        return;
    // Names are gathered before the first dialog opens: exec() runs an event loop, in which
    // m_entries could change under a live iterator.
    QStringList names;
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it) {
        if (it.value().action == action)
            names.append(it.key());
    }
    for (const QString &name : names)
        openEntry(name);
}

int AmbrelWebViewDialogFactory::openEntry(const QString &name)
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.constEnd())
        return -1;
    // A copy, so the entry's values do not depend on the map while the dialog runs.
    const Entry entry = found.value();
    const Qt::WindowFlags flags
            = entry.style.value(QStringLiteral("frame")).text == QLatin1String("none")
                      ? Qt::Dialog | Qt::FramelessWindowHint
                      : Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    auto *dialog = new AmbrelWebViewDialog(
            entry.address, Service<MainWindowInterface>::get().window(), flags);
    dialog->setObjectName(name);
    dialog->setStyle(entry.style);
    dialog->resize(-1, -1);
    const int result = dialog->exec();
    dialog->deleteLater();
    return result;
}

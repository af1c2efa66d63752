#include "widgets/ambrelpopupmenu.h"

#include "widgets/kitservices.h"
#include "widgets/menuitemtip.h"
#include "widgets/menutitle.h"
#include "widgets/qtxsinglewidgetaction.h"
#include "widgets/shortcuthints.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QWidgetAction>

AmbrelPopupMenu::AmbrelPopupMenu(QWidget *parent, const char *name)
    : QTx::PopupMenu(parent, name)
{
    setBackgroundRole(QPalette::Base);
    if (!QApplication::style()->inherits("QMacStyle")) {
        setContentsMargins(0, 0, 0, 0);
        m_itemTip = new MenuItemTip(this);
    }
    if (name) {
        const QString caption = KitServices::message(
                KitServices::objectMessageKey(QString::fromUtf8(name), QStringLiteral(".caption")));
        if (!caption.isEmpty())
            setWindowTitle(caption);
    }
    connect(this, &QMenu::aboutToShow, this, &AmbrelPopupMenu::conditionallyRemoveAccels);
}

AmbrelPopupMenu::~AmbrelPopupMenu()
{
    delete m_itemTip;
}

void AmbrelPopupMenu::setToolTip(int id, const QString &text)
{
    const int index = indexOf(id);
    const QList<QAction *> items = actions();
    if (index != -1 && index < items.size())
        items.at(index)->setToolTip(text);
}

void AmbrelPopupMenu::conditionallyRemoveAccels()
{
    if (!keepShortcuts)
        clearMenuShortcuts(this);
}

namespace {

bool isTitleAction(QAction *action)
{
    auto *widgetAction = qobject_cast<QWidgetAction *>(action);
    return widgetAction && dynamic_cast<MenuTitle *>(widgetAction->defaultWidget());
}

} // namespace

void AmbrelPopupMenu::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier)
        ShortcutHints::show();
    QMenu::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (isTitleAction(activeAction()))
            QMenu::keyPressEvent(event);
        break;
    default:
        break;
    }
}

void AmbrelPopupMenu::keyReleaseEvent(QKeyEvent *event)
{
    // The modifiers before the release: releasing Control itself reports it held.
    const bool control
            = (event->modifiers() & Qt::ControlModifier) || event->key() == Qt::Key_Control;
    if (control && ShortcutHints::shown())
        ShortcutHints::hide();
}

void addMenuTitle(QObject *, QWidget *menu, const QString &title)
{
    if (title.isEmpty() || !menu || !menu->inherits("Q3PopupMenu"))
        return;
    auto *label = new MenuTitle(menu);
    label->setText(title);
    label->setBackgroundRole(QPalette::Base);
    menu->addAction(new QTx::SingleWidgetAction(label, menu));
}

void clearMenuShortcuts(Q3PopupMenu *menu)
{
    if (!menu)
        return;
    for (int i = 0; i < menu->count(); ++i) {
        if (QAction *action = menu->findItem(menu->idAt(i)))
            action->setShortcut(QKeySequence());
    }
}

bool closeWithPopupMenu(QWidget *widget)
{
    if (!widget)
        return false;
    QWidget *parent = widget->parentWidget();
    widget->close();
    if (parent && parent->inherits("Q3PopupMenu"))
        return parent->close();
    return false;
}

/*
 * Gives popup menus separate shortcut hints, item tips, a caption by object name and keyboard
 * handling for title rows. HintStyle splits each item's text, lets the base style measure and draw
 * the label, and paints the hint itself. The menu decides about its shortcuts on every
 * aboutToShow, and Control held during a key press turns the hints on until it is released. The
 * free functions add a title row, clear shortcuts and close a menu through a widget embedded in
 * it.
 */
#include "widgets/ambrelpopupmenu.h"

#include "widgets/kitservices.h"
#include "widgets/menuitemtip.h"
#include "widgets/menutitle.h"
#include "widgets/qtxsinglewidgetaction.h"
#include "widgets/shortcuthints.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QWidgetAction>

namespace {

// Draws the shortcut hint that an item's text carries after U+21E5 apart from the text,
// right-aligned and dimmed, instead of running it on after the text.
class HintStyle : public QProxyStyle
{
public:
    // Built from the style's name, the proxy gets a base style of its own. Handing it the
    // application's style object would make the proxy its owner.
    HintStyle()
        : QProxyStyle(QApplication::style()->objectName())
    {}

    // The label (with its shortcut column part) and the hint of an item's text.
    static bool split(const QString &text, QString &label, QString &hint)
    {
        // "Open", the separator, "Ctrl+K", a tab and "F3" split into the label "Open", tab, "F3"
        // and the hint "Ctrl+K". Without a tab the hint runs to the end of the text. On false,
        // label and hint are left untouched.
        const int at = text.indexOf(ShortcutHints::separator);
        if (at < 0)
            return false;
        const int tab = text.indexOf(QLatin1Char('\t'), at);
        label = text.left(at) + (tab >= 0 ? text.mid(tab) : QString());
        hint = text.mid(at + 1, tab >= 0 ? tab - at - 1 : -1);
        return true;
    }

    static constexpr int gap = 16;

    QSize sizeFromContents(ContentsType type,
                           const QStyleOption *option,
                           const QSize &size,
                           const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        QString label;
        QString hint;
        if (type != CT_MenuItem || !item || !split(item->text, label, hint))
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        // The menu measured the text with the separator glued in; the hint keeps its width
        // plus a gap, the separator takes none.
        QSize contents = size;
        // With a separator 10 pixels wide, a measured width of 200 becomes 200 + 16 - 10 = 206.
        contents.rwidth() += gap - item->fontMetrics.horizontalAdvance(ShortcutHints::separator);
        QStyleOptionMenuItem plain = *item;
        plain.text = label;
        return QProxyStyle::sizeFromContents(type, &plain, contents, widget);
    }

    void drawControl(ControlElement element,
                     const QStyleOption *option,
                     QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        QString label;
        QString hint;
        if (element != CE_MenuItem || !item || !split(item->text, label, hint)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem plain = *item;
        plain.text = label;
        // The base style paints the item first, background included; a hint drawn earlier would be
        // covered by it.
        QProxyStyle::drawControl(element, &plain, painter, widget);
        // The hint ends where the shortcut column begins (or at the right margin).
        const int right = item->rect.right() - 8 - item->tabWidth
                          - (label.contains(QLatin1Char('\t')) ? gap : 0)
                          - (item->menuItemType == QStyleOptionMenuItem::SubMenu ? 12 : 0);
        // With the item's right edge at 299 and no shortcut column, the hint ends at 291. A tab in
        // the label and a column 60 wide move the end to 299 - 8 - 60 - 16 = 215, and a submenu
        // takes 12 more.
        const QRect area(item->rect.left(),
                         item->rect.top(),
                         right - item->rect.left(),
                         item->rect.height());
        // The pen and font are restored because the caller goes on using the same painter.
        painter->save();
        const bool selected = item->state & State_Selected;
        QColor color = item->palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        color.setAlpha(170);
        painter->setPen(color);
        painter->setFont(item->font);
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, hint);
        painter->restore();
    }
};

} // namespace

AmbrelPopupMenu::AmbrelPopupMenu(QWidget *parent, const char *name)
    : QTx::PopupMenu(parent, name)
{
    setBackgroundRole(QPalette::Base);
    // Owned by the menu: shortcut hints shown while Control is held sit apart from the text.
    auto *hintStyle = new HintStyle;
    hintStyle->setParent(this);
    setStyle(hintStyle);
    // With the Mac style no tip object is made, so itemTip() returns null there.
    if (!QApplication::style()->inherits("QMacStyle")) {
        setContentsMargins(0, 0, 0, 0);
        m_itemTip = new MenuItemTip(this);
    }
    // A menu without a name, or without a caption text for it, keeps its window title.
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
    // An unknown id gives -1 and is ignored.
    if (index != -1 && index < items.size())
        items.at(index)->setToolTip(text);
}

void AmbrelPopupMenu::conditionallyRemoveAccels()
{
    // The field is read at each opening, so it can be changed after construction. Cleared
    // shortcuts are gone from the actions, though; setting it back to true does not restore them.
    if (!keepShortcuts)
        clearMenuShortcuts(this);
}

namespace {

bool isTitleAction(QAction *action)
{
    auto *widgetAction = qobject_cast<QWidgetAction *>(action);
    // Both casts yield null for a null pointer, so having no active item counts as no title.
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
        // If the key landed on a title row, handling the same event again moves the selection one
        // step further in the same direction.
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
        // Positions are turned into ids, and ids into actions; a position without an action is
        // skipped.
        if (QAction *action = menu->findItem(menu->idAt(i)))
            action->setShortcut(QKeySequence());
    }
}

bool closeWithPopupMenu(QWidget *widget)
{
    if (!widget)
        return false;
    // The parent is read before close(), since a widget set to delete on close may not be usable
    // afterwards. Only the direct parent is checked; with any other parent the widget is closed
    // and the result is still false.
    QWidget *parent = widget->parentWidget();
    widget->close();
    if (parent && parent->inherits("Q3PopupMenu"))
        return parent->close();
    return false;
}

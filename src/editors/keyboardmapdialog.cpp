/*
 * Shows the program's commands in a four-column list and puts an XML-like text about them on the
 * clipboard. Both walk the children of the command anchor's parent: the constructor fills the list
 * once, while the report reads the actions afresh on each click. Column widths are computed from
 * the filled rows and again whenever the list's viewport changes size, so the rows must exist
 * before the first fit.
 */
#include "editors/keyboardmapdialog.h"

#include "editors/keyboardshortcuts.h"
#include "foundation/textutils.h"
#include "properties/ambrelaction.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellistview.h"
#include "widgets/ambrellistviewitem.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QPushButton>

namespace {

// Commands the map leaves out: unnamed ones and internal ones whose name starts with "(".
bool listedInMap(const QString &name)
{
    // The empty test keeps out the many children that carry no object name. A name such as
    // "(internal)" fails on its first character.
    return !name.isEmpty() && name != QLatin1String("unnamed")
           && !name.startsWith(QLatin1Char('('));
}

QString nativeKeys(const QKeySequence &keys)
{
    return keys.toString(QKeySequence::NativeText);
}

} // namespace

KeyboardMapDialog::KeyboardMapDialog(QWidget *parent)
    : AmbrelDialog(parent, "keyboard-map-dialog", true, "Keyboard Map Dialog", QSize(960, 600))
{
    setCaption(QStringLiteral("Keyboard Map"));
    setMinimumSize(700, 450);

    auto *row = new QHBoxLayout(mainFrame());
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(6);
    m_list = new AmbrelListView(mainFrame(), "keyboard-map-listview:flat");
    m_list->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_list->setLineWidth(1);
    for (const char *column : {"Command", "Menu", "Keys", "Description"})
        m_list->addColumn(QString::fromLatin1(column));
    // The last column, the description, is the one to take up spare width.
    m_list->setResizeMode(Q3ListView::LastColumn);
    m_list->setShowSortIndicator(true);
    m_list->setAllColumnsShowFocus(true);
    row->addWidget(m_list);

    AmbrelFrame *buttons = buttonFrame();
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(8, 8, 8, 8);
    buttonRow->setSpacing(5);
    buttonRow->addStretch();
    auto *reportButton = new QPushButton(QStringLiteral("Report"), buttons);
    reportButton->setObjectName(QStringLiteral("report"));
    auto *closeButton = new QPushButton(QStringLiteral("Close"), buttons);
    closeButton->setObjectName(QStringLiteral("close"));
    // Ctrl+Return closes the dialog wherever the focus is; as the default button, Close also
    // answers a plain Return.
    closeButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    closeButton->setDefault(true);
    buttonRow->addWidget(reportButton);
    buttonRow->addWidget(closeButton);
    connect(reportButton, &QPushButton::clicked, this, &KeyboardMapDialog::generateReport);
    connect(closeButton, &QPushButton::clicked, this, &KeyboardMapDialog::accept);

    fill(commandAnchor());
    // Manual mode stops the list from widening columns to their texts by itself, which would undo
    // the widths fitColumns sets.
    for (int column = 0; column < 4; ++column)
        m_list->setColumnWidthMode(column, Q3ListView::Manual);
    // The viewport is watched rather than the list, since its width is what is left for the
    // columns beside a scroll bar and frame.
    m_list->viewport()->installEventFilter(this);
    fitColumns();
}

bool KeyboardMapDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The columns follow the list's own width, which its layout sets after the dialog's.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    // The resize is passed on and not swallowed, so the viewport still handles it.
    return AmbrelDialog::eventFilter(watched, event);
}

void KeyboardMapDialog::fitColumns()
{
    const QFontMetrics metrics(m_list->font());
    // Room around a text: with an item margin of 1 this is 18 pixels. The headings below get 16
    // more.
    const int padding = 2 * m_list->itemMargin() + 16;
    int wanted[4] = {};
    for (int column = 0; column < 4; ++column)
        wanted[column] = metrics.horizontalAdvance(m_list->columnText(column)) + padding + 16;
    for (Q3ListViewItem *row = m_list->firstChild(); row; row = row->nextSibling()) {
        for (int column = 0; column < 4; ++column)
            wanted[column]
                    = qMax(wanted[column], metrics.horizontalAdvance(row->text(column)) + padding);
    }
    // The command, its keys and its description are what the map is read for; the menu path
    // gives way first, down to a tenth of the list.
    const int available = qMax(m_list->viewport()->width(), 400);
    // The command is held to a third of the width and the keys to a fifth. With 900 available and
    // 350, 400, 150 and 500 wanted, the command gets 300, the keys 150, the menu its floor of 90
    // (900 - 300 - 150 - 500 is negative) and the description the remaining 360.
    const int command = qMin(wanted[0], available / 3);
    const int keys = qMin(wanted[2], available / 5);
    const int menu = qBound(available / 10, available - command - keys - wanted[3], wanted[1]);
    m_list->setColumnWidth(0, command);
    m_list->setColumnWidth(1, menu);
    m_list->setColumnWidth(2, keys);
    m_list->setColumnWidth(3, qMax(available - command - menu - keys, available / 10));
}

void KeyboardMapDialog::fill(QObject *anchor)
{
    if (!anchor || !anchor->parent())
        return;
    // Each new item is created after the previous one; without this argument Q3ListView would put
    // it at the top.
    Q3ListViewItem *last = nullptr;
    const auto addRow = [this, &last](const QString &name,
                                      const QString &menu,
                                      const QString &keys,
                                      const QString &tip) {
        last = new AmbrelListViewItem(m_list, last, QLatin1String("  ") + name, menu, keys, tip);
    };
    for (QObject *child : anchor->parent()->children()) {
        auto *action = qobject_cast<AmbrelAction *>(child);
        if (!action || !listedInMap(action->objectName()))
            continue;
        const QString path = menuPath(action);
        // A command with a second key takes two rows, the second key's first. The row for the
        // primary key is added even when that key is empty, so a command without keys is still
        // listed.
        if (!action->shortcut().isEmpty())
            addRow(action->objectName(), path, nativeKeys(action->shortcut()), action->statusTip());
        addRow(action->objectName(), path, nativeKeys(action->accel()), action->statusTip());
    }
}

QString KeyboardMapDialog::report(QObject *anchor)
{
    QString text;
    if (!anchor || !anchor->parent())
        return text;
    for (QObject *child : anchor->parent()->children()) {
        auto *action = qobject_cast<AmbrelAction *>(child);
        if (!action)
            continue;
        // The filter is looser than the list's: an "unnamed" action with a status tip is reported,
        // and so are names starting with "(".
        if (action->objectName() == QLatin1String("unnamed") && action->statusTip().isEmpty())
            continue;
        // The name is escaped too: a quotation mark or an ampersand in it would otherwise
        // make the report ill-formed.
        text += QLatin1String("<item name=\"") + escapeHtml(action->objectName())
                + QLatin1String("\">\n");
        text += QLatin1String("  <menu>") + escapeHtml(action->menuText())
                + QLatin1String("</menu>\n");
        text += QLatin1String("  <text>") + escapeHtml(action->text()) + QLatin1String("</text>\n");
        text += QLatin1String("  <tip>") + escapeHtml(action->statusTip())
                + QLatin1String("</tip>\n");
        text += QLatin1String("</item>\n");
    }
    return text;
}

void KeyboardMapDialog::generateReport()
{
    // The text goes to the ordinary clipboard, not to the mouse selection that X11 keeps apart.
    // Whatever was there is replaced.
    QApplication::clipboard()->setText(report(commandAnchor()), QClipboard::Clipboard);
}

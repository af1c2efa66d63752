/*
 * Keeps the block-copy flag beside the system clipboard, and shows earlier clips as a column of
 * checkable buttons. The ring window holds each clip twice, as a stored text and as a button, both
 * oldest first; adding, deleting and clearing have to change both. The stored texts and the ring
 * size live in environment options when those exist, otherwise in the window's own members. The
 * window does not paste by itself: it emits pasteText() and leaves the insertion to whoever is
 * connected.
 */
#include "editors/ambrelclipboard.h"

#include "editors/clipboardringwindow.h"
#include "editors/clipboardtoolbutton.h"
#include "foundation/contract.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrelpopupmenu.h"
#include "widgets/imagecatalogue.h"
#include "widgets/svgiconengine.h"
#include "widgets/textformatting.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

// The clipboard -----------------------------------------------------------------------------

AmbrelClipboard::AmbrelClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::changed, this, &AmbrelClipboard::changed);
}

// The companion only sees changes made after this first call, since the constructor makes the
// connection.
AmbrelClipboard *AmbrelClipboard::instance()
{
    static AmbrelClipboard *clipboard = nullptr;
    if (!clipboard) {
        AMBREL_EXPECT(QGuiApplication::instance(), "the clipboard needs a GUI application");
        clipboard = new AmbrelClipboard;
        // Lives as long as the application's clipboard it follows.
        clipboard->setParent(QGuiApplication::instance());
    }
    return clipboard;
}

void AmbrelClipboard::changed(QClipboard::Mode mode)
{
    // Changes in the other modes, such as the X11 mouse selection, leave the flag alone: selecting
    // text does not alter what a paste from the clipboard inserts.
    if (mode == QClipboard::Clipboard)
        m_blockCopy = false;
}

void AmbrelClipboard::setText(const QString &text, bool block)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    m_blockCopy = block;
}

QString AmbrelClipboard::text()
{
    // Called for its side effect: reading the text also makes sure that the companion exists and
    // follows changes from here on.
    instance();
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

// An empty text answers false, because any_of finds nothing in an empty range.
bool AmbrelClipboard::holdsVisibleText(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

// Appending skips the test for visible text, so even a blank piece is added and the answer is
// true. The block flag then describes the whole joined text, though it comes from the last piece.
// An empty text without append is placed only with copyWhitespace, and then it empties the
// clipboard.
bool AmbrelClipboard::placeText(const QString &text, bool append, bool block, bool copyWhitespace)
{
    if (append)
        setText(AmbrelClipboard::text() + text, block);
    else if (copyWhitespace || holdsVisibleText(text))
        setText(text, block);
    else
        return false;
    return true;
}

// The ring's buttons ---------------------------------------------------------------------------

namespace {

const char ringButtonName[] = "clipboard-ring-button";
// How many lines of its clip a ring button shows at most.
constexpr int shownLineLimit = 3;

} // namespace

ClipboardToolButton::ClipboardToolButton(const QString &text, QWidget *parent)
    : QToolButton(parent)
    , m_text(text)
{
    setObjectName(QLatin1String(ringButtonName));
}

// The hint is only nominal: the layout stretches the width, and makeButton() and setButtonFont()
// fix the height, so a long clip cannot widen the ring.
QSize ClipboardToolButton::sizeHint() const
{
    return QSize(1, 1);
}

// Empty lines are dropped, so "a\n\nb" gives two lines; a line of blanks only is kept. Painting
// and both height calculations use this same split, which keeps the height in step with what is
// drawn.
QStringList ClipboardToolButton::shownLines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void ClipboardToolButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    if (const QPixmap *picture = clipboardPixmap())
        painter.drawPixmap(3, 2, *picture);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    // In the ring the parent is m_ringArea and the grandparent is the scroll area's viewport, so
    // lines are elided to the visible width. Outside such a nesting the button's own width serves.
    const QWidget *grandparent = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    const int available = (grandparent ? grandparent->width() : width()) - 45;
    const QStringList lines = shownLines(m_text);
    for (int i = 0; i < std::min(int(lines.size()), shownLineLimit); ++i) {
        const QString shown = elideText(lines.at(i).simplified(), metrics, available);
        // The baseline lies one pixel below the ascent: with an ascent of 12 and a line spacing of
        // 15, three lines are drawn at 13, 28 and 43.
        painter.drawText(24, metrics.ascent() + i * metrics.lineSpacing() + 1, shown);
    }
}

// The ring window ----------------------------------------------------------------------------

namespace {

// Living ring windows in order of creation. Each adds itself in its constructor and removes itself
// in its destructor, so current() answers the newest one still alive, or null.
QList<ClipboardRingWindow *> &ringWindows()
{
    static QList<ClipboardRingWindow *> windows;
    return windows;
}

} // namespace

ClipboardRingWindow::ClipboardRingWindow(QWidget *parent)
    : QWidget(parent)
    , m_font(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    setObjectName(QStringLiteral("ClipboardRingWindow"));
    setWindowTitle(tr("Clipboard Ring"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ringArea = new QWidget;
    m_ringLayout = new QVBoxLayout(m_ringArea);
    m_ringLayout->setContentsMargins(1, 1, 1, 1);
    m_ringLayout->setSpacing(1);
    // The stretch stays last because buttons are inserted at index 0; it takes up the spare height
    // and keeps them at the top.
    m_ringLayout->addStretch(1);
    m_scrollArea->setWidget(m_ringArea);
    outer->addWidget(m_scrollArea);
    ringWindows().append(this);

    // The stored clips come back as buttons, the newest checked.
    for (const QString &text : storedContents()) {
        if (!text.isEmpty())
            m_ringButtons.append(makeButton(text));
    }
}

ClipboardRingWindow::~ClipboardRingWindow()
{
    ringWindows().removeAll(this);
}

ClipboardRingWindow *ClipboardRingWindow::current()
{
    return ringWindows().isEmpty() ? nullptr : ringWindows().last();
}

// Read anew on each call and not cached, so a change of the option from elsewhere is seen. The
// clips run from oldest to newest.
QStringList ClipboardRingWindow::storedContents() const
{
    if (const EnvironmentPropertyValue *option
        = environmentOption(EnvironmentOption::ClipboardRingContents))
        return option->toStringList(true);
    return m_ownContents;
}

void ClipboardRingWindow::storeContents(const QStringList &contents)
{
    if (EnvironmentPropertyValue *option
        = environmentOption(EnvironmentOption::ClipboardRingContents)) {
        if (contents.isEmpty())
            option->setValue(QString());
        else
            option->setStringList(contents);
        return;
    }
    m_ownContents = contents;
}

int ClipboardRingWindow::ringSize() const
{
    if (const EnvironmentPropertyValue *option
        = environmentOption(EnvironmentOption::ClipboardRingSize))
        return option->toInt();
    return m_ownSize;
}

void ClipboardRingWindow::setRingSize(int size)
{
    if (EnvironmentPropertyValue *option = environmentOption(EnvironmentOption::ClipboardRingSize))
        option->setValue(size);
    else
        m_ownSize = size;
}

void ClipboardRingWindow::setButtonFont(const QFont &font)
{
    // Kept for buttons made later; the loop below only reaches those already in the ring.
    m_font = font;
    const QFontMetrics metrics(font);
    for (ClipboardToolButton *button : qAsConst(m_ringButtons)) {
        button->setFont(font);
        const int lines = std::min(int(ClipboardToolButton::shownLines(button->clipText()).size()),
                                   shownLineLimit);
        button->setFixedHeight(metrics.lineSpacing() * lines + 4);
    }
}

// Child order is the order of creation, oldest first, the reverse of what is seen on screen. The
// area's children also include its layout, which the cast filters out, and a button waiting for
// deleteLater() is still a child, which the look-up in m_ringButtons filters out.
QList<ClipboardToolButton *> ClipboardRingWindow::buttonsInChildOrder() const
{
    QList<ClipboardToolButton *> buttons;
    for (QObject *child : m_ringArea->children()) {
        auto *button = qobject_cast<ClipboardToolButton *>(child);
        if (button && button->objectName() == QLatin1String(ringButtonName)
            && m_ringButtons.contains(button))
            buttons.append(button);
    }
    return buttons;
}

// Empty when no button is checked, for example in an empty ring.
QString ClipboardRingWindow::currentText() const
{
    QString text;
    for (ClipboardToolButton *button : buttonsInChildOrder()) {
        if (button->isChecked())
            text = button->clipText();
    }
    return text;
}

QString ClipboardRingWindow::firstText() const
{
    for (ClipboardToolButton *button : buttonsInChildOrder()) {
        if (button->isChecked() && !button->clipText().isEmpty())
            return button->clipText();
    }
    return QString();
}

void ClipboardRingWindow::stepBack()
{
    const QList<ClipboardToolButton *> buttons = buttonsInChildOrder();
    const int count = buttons.size();
    if (count == 0)
        return;
    int checked = 0;
    for (int i = 0; i < count; ++i) {
        if (buttons.at(i)->isChecked())
            checked = i;
    }
    // Checks the next older clip and wraps from the oldest to the newest: with 3 buttons, 2 leads
    // to 1 and 0 leads to (0 + 3 - 1) % 3 = 2. Adding count keeps the remainder from going
    // negative. Auto-exclusion unchecks the former one. With none checked, the step starts from 0.
    buttons.at((checked + count - 1) % count)->setChecked(true);
}

// The clips are joined oldest first with nothing between them.
QString ClipboardRingWindow::allTexts() const
{
    QString text;
    for (ClipboardToolButton *button : buttonsInChildOrder())
        text += button->clipText();
    return text;
}

ClipboardToolButton *ClipboardRingWindow::makeButton(const QString &text)
{
    auto *button = new ClipboardToolButton(text, m_ringArea);
    button->setAutoRaise(true);
    button->setFont(m_font);
    const int lines = std::min(int(ClipboardToolButton::shownLines(text).size()), shownLineLimit);
    button->setFixedHeight(QFontMetrics(m_font).lineSpacing() * lines + 4);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The order matters: setChecked() has no effect on a button that is not checkable, and
    // exclusion must be on by then for the former entry to be unchecked.
    button->setCheckable(true);
    // One checked clip at a time: the ring's current entry.
    button->setAutoExclusive(true);
    button->setChecked(true);

    auto *menu = new AmbrelPopupMenu(button);
    // Both actions get the button as parent: they are deleted with it, and fragmentPaste() and
    // fragmentDelete() find the clip through that parent.
    auto *paste = new AmbrelAction(
            tr("Paste"), *pasteIcon(), tr("&Paste"), QKeySequence(), button, "clipboardRingPaste");
    paste->setStatusTip(tr("Pastes the item into the active document."));
    paste->setWhatsThis(tr("<b>Paste&nbsp</b><p>Copies the contents of the clipboard ring item "
                           "to the insertion point and removes any selection."));
    auto *remove = new AmbrelAction(tr("Delete"),
                                    *closeIcon(),
                                    tr("&Delete"),
                                    QKeySequence(),
                                    button,
                                    "clipboardRingDelete");
    remove->setStatusTip(tr("Removes the item from the clipboard ring."));
    remove->setWhatsThis(tr("<b>Delete</b><p>Removes the item from the clipboard ring."));
    paste->addTo(menu);
    remove->addTo(menu);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);

    // Index 0 puts the newest clip at the top, while the child order used by stepBack() is
    // unaffected.
    m_ringLayout->insertWidget(0, button);
    button->show();
    connect(remove, &Q3Action::activated, this, &ClipboardRingWindow::fragmentDelete);
    connect(paste, &Q3Action::activated, this, &ClipboardRingWindow::fragmentPaste);
    return button;
}

void ClipboardRingWindow::addClipboardItem(const QString &text)
{
    // A text equal to the checked clip is not added again, so copying the same thing twice leaves
    // one entry. Older clips are not compared.
    if (text.isEmpty() || text == firstText() || text == QLatin1String("\n")
        || text == QLatin1String("\r"))
        return;
    QStringList contents = storedContents();
    // A negative size counts as 0; otherwise the loop below would go on removing from an empty
    // list.
    const int size = std::max(ringSize(), 0);
    while (contents.size() > size) {
        contents.removeFirst();
        // Both lists drop their oldest entry together. The button takes its menu and actions with
        // it.
        if (!m_ringButtons.isEmpty())
            delete m_ringButtons.takeFirst();
    }
    contents.append(text);
    storeContents(contents);
    m_ringButtons.append(makeButton(text));
}

void ClipboardRingWindow::clearRing()
{
    // findChildren() returns a list of its own, so deleting children while walking it is sound. It
    // goes by object name and so also reaches buttons already removed from m_ringButtons but not
    // yet deleted.
    for (QToolButton *button :
         m_ringArea->findChildren<QToolButton *>(QLatin1String(ringButtonName)))
        delete button;
    m_ringButtons.clear();
    storeContents(QStringList());
}

void ClipboardRingWindow::fragmentClicked()
{
    if (auto *button = qobject_cast<ClipboardToolButton *>(sender()))
        emit pasteText(button->clipText());
}

// The signal comes from the menu's action, whose parent is the button. Called directly, sender()
// is null and nothing is emitted.
void ClipboardRingWindow::fragmentPaste()
{
    QObject *action = sender();
    if (auto *button = qobject_cast<ClipboardToolButton *>(action ? action->parent() : nullptr))
        emit pasteText(button->clipText());
}

void ClipboardRingWindow::fragmentDelete()
{
    QObject *action = sender();
    auto *button = qobject_cast<ClipboardToolButton *>(action ? action->parent() : nullptr);
    const int index = m_ringButtons.indexOf(button);
    // Covers a null button as well as one that has already left the ring.
    if (index < 0)
        return;
    m_ringButtons.removeAt(index);
    // The stored clips and the buttons stay in step, so the deleted clip does not come back
    // with the next start.
    QStringList contents = storedContents();
    // The lists are matched from their newest ends, as the stored one may have extra entries. With
    // 5 stored texts, 4 buttons and index 1, the button is already removed, so this gives 1 + 5 -
    // (3 + 1) = 2. The text is compared before removal, so a mismatch leaves the stored clips
    // alone.
    const int stored = index + contents.size() - (m_ringButtons.size() + 1);
    if (stored >= 0 && stored < contents.size() && contents.at(stored) == button->clipText()) {
        contents.removeAt(stored);
        storeContents(contents);
    }
    // Deferred because the slot runs from an action the button owns; deleting it now would destroy
    // the sender in the middle of its signal.
    button->deleteLater();
}

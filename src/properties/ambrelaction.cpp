/*
 * Implements an action that keeps a menu text template, a badge, an extra shortcut on a shared
 * accelerator and track of the tool buttons made for it. addTo() and addToFluentPanel() build a
 * button to suit the container and pass it to adoptButton(), which wires clicks to activate() and
 * check changes to toolToggled(). State flows back the other way: setters change the base action
 * and then call updateToolButtons(). Actions also enter a process-wide dictionary by name, which
 * drops objects as they are destroyed.
 */
#include "properties/ambrelaction.h"

#include "compat/q3accel.h"
#include "compat/q3frame.h"
#include "properties/fluenttoolbutton.h"
#include "properties/guibuilder.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/classnames.h"
#include "widgets/fluentpanel.h"
#include "widgets/widgetstrip.h"

#include <QBoxLayout>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Takes destroyed objects out of the dictionary, so that a lookup never hands out a dangling
// pointer (menus and widgets registered by name die with their windows).
class DictionaryGuard : public QObject
{
    Q_OBJECT

public slots:
    void forget(QObject *object) { actionDictionary().removeItem(object); }
};

// registerAction() touches the dictionary before the guard, so at exit the guard is destroyed
// first and its connections end before the dictionary goes.
DictionaryGuard &dictionaryGuard()
{
    static DictionaryGuard guard;
    return guard;
}

QPointer<Q3Accel> &acceleratorSlot()
{
    static QPointer<Q3Accel> accelerator;
    return accelerator;
}

QWidget *nearestWidget(QObject *object)
{
    for (; object; object = object->parent()) {
        if (object->isWidgetType())
            return static_cast<QWidget *>(object);
    }
    return nullptr;
}

QString messageFor(const QString &key)
{
    return guiBuilder ? guiBuilder->message(key) : QString();
}

// A single ampersand in a menu text marks a mnemonic; doubled, it is shown as itself, so "R&D"
// becomes "R&&D".
QString doubledAmpersands(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

Q3Dict<QObject> &actionDictionary()
{
    static Q3Dict<QObject> dictionary(17, true);
    return dictionary;
}

void registerAction(QObject *object)
{
    if (!object)
        return;
    const QString name = object->objectName();
    // Only the part before the first colon is the key: "open:12" is registered as "open".
    const int colon = name.indexOf(QLatin1Char(':'));
    actionDictionary().insert(colon >= 0 ? name.left(colon) : name, object);
    QObject::connect(object,
                     &QObject::destroyed,
                     &dictionaryGuard(),
                     &DictionaryGuard::forget,
                     Qt::UniqueConnection);
}

QIcon iconFromPixmap(const QPixmap &pixmap)
{
    QIcon icon(pixmap);
    // QIcon does not scale pictures up, so a 16 by 16 one gets two larger forms. The 22 pixel form
    // holds it at (4, 4), which leaves 4 pixels at the left and top and 2 at the right and bottom;
    // the 32 pixel form doubles each pixel without smoothing.
    if (pixmap.size() == QSize(16, 16)) {
        QImage padded(22, 22, QImage::Format_ARGB32_Premultiplied);
        padded.fill(Qt::transparent);
        {
            QPainter painter(&padded);
            painter.drawPixmap(4, 4, pixmap);
        }
        icon.addPixmap(QPixmap::fromImage(padded), QIcon::Normal, QIcon::Off);
        icon.addPixmap(pixmap.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                       QIcon::Normal,
                       QIcon::Off);
    }
    return icon;
}

Q3Accel *sharedAccelerator()
{
    return acceleratorSlot();
}

AmbrelAction::AmbrelAction(const QString &text,
                           const QIcon &icon,
                           const QString &menuText,
                           const QKeySequence &accel,
                           QObject *parent,
                           const char *name,
                           bool toggle)
    : Q3Action(text, icon, formatText(menuText, QString()), accel, parent, name, toggle)
    , m_menuTextTemplate(menuText)
{
    init();
}

AmbrelAction::AmbrelAction(const QString &text,
                           const QPixmap &pixmap,
                           const QString &menuText,
                           const QKeySequence &accel,
                           QObject *parent,
                           const char *name,
                           bool toggle)
    : AmbrelAction(text, iconFromPixmap(pixmap), menuText, accel, parent, name, toggle)
{}

AmbrelAction::AmbrelAction(QObject *parent, const char *name, bool toggle)
    : Q3Action(parent, name, toggle)
{
    init();
    loadTexts(objectName());
}

AmbrelAction::~AmbrelAction()
{
    ShortcutHints::unregisterAction(this);
    // Done here and not left to destroyed(), which is emitted only after this class's part is
    // gone; until then a lookup by name could return a half-destroyed action.
    actionDictionary().removeItem(this);
}

void AmbrelAction::init()
{
    registerAction(this);
}

// The separating space comes with the argument: "Open%1" with "a.txt" gives "Open a.txt", and with
// an empty argument just "Open".
QString AmbrelAction::formatText(const QString &menuTemplate, const QString &argument)
{
    const QString placeholder = QStringLiteral("%1");
    if (!menuTemplate.contains(placeholder))
        return menuTemplate;
    QString text = menuTemplate;
    return text.replace(placeholder, argument.isEmpty() ? QString() : QLatin1Char(' ') + argument);
}

void AmbrelAction::loadTexts(const QString &name)
{
    if (name.isEmpty())
        return;
    auto message = [&name](const char *suffix) {
        return messageFor(name + QLatin1String(suffix));
    };
    setText(message(".text"));
    setMenuText(message(".menu"));
    // Must follow setMenuText(), which replaces the template; setBadge() then appends the badge to
    // it.
    setBadge(message(".badge"));
    const QString status = message(".status");
    if (!status.isEmpty()) {
        setToolTip(message(".tip"));
        setStatusTip(status);
    } else {
        setStatusTip(message(".tip"));
    }
    const QString key = message(".key");
    // Null and empty differ: null leaves the accelerator as it is, an empty string sets an empty
    // sequence. The same holds for ".alt" below, where an empty key removes the binding.
    if (!key.isNull()) {
        const QKeySequence sequence = QKeySequence::fromString(key);
        // Meta keys are left to the platform's own shortcuts.
        if (sequence.isEmpty() || !(sequence[0] & Qt::MetaModifier))
            setAccel(sequence);
    }
    const QString alternative = message(".alt");
    if (!alternative.isNull())
        setShortcut(QKeySequence::fromString(alternative));
}

void AmbrelAction::setMenuText(const QString &text)
{
    m_menuTextTemplate = text;
    if (text.contains(QLatin1String("%1"))) {
        const QString formatted = formatText(text, m_textArgument);
        if (formatted != Q3Action::menuText())
            Q3Action::setMenuText(formatted);
    } else {
        Q3Action::setMenuText(text);
    }
}

void AmbrelAction::setTextArgument(const QString &argument)
{
    m_textArgument = argument;
    // Goes to the base directly; setMenuText() would overwrite the template and lose its %1 for
    // the next argument.
    Q3Action::setMenuText(formatText(m_menuTextTemplate, doubledAmpersands(argument)));
}

QString AmbrelAction::plainMenuText() const
{
    const int at = m_menuTextTemplate.indexOf(AmbrelAction::BadgeSeparator);
    return at < 0 ? m_menuTextTemplate : m_menuTextTemplate.left(at);
}

// Once setBadge() has put a badge into the template the hint is empty, so the badge is not given
// twice; it returns when a later setMenuText() drops the separator.
QString AmbrelAction::shortcutHint() const
{
    return m_menuTextTemplate.contains(AmbrelAction::BadgeSeparator) ? QString() : m_badge;
}

void AmbrelAction::setBadge(const QString &badge)
{
    m_badge = badge;
    if (!badge.isEmpty())
        ShortcutHints::registerAction(this);
    updateToolButtons();
    // Cutting the old badge off first keeps badges from piling up when this is called again.
    const QString plain = plainMenuText();
    setMenuText(badge.isEmpty() ? plain : plain + AmbrelAction::BadgeSeparator + badge);
}

void AmbrelAction::setShortcut(const QKeySequence &key)
{
    QPointer<Q3Accel> &accelerator = acceleratorSlot();
    if (!accelerator) {
        // Made on first use, on the window of the first action that needs it.
        if (QWidget *widget = nearestWidget(parent()))
            accelerator = new Q3Accel(widget, "shared-accelerator");
    }
    // An id means something only to the accelerator that issued it. If that one died with its
    // window, the same number may now be another action's binding, so it is removed only when the
    // owner is still the current one.
    if (m_accelId != 0 && m_accelOwner && m_accelOwner == accelerator)
        accelerator->removeItem(m_accelId);
    m_accelId = 0;
    m_accelOwner = accelerator;
    m_shortcut = key;
    // An empty key removes the binding.
    if (!accelerator || key.isEmpty())
        return;
    m_accelId = accelerator->insertItem(key);
    accelerator->connectItem(m_accelId, this, SLOT(activate()));
}

void AmbrelAction::setAccel(const QKeySequence &key)
{
    // The enabled state is put back should the base call change it. Using the base's setEnabled()
    // avoids an enableChanged() for a state that is the same in the end.
    const bool enabled = isEnabled();
    Q3Action::setAccel(key);
    if (isEnabled() != enabled)
        Q3Action::setEnabled(enabled);
}

void AmbrelAction::setIconSet(const QIcon &icon)
{
    Q3Action::setIconSet(icon);
    updateToolButtons();
}

void AmbrelAction::setToolTip(const QString &tip)
{
    Q3Action::setToolTip(tip);
    updateToolButtons();
}

void AmbrelAction::setOn(bool on)
{
    if (on == isOn())
        return;
    Q3Action::setOn(on);
    updateToolButtons();
}

void AmbrelAction::setEnabled(bool enable)
{
    if (enable == isEnabled())
        return;
    Q3Action::setEnabled(enable);
    updateToolButtons();
    emit enableChanged();
}

QList<QToolButton *> AmbrelAction::toolButtons() const
{
    return m_toolButtons.alive();
}

void AmbrelAction::updateToolButtons()
{
    for (QToolButton *button : toolButtons()) {
        // A button shown unchecked because the action is disabled must not switch the
        // action off through its toggled() signal.
        const QSignalBlocker blocker(button);
        button->setEnabled(isEnabled());
        button->setCheckable(isToggleAction());
        // A disabled action that is on shows an unchecked button; setEnabled(true) comes back here
        // and checks it again.
        if (isToggleAction())
            button->setChecked(isEnabled() && isOn());
        button->setText(text());
        button->setIcon(iconSet());
        button->setToolTip(toolTip());
    }
}

void AmbrelAction::adoptButton(QToolButton *button, QWidget *container, bool shiftClickable)
{
    button->setAutoRaise(true);
    connect(button, &QObject::destroyed, this, &AmbrelAction::objectDestroyed);
    connect(button, &QToolButton::clicked, this, &AmbrelAction::activate);
    connect(button, &QToolButton::toggled, this, &AmbrelAction::toolToggled);
    // The signal is connected by name because QToolButton has no shiftClicked(). It fires the
    // other action's activated() directly, past that action's activate() and its enabled check.
    // m_shiftAction is read at this moment, so it must be set before the button is made.
    if (shiftClickable && m_shiftAction)
        connect(button, SIGNAL(shiftClicked()), m_shiftAction, SIGNAL(activated()));
    m_toolButtons.append(button);
    addedTo(button, container);
}

bool AmbrelAction::addTo(QWidget *widget)
{
    if (!widget)
        return false;
    auto plainButton = [this](QWidget *parent) {
        auto *button = new QToolButton(parent);
        button->setFixedSize(22, 22);
        button->setIcon(iconSet());
        button->setText(text());
        button->setToolTip(text());
        button->setCheckable(isToggleAction());
        button->setEnabled(isEnabled());
        Q3Compat::setBackgroundMode(button, Q3Frame::PaletteBackground);
        return button;
    };
    if (widget->inherits("FluentPanel")) {
        QToolButton *button = plainButton(widget);
        static_cast<FluentPanel *>(widget)->addButton(button);
        adoptButton(button, widget, false);
        return true;
    }
    if (auto *strip = qobject_cast<WidgetStrip *>(widget)) {
        // Without an icon the text has to show, so addToFluentPanel() makes the button. It handles
        // strips itself and does not call back into addTo() for them.
        if (iconSet().isNull()) {
            addToFluentPanel(strip, false);
            return true;
        }
        const QByteArray name = QByteArrayLiteral("ToolButton-") + objectName().toUtf8();
        auto *button = new AmbrelToolButton(strip, name.constData());
        button->setIcon(iconSet());
        setTextLabel(button, text(), false);
        button->setCheckable(isToggleAction());
        button->setEnabled(isEnabled());
        Q3Compat::setBackgroundMode(button, Q3Frame::PaletteBackground);
        button->setToolTip(toolTip());
        strip->rowLayout->addWidget(button, 0);
        adoptButton(button, strip, true);
        return true;
    }
    if (auto *bar = qobject_cast<QMenuBar *>(widget)) {
        // Qt 5 menu bars show no widget actions: the button joins the bar's corner widgets.
        QToolButton *button = plainButton(bar);
        addMenuBarCornerWidget(bar, button);
        adoptButton(button, bar, false);
        return true;
    }
    return Q3Action::addTo(widget);
}

QToolButton *AmbrelAction::addToFluentPanel(QWidget *widget, bool big)
{
    if (!widget)
        return nullptr;
    if (widget->inherits("FluentPanel")) {
        auto *button = new FluentToolButton(widget);
        button->setIcon(iconSet());
        button->setText(text());
        button->setToolTip(text());
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        if (big) {
            WidgetStrip::setUsesBigPixmap(button, true);
            button->setFixedWidth(60);
        } else {
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        button->setCheckable(isToggleAction());
        button->setEnabled(isEnabled());
        static_cast<FluentPanel *>(widget)->addButton(button);
        adoptButton(button, widget, false);
        return button;
    }
    if (auto *strip = qobject_cast<WidgetStrip *>(widget)) {
        auto *button = new AmbrelToolButton(strip);
        button->setIcon(iconSet());
        setTextLabel(button, text(), false);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(isToggleAction());
        button->setEnabled(isEnabled());
        button->setToolTip(text());
        strip->rowLayout->addWidget(button, 0);
        adoptButton(button, strip, true);
        return button;
    }
    // The widget is neither a panel nor a strip, so addTo() does not come back here. The null
    // result then says only that there is no button to return, not that adding failed.
    addTo(widget);
    return nullptr;
}

void AmbrelAction::activate()
{
    if (!isEnabled())
        return;
    // sender() is null when activate() is called directly, and then the focus stays put. Otherwise
    // the nearest dock window or window group around the sending widget takes the focus before
    // activated() is emitted.
    if (m_focusOnActivate && sender() && sender()->isWidgetType()) {
        for (auto *widget = static_cast<QWidget *>(sender()); widget;
             widget = widget->parentWidget()) {
            if (widget->inherits(ClassName::AmbrelDockWindow)
                || widget->inherits(ClassName::WindowGroup)) {
                widget->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    // A toggle action emits nothing here: its button's toggled() signal goes to toolToggled(),
    // which changes the state.
    if (!isToggleAction())
        emit activated();
}

void AmbrelAction::toolToggled(bool on)
{
    // setOn() passes the new state on to the action's other buttons and ignores a repeat of the
    // current one.
    if (isToggleAction())
        setOn(on);
}

void AmbrelAction::objectDestroyed(QObject *object)
{
    // Only the address is of use here: when destroyed() is emitted, the QToolButton part is
    // already gone.
    m_toolButtons.forget(object);
}

#include "ambrelaction.moc"

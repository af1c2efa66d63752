#pragma once

#include "compat/q3action.h"
#include "compat/q3dict.h"
#include "properties/livepointers.h"
#include "widgets/shortcuthints.h"

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

class Q3Accel;
class QToolButton;
class QWidget;

// The names the GUI description uses: every action under its object name, and any menu or
// widget that code registers. Keys compare case-sensitively and may repeat (a lookup gives the
// newest entry); an object leaves the dictionary, under every key, when it is destroyed.
Q3Dict<QObject> &actionDictionary();
// Enters the object under its object name, or under the part before the first ':' when the
// name has one. The same object may be entered more than once.
void registerAction(QObject *object);
// An icon of the pixmap; a 16x16 pixmap also gets a 22x22 form (centred on a transparent
// square) and a 32x32 form (scaled).
QIcon iconFromPixmap(const QPixmap &pixmap);
// The accelerator that binds every action's second key; null until an action first needs it.
Q3Accel *sharedAccelerator();

// The framework's command. Its menu text is a template that may hold "%1" (filled from the
// argument text) and, after U+21E5, a badge; its texts and keys can come from the GUI message
// table by object name; it keeps the buttons it makes itself in strips, fluent panels and menu
// bars in step with its state; and it may have a second key, bound through one accelerator
// shared by all actions.
class AmbrelAction : public Q3Action, public ShortcutHintAction
{
    Q_OBJECT

public:
    // Stands between a menu text and its badge (the shortcut hint shown at the right).
    static constexpr QChar BadgeSeparator{0x21E5};

    AmbrelAction(const QString &text,
                 const QIcon &icon,
                 const QString &menuText,
                 const QKeySequence &accel,
                 QObject *parent,
                 const char *name,
                 bool toggle = false);
    AmbrelAction(const QString &text,
                 const QPixmap &pixmap,
                 const QString &menuText,
                 const QKeySequence &accel,
                 QObject *parent,
                 const char *name,
                 bool toggle = false);
    // Takes its texts and keys from the GUI message table by name (loadTexts).
    AmbrelAction(QObject *parent, const char *name, bool toggle = false);
    ~AmbrelAction() override;

    // The template with "%1" replaced by a blank and the argument (by nothing for an empty
    // argument); a template without "%1" as it is.
    static QString formatText(const QString &menuTemplate, const QString &argument);

    // Sets the texts and keys from the messages keyed by the name and ".text", ".menu",
    // ".badge", ".status", ".tip", ".key" and ".alt"; nothing for an empty name.
    void loadTexts(const QString &name);

    void setIconSet(const QIcon &icon) override;
    // The text becomes the template; "%1" in it is filled with the stored argument as it is.
    void setMenuText(const QString &text) override;
    void setToolTip(const QString &tip) override;
    // Never changes whether the action is enabled.
    void setAccel(const QKeySequence &key) override;
    // Fluent panels, widget strips and menu bars get a button of the action's own; other
    // widgets are left to Q3Action.
    bool addTo(QWidget *widget) override;

    // The argument is shown literally: its '&' marks are doubled.
    void setTextArgument(const QString &argument);
    QString textArgument() const { return m_textArgument; }
    QString menuTextTemplate() const { return m_menuTextTemplate; }
    // Replaces the badge after U+21E5 in the template; an empty badge removes it.
    void setBadge(const QString &badge);
    QString badge() const { return m_badge; }
    // The second key; replaces the previous one.
    void setShortcut(const QKeySequence &key);
    QKeySequence shortcut() const { return m_shortcut; }
    int accelId() const { return m_accelId; }

    // The object whose activated() a Shift- or Control-click on a strip button emits; set
    // before the action is placed.
    void setShiftAction(QObject *action) { m_shiftAction = action; }
    QObject *shiftAction() const { return m_shiftAction; }
    // Activation from a widget first focuses the dock window or window group holding it.
    void setFocusOnActivate(bool focus) { m_focusOnActivate = focus; }
    bool focusOnActivate() const { return m_focusOnActivate; }

    // The buttons the action made itself and that still exist.
    QList<QToolButton *> toolButtons() const;
    void updateToolButtons();
    // The labelled button in a fluent panel or a strip (big: text under a large picture); for
    // other widgets addTo, and null.
    QToolButton *addToFluentPanel(QWidget *widget, bool big);

    // The popup menus show and hide the badge with the Control key (widgets/shortcuthints.h):
    // the hint is the badge while the template does not carry it.
    QString storedMenuText() const override { return m_menuTextTemplate; }
    QString shortcutHint() const override;

public slots:
    void setOn(bool on) override;
    void setEnabled(bool enable) override;
    void activate();
    void toolToggled(bool on);
    void objectDestroyed(QObject *object);

signals:
    void enableChanged();

private:
    void init();
    // The template without its badge.
    QString plainMenuText() const;
    // Connects a button made here, keeps it and reports it through addedTo.
    void adoptButton(QToolButton *button, QWidget *container, bool shiftClickable);

    QPointer<QObject> m_shiftAction;
    QString m_menuTextTemplate;
    QString m_textArgument;
    int m_accelId = 0;
    QPointer<Q3Accel> m_accelOwner; // the accelerator that holds m_accelId
    bool m_focusOnActivate = false;
    QKeySequence m_shortcut;
    LivePointerList<QToolButton> m_toolButtons;
    QString m_badge;
};

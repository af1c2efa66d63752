/*
 * Reads, changes, compares and stores the keys of the program's commands, which are found by
 * walking the children of the anchor's parent. The keys live in the actions themselves; a
 * KeyboardMap is only the form in which they travel to and from files, keyed by command name plus
 * a suffix for the primary or secondary key. At start-up the default map is laid down first and
 * the user's map over it, and saving gathers the keys from the actions again.
 */
#include "editors/keyboardshortcuts.h"

#include "compat/q3action.h"
#include "editors/editormainwindow.h"
#include "foundation/service.h"
#include "properties/ambrelaction.h"
#include "properties/guibuilder.h"
#include "properties/userdirectories.h"

#include <QFileInfo>
#include <QMenu>
#include <QObject>

namespace {

// These suffixes are part of the map's keys, so setCommandKeys and commandKeys have to use the
// same ones: a command "open" has the entries "open.primary" and "open.secondary".
const QLatin1String primaryKeySuffix(".primary");
const QLatin1String secondaryKeySuffix(".secondary");

// The children of the anchor's parent, in child order; none without an anchor.
QObjectList commandObjects(QObject *anchor)
{
    // A null anchor or one without a parent gives an empty list, so the callers need no check of
    // their own.
    if (!anchor || !anchor->parent())
        return {};
    return anchor->parent()->children();
}

QString portable(const QKeySequence &keys)
{
    // PortableText spells keys the same on every platform and in every language.
    return keys.toString(QKeySequence::PortableText);
}

// The text of one menu level: every "&" and "..." removed.
QString plainMenuText(QString text)
{
    text.remove(QLatin1Char('&'));
    text.remove(QLatin1String("..."));
    return text;
}

} // namespace

QObject *commandAnchor()
{
    return Service<EditorMainWindow>::get().actionAnchor();
}

bool keysOverlap(const QKeySequence &a, const QKeySequence &b)
{
    // An empty sequence would be a prefix of every other.
    if (a.isEmpty() || b.isEmpty())
        return false;
    // QKeySequence::matches only sees the case where its own object is the shorter or equal one,
    // hence both directions. For "Ctrl+K, Ctrl+C" against "Ctrl+K" the first call answers NoMatch
    // and the second PartialMatch.
    return a.matches(b) != QKeySequence::NoMatch || b.matches(a) != QKeySequence::NoMatch;
}

Q3Action *findCommand(QObject *anchor, const QString &name)
{
    for (QObject *child : commandObjects(anchor)) {
        // An object of another class with the same name is passed over. The inherits test is what
        // makes the static_cast valid.
        if (child->objectName() == name && child->inherits("Q3Action"))
            return static_cast<Q3Action *>(child);
    }
    return nullptr;
}

QList<Q3Action *>
commandsWithKeys(QObject *anchor, const QKeySequence &keys, bool exact, bool secondary)
{
    // The result is a list of its own, so callers may change the keys of the commands while they
    // go through it.
    QList<Q3Action *> found;
    for (QObject *child : commandObjects(anchor)) {
        QKeySequence own;
        if (secondary) {
            auto *action = qobject_cast<AmbrelAction *>(child);
            if (!action)
                continue;
            own = action->shortcut();
        } else {
            auto *action = qobject_cast<Q3Action *>(child);
            if (!action)
                continue;
            own = action->accel();
        }
        if (own.isEmpty())
            continue;
        // Both branches above let through only Q3Actions or classes derived from it, so the cast
        // holds.
        if (exact ? own == keys : keysOverlap(own, keys))
            found.append(static_cast<Q3Action *>(child));
    }
    return found;
}

namespace {

// Gives every named command the map's keys; an entry the map lacks clears that key when
// missingClears is set and leaves it otherwise.
void setCommandKeys(QObject *anchor, const KeyboardMap &map, bool missingClears)
{
    // An entry that is present but empty clears the key in either mode; only an absent entry
    // depends on missingClears.
    const auto assign = [&](const QString &key, const auto &setter) {
        const auto entry = map.constFind(key);
        if (entry != map.cend())
            setter(*entry);
        else if (missingClears)
            setter(QKeySequence());
    };
    for (QObject *child : commandObjects(anchor)) {
        auto *action = qobject_cast<Q3Action *>(child);
        const QString name = child->objectName();
        if (!action || name.isEmpty())
            continue;
        assign(name + primaryKeySuffix,
               [action](const QKeySequence &keys) { action->setAccel(keys); });
        if (auto *ambrel = qobject_cast<AmbrelAction *>(child)) {
            assign(name + secondaryKeySuffix,
                   [ambrel](const QKeySequence &keys) { ambrel->setShortcut(keys); });
        }
    }
}

} // namespace

void resetCommandKeys(QObject *anchor, const KeyboardMap &defaults)
{
    setCommandKeys(anchor, defaults, true);
}

void applyCommandKeys(QObject *anchor, const KeyboardMap &map)
{
    setCommandKeys(anchor, map, false);
}

KeyboardMap commandKeys(QObject *anchor)
{
    KeyboardMap map;
    for (QObject *child : commandObjects(anchor)) {
        auto *action = qobject_cast<Q3Action *>(child);
        const QString name = child->objectName();
        if (!action || name.isEmpty())
            continue;
        // Empty keys are stored as well. Without them, applyCommandKeys would take a removed key
        // for one the map does not mention and leave the default in place.
        map.insert(name + primaryKeySuffix, action->accel());
        if (auto *ambrel = qobject_cast<AmbrelAction *>(child))
            map.insert(name + secondaryKeySuffix, ambrel->shortcut());
    }
    return map;
}

bool reportKeyConflicts(const QMap<QKeySequence, Q3Action *> &map,
                        const QKeySequence &keys,
                        Q3Action *action,
                        QStringList &messages)
{
    bool reported = false;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!keysOverlap(it.key(), keys))
            continue;
        const QString ownKeys = portable(keys);
        const QString otherKeys = portable(it.key());
        // For a command "b" with Ctrl+K and an earlier "a" with Ctrl+K, Ctrl+C the line reads "b
        // conflicts with a (Ctrl+K and Ctrl+K, Ctrl+C)". When both keys are equal they are named
        // once.
        QString message = action->objectName() + QLatin1String(" conflicts with ")
                          + it.value()->objectName() + QLatin1String(" (") + ownKeys;
        if (otherKeys != ownKeys)
            message += QLatin1String(" and ") + otherKeys;
        messages.append(message + QLatin1Char(')'));
        reported = true;
    }
    return reported;
}

QString checkKeyMap(QObject *anchor)
{
    QMap<QKeySequence, Q3Action *> taken;
    QStringList messages;
    for (QObject *child : commandObjects(anchor)) {
        auto *action = qobject_cast<Q3Action *>(child);
        if (!action || child->objectName().isEmpty())
            continue;
        const QKeySequence primary = action->accel();
        // A key that conflicts is not entered in taken, so the first owner stays. If A, B and C
        // all have Ctrl+S, the lines are B against A and C against A, with none for C against B.
        if (!primary.isEmpty() && !reportKeyConflicts(taken, primary, action, messages))
            taken.insert(primary, action);
        if (auto *ambrel = qobject_cast<AmbrelAction *>(child)) {
            // The command's own primary key may already be in taken, so a command whose two keys
            // overlap is reported against itself.
            const QKeySequence secondary = ambrel->shortcut();
            if (!secondary.isEmpty() && !reportKeyConflicts(taken, secondary, action, messages))
                taken.insert(secondary, action);
        }
    }
    return messages.join(QLatin1Char('\n'));
}

QString menuPath(QObject *object)
{
    QString own;
    if (auto *action = qobject_cast<Q3Action *>(object))
        // A badge after U+21E5 is a hint shown beside the text, not part of it.
        own = action->menuText().section(AmbrelAction::BadgeSeparator, 0, 0);
    else if (auto *menu = qobject_cast<QMenu *>(object))
        own = menu->windowTitle();
    else
        return QString();
    // A menu nested in itself through the record would never end; the depth of real menus
    // is small.
    QString prefix;
    // Climbs from the object to the menu that holds it, then to that menu's own container, until
    // there is none or it is not a QMenu. Prepending puts the outermost first: "PDF..." in
    // "&Export" in "&File" becomes "File > Export > PDF".
    QObject *container = menuContainers().value(object);
    QStringList outer;
    for (int depth = 0; container && depth < 64; ++depth) {
        auto *menu = qobject_cast<QMenu *>(container);
        if (!menu)
            break;
        outer.prepend(plainMenuText(menu->windowTitle()));
        container = menuContainers().value(menu);
    }
    // Menus without a title would leave empty steps between the separators.
    outer.removeAll(QString());
    prefix = outer.join(QLatin1String(" > "));
    if (!prefix.isEmpty())
        prefix += QLatin1String(" > ");
    return prefix + plainMenuText(own);
}

QString userKeyboardMapPath()
{
    return userDataDirectory() + QLatin1String("/keyboard.xml");
}

void loadCommandKeys(QObject *anchor, QStringList *errors)
{
    const auto report = [errors](const QString &text) {
        if (errors)
            errors->append(text);
    };
    QString error;
    KeyboardMap defaults;
    // A missing default map is no error: the commands keep the keys they were made with. Only a
    // file that exists and fails to load is reported.
    if (QFileInfo::exists(defaultKeyboardMapPath())) {
        if (loadKeyboardMap(defaultKeyboardMapPath(), defaults, &error))
            resetCommandKeys(anchor, defaults);
        else
            report(QStringLiteral("The default keyboard map was not applied: ") + error);
    }
    const QString user = userKeyboardMapPath();
    if (!QFileInfo::exists(user))
        return;
    // The file is read into a map of its own and applied only once it has loaded, so a failure
    // leaves the commands' keys as the defaults set them. This step must follow the defaults, as
    // resetCommandKeys would wipe the user's keys.
    KeyboardMap own;
    if (loadKeyboardMap(user, own, &error))
        applyCommandKeys(anchor, own);
    else
        report(QStringLiteral("Your keyboard map was not applied: ") + error);
}

bool saveCommandKeys(QObject *anchor, QString *errorText)
{
    // Hands over the keys of every named command, not just the changed ones.
    return saveKeyboardMap(userKeyboardMapPath(), commandKeys(anchor), errorText);
}

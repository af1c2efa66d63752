#pragma once

// The environment's command keys: every command is a Q3Action (most of them AmbrelActions)
// whose parent is the parent of the program-wide action anchor; the operations here walk that
// parent's children in child order. The primary key is the accelerator (Q3Action::accel), the
// secondary key an AmbrelAction's second key (AmbrelAction::shortcut).

#include "editcore/keyboardmapfile.h"

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Q3Action;
class QObject;

// The anchor the keyboard map uses: the main window's, else the program-wide one; null when
// there is none.
QObject *commandAnchor();

// Whether either sequence is a prefix of the other or they are equal (a multi-chord sequence
// overlaps its first chords). Empty sequences overlap nothing.
bool keysOverlap(const QKeySequence &a, const QKeySequence &b);

// The first child of the anchor's parent that is a Q3Action with that object name, or null.
Q3Action *findCommand(QObject *anchor, const QString &name);

// secondary false: every Q3Action child whose non-empty primary key equals keys (exact) or
// overlaps it. secondary true: every AmbrelAction child whose non-empty secondary key does.
QList<Q3Action *>
commandsWithKeys(QObject *anchor, const QKeySequence &keys, bool exact, bool secondary);

// Every named Q3Action child gets as primary key the map's entry for its name + ".primary"
// (none when missing); every AmbrelAction also its ".secondary" entry.
void resetCommandKeys(QObject *anchor, const KeyboardMap &defaults);

// Like resetCommandKeys, but only for the entries the map has: a command the map does not
// mention keeps its keys (the user's own map over the defaults).
void applyCommandKeys(QObject *anchor, const KeyboardMap &map);

// The keys of every named command, both entries for an AmbrelAction and the primary one for
// a plain Q3Action, empty keys included.
KeyboardMap commandKeys(QObject *anchor);

// Adds one message per entry of the map whose key overlaps keys, in the map's order; answers
// whether it added any.
bool reportKeyConflicts(const QMap<QKeySequence, Q3Action *> &map,
                        const QKeySequence &keys,
                        Q3Action *action,
                        QStringList &messages);

// The conflicts between the commands' keys, one per line; empty when there is none. Each
// conflict is reported once, by the later command in child order, against the command that
// first took the key. Changes no key.
QString checkKeyMap(QObject *anchor);

// The places of the command or popup menu in the menus the GUI builder built: the captions of
// the containing menus, outermost first, then its own menu text or caption, each without "&"
// and "...", joined by " > ". Empty for a command in no menu and for other objects.
QString menuPath(QObject *object);

// The user's own keyboard map: "keyboard.xml" in the per-user data folder.
QString userKeyboardMapPath();

// The keys at start-up: the installation's default map when it reads (else the keys the
// commands were made with), then the user's own map over it. A map that exists but does not
// read changes nothing; its reason is appended to errors.
void loadCommandKeys(QObject *anchor, QStringList *errors);

// Writes the commands' keys to the user's map, whole or not at all.
bool saveCommandKeys(QObject *anchor, QString *errorText);

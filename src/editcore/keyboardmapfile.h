#pragma once

#include <QKeySequence>
#include <QMap>
#include <QString>

// The keyboard map by command: the key text is a command's object name followed by
// ".primary" (its accelerator) or ".secondary" (an AmbrelAction's second key).
using KeyboardMap = QMap<QString, QKeySequence>;

// Keyboard map files are XML documents with one element "item" per command, anywhere below
// the root: its attribute "name" is the command's object name, its first child element "key"
// the primary and its first "alt" the secondary key sequence, each in QKeySequence's portable
// text form ("Ctrl+Shift+K, Ctrl+L").

// Reads the file into map with the plain DOM reader: elements such as "if" or "include"
// are no more than elements, and the items inside them count like any other. An item without a name
// is skipped; a missing "key" or "alt" adds no entry; a later item overwrites what an earlier one
// gave. False, with the map untouched and the reason in errorText, when the file cannot be read or
// is not well-formed XML.
bool loadKeyboardMap(const QString &fileName, KeyboardMap &map, QString *errorText = nullptr);

// The map as a keyboard map file: one item per command in name order, with "key" and "alt"
// present (empty for no key) wherever the map has that entry.
QByteArray keyboardMapDocument(const KeyboardMap &map);

// Writes the document of the map to a temporary file beside fileName and renames it into
// place, making the folder when it is missing; on failure the former file is left as it was
// and errorText says why.
bool saveKeyboardMap(const QString &fileName, const KeyboardMap &map, QString *errorText = nullptr);

// The installation's default map: "/bin/keyboard.xml" under the installation root.
QString defaultKeyboardMapPath();

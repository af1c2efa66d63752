#pragma once

#include <QString>
#include <QStringList>

class QTextCodec;

// The text encodings the editor offers, and the codec behind each name. The names are the
// editor's own ("CP 1252", "Apple Roman" ...), stored in sessions and shown in menus; each
// resolves to a real converter: Qt's (through ICU) where it reads and writes the encoding
// without loss, iconv's where Qt's does not (TSCII, HP-Roman8, ISO-2022-JP).
namespace TextCodecs {

// The fixed list: "UTF-8" first, then the ISO, code page, eastern and other groups, 43 names;
// with withDefault "Default" comes first. With withGroups each entry is the name, "~~" and its
// group ("UTF-8~~Common"); without, the name alone.
QStringList textCodecNames(bool withDefault, bool withGroups);

// The codec of a name of the list, or of any name Qt or iconv knows; null for "Default", the
// empty name and names nobody knows.
QTextCodec *codecForName(const QString &name);
// As codecForName, the locale's codec when that gives none.
QTextCodec *codecOrLocale(const QString &name);

// Whether a codec is one of Qt's own Unicode codecs (UTF-8, UTF-16 and its two byte orders),
// whose converter state reports every byte it could not decode.
bool isUnicodeCodec(const QTextCodec *codec);

} // namespace TextCodecs

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

class QDomNode;

// Small text helpers: HTML entities, base64 and MD5 over texts, XML fragments, key lookups and
// control characters made visible.

// Replaces & > < " ' and the middle dot by their entities.
QString escapeHtml(const QString &text);
// Turns &lt; &gt; &quot; &apos; &nbsp; (a space) and &middot; back, and &amp; last, so that
// unescapeHtml(escapeHtml(t)) is t.
QString unescapeHtml(const QString &text);
// The text's 8-bit form decoded from base64; empty when the text is not base64 of a valid length.
QByteArray base64Decode(const QString &text);
// The bytes encoded as base64, padded, without line breaks.
QString base64Encode(const QByteArray &data);
// The MD5 digest, as 32 hexadecimal digits, of the text's 8-bit (Latin-1) form.
QString textMd5(const QString &text);
// Every child of the node, in order, as XML without indentation.
QString domChildrenText(const QDomNode &node);
// The value of the first pair whose key is exactly key; a null text when none is.
QString pairValue(const QList<QPair<QString, QString>> &pairs, const QString &key);
// The text of an XML file's bytes, decoded as Qt's XML input decodes them: by a byte-order
// mark, else by the encoding its declaration names (when Qt knows it), else as UTF-8.
QString decodeXmlText(const QByteArray &bytes);

// Control characters as their Unicode control pictures (U+2400 to U+241F, DEL as U+2421),
// one character for one, so that none is invisible or read as a command by a view that lays
// text out on a grid of cells (an escape sequence, a carriage return, a line break). Tabs stay
// tabs: the views lay them out.
QChar shownCharacter(QChar c);
void appendShown(QString &to, QStringView text);
QString shownText(QStringView text);
// A text for a caption, a tab or a menu entry (a file name, say): each control character
// written as a C escape ("\n", "\r", "\t", else "\x" and two hexadecimal digits), which any
// font can show and no layout takes for a line break.
QString captionText(const QString &text);

#pragma once

#include <QString>
#include <QStringList>

// Message boxes show rich text, so any outside text (file names, server replies, exception
// texts) must be escaped before it becomes part of a message, or it could add markup and live
// links. These helpers are the one place the kit does that.
namespace MessageText {

// The text with '<', '>', '&' and '"' written as entities, so it shows literally.
QString escaped(const QString &outsideText);

// The format (the program's own rich text) with %1, %2, ... replaced by the escaped outside
// texts, in one pass so that an outside text containing "%2" is never substituted again.
QString compose(const QString &format, const QStringList &outsideTexts);

} // namespace MessageText

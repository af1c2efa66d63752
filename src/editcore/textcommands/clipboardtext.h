#pragma once

#include <QString>

// Conversions of a clipboard text for the code editor's paste family.
namespace TextCommands {

// Carriage return and line feed pairs, then lone carriage returns, become line feeds.
QString normalizeLineEnds(const QString &text);
// A C string literal: backslashes doubled, line feeds as backslash and 'n', double quotes
// escaped, the whole in double quotes. Other control characters stay as they are.
QString makeString(const QString &text);
// A C block comment: every "*/" in the text becomes "**", so the text cannot end it early.
QString makeComment(const QString &text);

} // namespace TextCommands

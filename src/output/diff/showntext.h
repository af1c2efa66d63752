#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// The text of a compared file as the compare views show it. The views read escape
// sequences, carriage returns, backspaces and newlines as commands, and their own colour
// marks rely on that; a file's control characters are data, so each is shown as its Unicode
// control picture (ESC as U+241B, DEL as U+2421), one character for one, and never reaches
// a view as a command. Tabs stay tabs.
QChar shownCharacter(QChar c);
void appendShown(QString &to, QStringView text);
QString shownText(QStringView text);

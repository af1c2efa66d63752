#pragma once

#include <QString>

// Finds a "file:line:column" location in a line of tool output. The file name starts at the
// first path-like token ("./", ".\", "/", "\" or a drive letter with a separator, at the start
// of the text or after a blank; else at the start of the text) and runs to the next colon;
// the digits after it are the line, and digits after a further colon the column (-1 when
// absent). Answers the position after the parsed location, or -1 when there is none (no colon
// after the name, or no digits after it).
int findPathInText(const QString &text, QString &fileName, int &line, int &column);

/*
 * Replaces control characters one for one, so columns and indexes into the text stay valid.
 */
#include "output/diff/showntext.h"

QChar shownCharacter(QChar c)
{
    const ushort u = c.unicode();
    if (u == '\t')
        return c;
    if (u < 0x20)
        return QChar(ushort(0x2400 + u));
    // DEL lies outside the 0x2400 + u row, so its picture is given outright.
    if (u == 0x7f)
        return QChar(ushort(0x2421));
    return c;
}

void appendShown(QString &to, QStringView text)
{
    const int start = to.size();
    to.append(text.data(), int(text.size()));
    // Taken after the append, which may move the buffer.
    QChar *data = to.data() + start;
    for (int i = 0; i < int(text.size()); ++i)
        data[i] = shownCharacter(data[i]);
}

QString shownText(QStringView text)
{
    QString result;
    appendShown(result, text);
    return result;
}

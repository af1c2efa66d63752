/*
 * Keeps settings as "name=value" strings in one list; reading, setting and removing all find their
 * entry through indexOf(), so the first match counts.
 */
#include "mainwindow/sessionsettings.h"

int SessionSettings::indexOf(const QString &name) const
{
    const QString prefix = name + QLatin1Char('=');
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

QString SessionSettings::value(const QString &name, const QString &defaultValue) const
{
    const int index = indexOf(name);
    // Skips the name and its "=": for "ab=x=y" and the name "ab", mid(3) gives "x=y".
    return index < 0 ? defaultValue : m_entries.at(index).mid(name.size() + 1);
}

bool SessionSettings::setValue(const QString &name, const QString &value)
{
    const QString entry = name + QLatin1Char('=') + value;
    const int index = indexOf(name);
    if (index < 0) {
        m_entries.append(entry);
        return true;
    }
    if (m_entries.at(index) == entry)
        return false;
    m_entries[index] = entry;
    return true;
}

void SessionSettings::remove(const QString &name)
{
    const int index = indexOf(name);
    // The copy keeps the text valid while removeAll() deletes the entry it came from.
    if (index >= 0)
        m_entries.removeAll(QString(m_entries.at(index)));
}

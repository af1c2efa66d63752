#pragma once

#include <QString>
#include <QStringList>

// The session settings of the loaded solution: "name=value" entries in the order they were
// first set, saved with the session. A name matches only an entry that starts with the name
// followed by "=", so "a" never reads the entry of "ab".
class SessionSettings
{
public:
    // The text after the first "=" of the first entry of the name; the default without one.
    QString value(const QString &name, const QString &defaultValue) const;
    // Replaces the entry's value in place, or appends "name=value"; false (nothing changed)
    // when the entry already holds that value.
    bool setValue(const QString &name, const QString &value);
    // Removes every entry equal to the first entry of the name; nothing without one.
    void remove(const QString &name);

    const QStringList &entries() const { return m_entries; }
    void setEntries(const QStringList &entries) { m_entries = entries; }

private:
    int indexOf(const QString &name) const;

    QStringList m_entries;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// A value of gdb's machine interface: a C string, a tuple {name=value,...} or a list
// [value,...] / [name=value,...].
class GdbMiValue
{
public:
    enum Kind { None, String, Tuple, List };

    Kind kind() const { return m_kind; }
    bool isValid() const { return m_kind != None; }
    QString text() const { return m_text; }
    // The child of that name in a tuple (or a list of results); an invalid value when none.
    const GdbMiValue &operator[](const char *name) const;
    const QVector<GdbMiValue> &children() const { return m_children; }
    QString name() const { return m_name; }

    // Parses "name=value,name=value" (a record's results) into a tuple; false when damaged.
    static bool parseResults(const QByteArray &text, GdbMiValue &out);

private:
    friend class GdbMiParser;
    Kind m_kind = None;
    QString m_name;
    QString m_text;
    QVector<GdbMiValue> m_children;
};

#pragma once

#include <QMap>
#include <QString>

// Replaces macros written as $(name), $(name:default) and $(name::default) in project
// properties, file names, tool commands and package texts, from a caller's table and the
// process-wide global and system tables.
class MacroExpander
{
public:
    using Table = QMap<QString, QString>;

    static MacroExpander *instance();

    QString
    expand(const QString &text, const Table &callerTable, bool useGlobals, bool useSystem) const;
    QString replaceMacros(const QString &text) const;
    QString replaceSystemMacros(const QString &text) const;

    // Null texts for names that are not defined.
    QString globalMacro(const QString &name) const;
    QString systemMacro(const QString &name) const;
    // An empty value removes the name.
    void setGlobalMacro(const QString &name, const QString &value);
    void setSystemMacro(const QString &name, const QString &value);
    Table globalMacros() const { return m_global; }
    Table systemMacros() const { return m_system; }

    static bool dynamicDateTimeMacro(const QString &name, QString *value);

    // Passes that keep asking for another pass (values that refer to each other) end here.
    enum { MaxPasses = 32 };

private:
    bool lookup(const QString &name,
                const Table &callerTable,
                bool useGlobals,
                bool useSystem,
                QString *value) const;

    Table m_system;
    Table m_global;
};

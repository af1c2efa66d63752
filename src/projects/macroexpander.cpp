/*
 * Turns macro references in a text into values, going over the text again while a pass asks for
 * it. expand scans the text and asks lookup about each closed reference; lookup tries the caller's
 * table, then the global one, then the system one, and lets dynamicDateTimeMacro put the clock in
 * place of the stored text. replaceMacros and replaceSystemMacros run the same scan with an empty
 * caller table. The global and system tables belong to the object that instance() returns, so a
 * change made through a setter shows in later expansions.
 */
#include "macroexpander.h"

#include <QDateTime>
#include <QLocale>

namespace {

const QChar macroChar = QLatin1Char('$');

} // namespace

MacroExpander *MacroExpander::instance()
{
    // Built on the first call and kept until the program ends; callers share it and must not
    // delete it.
    static MacroExpander expander;
    return &expander;
}

bool MacroExpander::dynamicDateTimeMacro(const QString &name, QString *value)
{
    // Every name a build expands passes here: the clock and the time zone, which cost a
    // look at the zone file each time, are read only for the names that show them.
    if (!name.startsWith(QLatin1String("Date")) && !name.startsWith(QLatin1String("Time"))
        && name != QLatin1String("UnixTime"))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    // The locale matters to "Date" alone, which spells out the month; the other date and time
    // parts are digits, such as 03 for March.
    const QLocale locale;
    if (name == QLatin1String("Date"))
        *value = locale.toString(now.date(), QStringLiteral("d MMMM yyyy"));
    else if (name == QLatin1String("DateYear"))
        *value = now.date().toString(QStringLiteral("yyyy"));
    else if (name == QLatin1String("DateMonth"))
        *value = now.date().toString(QStringLiteral("MM"));
    else if (name == QLatin1String("DateDay"))
        *value = now.date().toString(QStringLiteral("dd"));
    else if (name == QLatin1String("Time"))
        *value = now.time().toString(QStringLiteral("hh:mm:ss"));
    else if (name == QLatin1String("TimeHour"))
        *value = now.time().toString(QStringLiteral("hh"));
    else if (name == QLatin1String("TimeMinute"))
        *value = now.time().toString(QStringLiteral("mm"));
    else if (name == QLatin1String("TimeSecond"))
        *value = now.time().toString(QStringLiteral("ss"));
    else if (name == QLatin1String("UnixTime"))
        *value = QString::number(now.toSecsSinceEpoch());
    else
        return false;
    return true;
}

bool MacroExpander::lookup(const QString &name,
                           const Table &callerTable,
                           bool useGlobals,
                           bool useSystem,
                           QString *value) const
{
    // The order is the precedence: a name in the caller's table hides the same name in the global
    // and system tables. A table that is switched off is null and gets skipped.
    const Table *const tables[]
            = {&callerTable, useGlobals ? &m_global : nullptr, useSystem ? &m_system : nullptr};
    for (const Table *table : tables) {
        if (!table)
            continue;
        const auto it = table->constFind(name);
        if (it == table->constEnd())
            continue;
        // A date or time name is known only when a consulted table has an entry for it; the clock
        // then overrides the stored text. Without an entry, $(Date) stays as written.
        if (!dynamicDateTimeMacro(name, value))
            *value = it.value();
        return true;
    }
    return false;
}

QString MacroExpander::expand(const QString &text,
                              const Table &callerTable,
                              bool useGlobals,
                              bool useSystem) const
{
    QString working = text;
    QString result;
    for (int pass = 0;; ++pass) {
        result.clear();
        if (working.isEmpty())
            return result;
        // Another pass is asked for by a '$' inside a reference, not by one in a value: with A set
        // to $(B), the text $(A) gives $(B) and the scan ends there.
        bool rescan = false;
        const int n = working.size();
        int i = 0;
        while (i < n) {
            const QChar c = working.at(i);
            if (c != macroChar) {
                result += c;
                ++i;
                continue;
            }
            if (i + 1 >= n || working.at(i + 1) != QLatin1Char('(')) {
                // A doubled macro character stands for one.
                result += c;
                i += (i + 1 < n && working.at(i + 1) == macroChar) ? 2 : 1;
                continue;
            }
            // Parentheses are balanced so that a default may hold its own: $(A:f(x)) has the body
            // A:f(x).
            int depth = 1;
            int j = i + 2;
            for (; j < n; ++j) {
                const QChar b = working.at(j);
                if (b == QLatin1Char('(')) {
                    ++depth;
                } else if (b == QLatin1Char(')') && --depth == 0) {
                    break;
                } else if (b == macroChar) {
                    rescan = true;
                }
            }
            if (j >= n) {
                // An unclosed macro loses its macro character; the rest is ordinary text.
                ++i;
                continue;
            }
            const QString body = working.mid(i + 2, j - i - 2);
            const int colon = body.indexOf(QLatin1Char(':'));
            QString name = body;
            // Without a colon, an unknown name falls back to its own text, so $(X) stays visible
            // in the result.
            QString fallback = working.mid(i, j - i + 1);
            if (colon >= 0) {
                name = body.left(colon);
                if (colon + 1 < body.size() && body.at(colon + 1) == QLatin1Char(':')) {
                    fallback = body.mid(colon + 2);
                    // The "::" form withdraws the request, so its default goes out unexpanded:
                    // with A undefined, $(A::$(B)) gives $(B), while $(A:$(B)) gets another pass
                    // that looks B up.
                    rescan = false;
                } else {
                    fallback = body.mid(colon + 1);
                }
            }
            QString value;
            result += lookup(name, callerTable, useGlobals, useSystem, &value) ? value : fallback;
            i = j + 1;
        }
        // A pass that reproduces its input, or passes without end, stop with what they have.
        if (!rescan || result == working || pass + 1 >= MaxPasses)
            return result;
        working = result;
    }
}

QString MacroExpander::replaceMacros(const QString &text) const
{
    return expand(text, Table(), true, true);
}

QString MacroExpander::replaceSystemMacros(const QString &text) const
{
    return expand(text, Table(), false, true);
}

// Answers the stored text as it is: macros in it are not expanded, and the clock is not read for
// date and time names.
QString MacroExpander::globalMacro(const QString &name) const
{
    auto it = m_global.constFind(name);
    if (it != m_global.constEnd())
        return it.value();
    return systemMacro(name);
}

QString MacroExpander::systemMacro(const QString &name) const
{
    return m_system.value(name);
}

void MacroExpander::setGlobalMacro(const QString &name, const QString &value)
{
    // Removal uncovers a system macro of the same name, which globalMacro and expand then find.
    if (value.isEmpty())
        m_global.remove(name);
    else
        m_global.insert(name, value);
}

void MacroExpander::setSystemMacro(const QString &name, const QString &value)
{
    // An empty value is kept here, so the macro expands to nothing; an absent one would leave the
    // reference in the text.
    m_system.insert(name, value);
}

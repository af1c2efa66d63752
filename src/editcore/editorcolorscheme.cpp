/*
 * Turns three forms of a colour scheme into one another: the compact text cells of the built-in
 * table, the EditorColorScheme the editor paints with, and the string list kept as an option.
 * Table rows pass through schemeFromTable, which parses one cell per role with roleFromCell;
 * option text passes through colorSchemeFromSetting, which borrows from the first table row
 * whatever the option lacks. All forms meet in one convention: an invalid QColor means automatic,
 * written "auto" in the table and "Automatic" in an option. The first row is also the starting
 * value of the shared scheme that current() hands out.
 */
#include "editcore/editorcolorscheme.h"

#include <QList>

namespace {

// The built-in schemes as data: per scheme its name and one cell per role, each the
// foreground ("auto" for automatic), optionally "on" and a background, then the names of the
// font variant's bits.
struct BuiltInScheme
{
    const char *name;
    // A cell's place in the row is its role number, so a new role needs a cell at the same place
    // in every row. A row with too few cells still compiles: the missing ones become null pointers
    // at its end, and the cells after a forgotten one slide to the wrong role.
    const char *roles[EditorColorScheme::RoleCount];
};

// clang-format off
constexpr BuiltInScheme builtInTable[] = {
    {"Drevon Standard",
     {"auto", "#c00000", "#008000", "#000080 bold", "#808080", "#ff9900 bold", "#008080", "auto",
      "#000080", "auto bold", "#ffffff on #ff0000", "#ffff00 on #ff6600", "#ff6600", "#808080",
      "#000080", "auto", "#008000 italic", "auto", "#ffeb9c", "#ffffb7", "#bcffba", "#eaffee",
      "#ffddb4", "#f9cca7", "#d62430", "#ffffe7", "auto", "#a0a0a0", "#f0f0f0"}},
    {"Drevon Dark",
     {"#808080", "#bc8a74", "#608b4e italic", "#569cd6", "#808080", "#ff9900 bold", "#008080",
      "#c0c0c0", "#000080", "#666699", "#ffffff on #ff0000", "#ffff00 on #ff6600", "#ff6600",
      "#808080", "#000080", "#000000", "#008000 italic", "#1a1a1a", "#434343", "#ffffb7",
      "#bcffba", "#eaffee", "#ffddb4", "#f9cca7", "#d62430", "#333333", "#808080", "#808080",
      "#31363b"}},
    {"Drevon High Contrast",
     {"auto", "#ff0000", "#008000 italic", "#000080 bold", "#808080", "#800080", "#008080",
      "#000000", "#000080", "#000000 bold", "#ffffff on #ff0000", "#ffff00 on #ff6600",
      "#ff6600", "auto", "auto", "auto", "#008000", "auto", "auto", "auto", "auto", "auto",
      "auto", "auto", "auto", "#ffffe7", "#000000", "#a0a0a0", "auto"}},
    {"Microsoft Visual C++",
     {"auto", "#ff0000", "#008000", "#0000ff", "#808080", "#800080", "#008080", "auto",
      "#000080", "auto bold", "#ffffff on #ff0000", "#ffff00 on #ff6600", "#ff6600", "auto",
      "auto", "auto", "auto", "auto", "auto", "auto", "auto", "auto", "auto", "auto", "auto",
      "#ffffe7", "#000000", "#a0a0a0", "#f0f0f0"}},
    {"Borland C++Builder",
     {"#000000", "auto", "#000080 italic", "#000000 bold", "#000000", "auto", "#008000", "auto",
      "auto", "#000000 bold", "#ffffff on #ff0000", "#ffff00 on #ff6600", "#ff6600", "auto",
      "auto", "auto", "auto", "auto", "auto", "auto", "auto", "auto", "auto", "auto", "auto",
      "#ffffe7", "#000000", "#a0a0a0", "#f0f0f0"}},
    {"Borland C++ 3.x",
     {"#ffff00", "#00ffff", "#c0c0c0", "#ffffff", "#808080", "#ffffff", "#00ff00", "#ffffff",
      "#ffffff", "#ffff00 bold", "#ffffff on #ff0000", "#ffff00 on #ff6600", "#ff6600",
      "#808080", "#000080", "#c0c0c0", "auto", "#000080", "#808080", "#cc99ff", "#008000",
      "auto", "auto", "auto", "auto", "#333399", "#ffff7f", "#ffff7f", "#000066"}},
    {"Project Builder",
     {"auto", "#891315", "#236e25", "#700f50", "#808080", "auto", "#683821", "auto", "#700f50",
      "#000000 bold", "#ffffff on #ff0000", "#ffff00 on #ff6600", "#ff6600", "auto", "auto",
      "auto", "auto", "auto", "#bfd8fa", "auto", "auto", "auto", "auto", "auto", "auto",
      "#ffffe7", "#000000", "#a0a0a0", "#f0f0f0"}},
    {"SlickEdit",
     {"auto", "#008080", "#008000 italic", "#800080 bold", "#808080", "auto", "#808000",
      "#000000", "#000080", "#000000 bold", "#ffffff on #ff0000", "#ffff00 on #ff6600",
      "#ff6600", "auto", "auto", "auto", "auto", "auto", "#d0d0d0", "auto", "auto", "auto",
      "auto", "auto", "auto", "#ffffe7", "#000000", "#a0a0a0", "#f0f0f0"}},
    {"Dark",
     {"auto", "#b5cea8", "#57a64a", "#569cd6", "#9b9b9b", "#569cd6", "#9b9b9b", "#b4b4b4",
      "auto", "#c8c8c8", "auto on #aa0000", "auto on #ff6600", "#ff6600", "#569cd6", "#9b9b9b",
      "auto", "#92caf4", "auto", "#264f78", "#773800", "#0f0f0f", "#0f0f0f", "#0e4583",
      "#569cd6", "#aa0000", "#0f0f0f", "#757575", "#757575", "#31363b"}},
    {"Green",
     {"#00f000", "#00ce00", "#00a600", "#009c00", "#009b00", "#009c00", "#009b00", "#00b400",
      "auto", "#00c800", "auto on #000000", "auto on #006600", "#006600", "#009c00", "#009b00",
      "auto", "#00ca00", "auto", "#004f00", "#003800", "#000f00", "#000f00", "#004500",
      "#009c00", "#000000", "#000f00", "#007500", "#007500", "#003300"}},
};
// clang-format on

QColor colourFromCell(const QString &text)
{
    // "auto" is the table's own word, not a colour name, and gives the invalid colour that stands
    // for automatic.
    return text == QLatin1String("auto") ? QColor() : QColor(text);
}

// Reads the cell word by word: the first word is the foreground, and the rest are variant names or
// "on" with the background after it. "#ffffff on #ff0000" gives a white foreground, a red
// background and flags 0; "#000080 bold" gives flags 1 and leaves the background invalid, so
// automatic. Words it does not know are passed over silently, so a misspelt variant in the table
// shows only as a missing style.
EditorColorRole roleFromCell(const char *cell)
{
    EditorColorRole role;
    const QStringList words = QString::fromLatin1(cell).split(QLatin1Char(' '));
    role.foreground = colourFromCell(words.value(0));
    for (int i = 1; i < words.size(); ++i) {
        const QString &word = words.at(i);
        // The index moves on inside the call, so the colour after "on" is consumed here and not
        // tested as a variant name in the next round. value() gives an empty string where that
        // word is absent, which becomes an invalid colour.
        if (word == QLatin1String("on"))
            role.background = colourFromCell(words.value(++i));
        else if (word == QLatin1String("bold"))
            role.flags |= EditorColorRole::Bold;
        else if (word == QLatin1String("italic"))
            role.flags |= EditorColorRole::Italic;
        else if (word == QLatin1String("underline"))
            role.flags |= EditorColorRole::Underline;
    }
    return role;
}

EditorColorScheme schemeFromTable(const BuiltInScheme &entry)
{
    EditorColorScheme scheme;
    scheme.name = QString::fromLatin1(entry.name);
    // RoleCount is 29, so this covers both the text styles (0 to 16) and the decorations (17 to
    // 28).
    for (int role = 0; role < EditorColorScheme::RoleCount; ++role)
        scheme.roles[size_t(role)] = roleFromCell(entry.roles[role]);
    return scheme;
}

// A colour field of the option: "Automatic" or any text QColor names; anything else is
// automatic too.
QColor colourFromSetting(const QString &text)
{
    // The match is exact, including the capital letter, and is the counterpart of what
    // colourToSetting writes.
    if (text == QLatin1String("Automatic"))
        return QColor();
    QColor colour;
    // Text that cannot be parsed leaves the colour invalid, which is how a damaged field ends up
    // automatic without a check here.
    colour.setNamedColor(text);
    return colour;
}

QString colourToSetting(const QColor &colour)
{
    // name() gives the "#rrggbb" form, so a colour the option spelled "red" is written back as
    // "#ff0000".
    return colour.isValid() ? colour.name() : QStringLiteral("Automatic");
}

} // namespace

// The list keeps the table's order. The row at index 0 has to stay the default, because
// colorSchemeFromSetting and current() both take that row by its index.
QList<EditorColorScheme> EditorColorScheme::builtInColorSchemes()
{
    QList<EditorColorScheme> schemes;
    for (const BuiltInScheme &entry : builtInTable)
        schemes.append(schemeFromTable(entry));
    return schemes;
}

EditorColorScheme EditorColorScheme::colorSchemeFromSetting(const QStringList &setting)
{
    const EditorColorScheme fallback = schemeFromTable(builtInTable[0]);
    if (setting.isEmpty())
        return fallback;
    EditorColorScheme scheme;
    scheme.name = setting.first();
    // Item 0 of the list is the name, so role r is read from item r + 1. value() returns an empty
    // string beyond the end, which lets a list with fewer roles than RoleCount load, its later
    // roles coming from the fallback.
    for (int role = 0; role < RoleCount; ++role) {
        const QStringList fields
                = setting.value(role + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Empty parts were dropped by the split, so an item made only of commas also counts as
        // empty. It also means fields are found by counting the non-empty ones: an automatic
        // colour has to be spelled "Automatic", since an empty field would move the next one into
        // its place.
        if (fields.isEmpty()) {
            scheme.roles[size_t(role)] = fallback.roles[size_t(role)];
            continue;
        }
        // A present item is taken as a whole and no longer mixed with the fallback.
        // "3,#ff0000,Automatic" gives bold and italic (1 + 2), a red foreground and an automatic
        // background.
        EditorColorRole &entry = scheme.roles[size_t(role)];
        bool number = false;
        entry.flags = fields.first().trimmed().toInt(&number);
        if (!number)
            entry.flags = 0;
        // A missing colour field is automatic.
        entry.foreground = fields.size() > 1 ? colourFromSetting(fields.at(1).trimmed()) : QColor();
        entry.background = fields.size() > 2 ? colourFromSetting(fields.at(2).trimmed()) : QColor();
    }
    return scheme;
}

// Produces RoleCount + 1 items, the name first and then the roles in numeric order, which is the
// layout colorSchemeFromSetting indexes into. Each item has three non-empty fields, so none is
// lost when the item is split again.
QStringList EditorColorScheme::colorSchemeToSetting(const EditorColorScheme &scheme)
{
    QStringList setting{scheme.name};
    for (const EditorColorRole &role : scheme.roles) {
        setting.append(QStringLiteral("%1,%2,%3")
                               .arg(QString::number(role.flags),
                                    colourToSetting(role.foreground),
                                    colourToSetting(role.background)));
    }
    return setting;
}

EditorColorScheme &EditorColorScheme::current()
{
    // Built on the first call from constant data, so it does not depend on the order in which
    // other static objects are set up. Callers get a reference to this one object: assigning
    // through it changes the scheme for everyone who calls current() afterwards.
    static EditorColorScheme scheme = schemeFromTable(builtInTable[0]);
    return scheme;
}

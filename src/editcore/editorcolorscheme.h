#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>

// The look of one kind of text element of the code editor: a font variant and two colours,
// either of which may be automatic (invalid: the palette's colour, or nothing drawn).
struct EditorColorRole
{
    // Bit 0 bold, bit 1 italic, bit 2 underline: the index of the editor's style font.
    enum Flag { Bold = 0x1, Italic = 0x2, Underline = 0x4 };

    int flags = 0;
    QColor foreground;
    QColor background;

    friend bool operator==(const EditorColorRole &a, const EditorColorRole &b)
    {
        return a.flags == b.flags && a.foreground == b.foreground && a.background == b.background;
    }
    friend bool operator!=(const EditorColorRole &a, const EditorColorRole &b) { return !(a == b); }
};

// A named colour scheme of the code editor: the looks of its 29 roles. Roles 0 to 16 are the
// text styles the syntax highlighters write (SyntaxHighlighter::Style); the others colour the
// editor's decorations. The program paints every editor from one current scheme, which the
// editors' settings pass reads from the colour-scheme option.
struct EditorColorScheme
{
    enum Role {
        TextStyleCount = 17,
        Background = 17,    // the text area; automatic: the palette's base colour
        Selection = 18,     // automatic: the palette's highlight colour
        FindMark = 19,      // the matches of the find marks; drawn only when set
        ExecutionLine = 20, // the debugger's execution line while the editor has focus
        ExecutionLineNoFocus = 21,
        DelimiterFill = 22,     // the boxes around matched delimiters; drawn only when set
        DelimiterMatch = 23,    // outline and connector of matched delimiters
        DelimiterMismatch = 24, // the same for misaligned lone delimiters
        CurrentLine = 25,       // the caret's line while nothing is selected
        Caret = 26,             // bar and underline carets; automatic: the palette's text
        BlockCaret = 27,        // the block caret; automatic: the palette's text colour
        ColumnGuide = 28,
        RoleCount = 29
    };

    QString name;
    std::array<EditorColorRole, RoleCount> roles;

    friend bool operator==(const EditorColorScheme &a, const EditorColorScheme &b)
    {
        return a.name == b.name && a.roles == b.roles;
    }
    friend bool operator!=(const EditorColorScheme &a, const EditorColorScheme &b)
    {
        return !(a == b);
    }

    // The ten built-in schemes, made anew on every call; the first is the default and fills
    // the roles a stored scheme lacks.
    static QList<EditorColorScheme> builtInColorSchemes();
    // The scheme an option holds: its name, then one "flags,foreground,background" item per
    // role, a colour written "Automatic" or as QColor names it. An empty list gives the first
    // built-in scheme; a missing or empty item takes that role from it; a flags field that is
    // no number gives 0 and a colour text that names no colour an automatic colour.
    static EditorColorScheme colorSchemeFromSetting(const QStringList &setting);
    // The option text of a scheme, the form colorSchemeFromSetting reads.
    static QStringList colorSchemeToSetting(const EditorColorScheme &scheme);

    // The scheme every editor paints with. It starts as the first built-in scheme and changes
    // only in the editors' settings pass (and when the environment stops).
    static EditorColorScheme &current();
};

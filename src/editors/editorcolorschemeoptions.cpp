/*
 * Keeps three forms of a colour scheme in step: the controls, the scheme in memory and the stored
 * option. Loading runs from option to memory to controls; an edit runs the other way, with the
 * controls read back and the whole scheme stored. Choosing a built-in scheme replaces the one in
 * memory, then refreshes the controls and stores it. A loading flag keeps the filling of the
 * controls from counting as an edit.
 */
#include "editors/editorcolorschemeoptions.h"

#include "properties/propertyvalue.h"
#include "widgets/colorgrid.h"
#include "widgets/colortoolbutton.h"
#include "widgets/staticcolortoolbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Indexed by role number, so the order must follow the roles of EditorColorScheme. A name too many
// fails to compile, but a missing one leaves a null pointer at the end and an empty label on the
// page.
const char *const schemeRoleNames[EditorColorScheme::RoleCount] = {
        "Text",
        "Strings",
        "Comments",
        "Keywords",
        "Operators",
        "Language Words",
        "Preprocessor",
        "Identifiers",
        "Numbers",
        "Functions",
        "Errors",
        "Comment Markers",
        "Escape Sequences",
        "Markup Delimiters",
        "Markup Names",
        "Other Text",
        "Documentation Comments",
        "Background",
        "Selection",
        "Find Marks",
        "Execution Line",
        "Execution Line Without Focus",
        "Matched Delimiter Fill",
        "Matched Delimiters",
        "Misaligned Delimiters",
        "Current Line",
        "Caret",
        "Block Caret",
        "Column Guides",
};

} // namespace

// The rows must be complete before showScheme() runs, because it uses the foreground button of
// each role.
EditorColorSchemeOptions::EditorColorSchemeOptions(PropertyValue *option, QWidget *parent)
    : QWidget(parent)
    , m_option(option)
{
    setObjectName(QStringLiteral("editor-color-scheme-options"));
    auto *layout = new QVBoxLayout(this);
    auto *chooserRow = new QHBoxLayout;
    auto *chooserLabel = new QLabel(QStringLiteral("&Scheme:"), this);
    m_chooser = new QComboBox(this);
    // An entry's position is the index that selectColorScheme() looks up, so the chooser must keep
    // the order of this list.
    for (const EditorColorScheme &builtIn : EditorColorScheme::builtInColorSchemes())
        m_chooser->addItem(builtIn.name);
    chooserLabel->setBuddy(m_chooser);
    chooserRow->addWidget(chooserLabel);
    chooserRow->addWidget(m_chooser, 1);
    layout->addLayout(chooserRow);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *sheet = new QWidget(scroll);
    auto *grid = new QGridLayout(sheet);
    grid->addWidget(new QLabel(QStringLiteral("Foreground"), sheet), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Background"), sheet), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Bold"), sheet), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Italic"), sheet), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Underline"), sheet), 0, 5);
    for (int role = 0; role < EditorColorScheme::RoleCount; ++role) {
        Row row;
        // Grid row 0 holds the headings, so role 0 stands in row 1.
        const int at = role + 1;
        grid->addWidget(new QLabel(roleName(role), sheet), at, 0);
        row.foregroundButton = new ColorToolButton(sheet);
        grid->addWidget(row.foregroundButton, at, 1);
        connect(row.foregroundButton,
                &ColorToolButton::colorChanged,
                this,
                &EditorColorSchemeOptions::updateScheme);
        // For the other roles these pointers stay null, which showScheme() and updateScheme() test
        // before they touch the boxes.
        if (role < EditorColorScheme::TextStyleCount) {
            row.backgroundButton = new ColorToolButton(sheet);
            row.boldBox = new QCheckBox(sheet);
            row.italicBox = new QCheckBox(sheet);
            row.underlineBox = new QCheckBox(sheet);
            grid->addWidget(row.backgroundButton, at, 2);
            grid->addWidget(row.boldBox, at, 3);
            grid->addWidget(row.italicBox, at, 4);
            grid->addWidget(row.underlineBox, at, 5);
            connect(row.backgroundButton,
                    &ColorToolButton::colorChanged,
                    this,
                    &EditorColorSchemeOptions::updateScheme);
            for (QCheckBox *box : {row.boldBox, row.italicBox, row.underlineBox})
                connect(box, &QCheckBox::toggled, this, &EditorColorSchemeOptions::updateScheme);
        }
        m_rows[size_t(role)] = row;
    }
    // The empty row below the last role takes the spare height, so the rows above stay close
    // together.
    grid->setRowStretch(EditorColorScheme::RoleCount + 1, 1);
    scroll->setWidget(sheet);
    layout->addWidget(scroll, 1);

    m_scheme = EditorColorScheme::colorSchemeFromSetting(
            m_option && !m_option->effectiveText().isEmpty() ? m_option->toStringList(true)
                                                             : QStringList());
    showScheme();
    // A scheme whose name is not among the built-in ones gives -1, which leaves the chooser
    // without a selection.
    const int builtIn = m_chooser->findText(m_scheme.name);
    {
        const QSignalBlocker blocker(m_chooser);
        m_chooser->setCurrentIndex(builtIn);
    }
    // Unlike currentIndexChanged, activated also comes when the user picks the current entry
    // again, so that choice brings the built-in colours back after edits.
    connect(m_chooser,
            QOverload<int>::of(&QComboBox::activated),
            this,
            &EditorColorSchemeOptions::selectColorScheme);
}

QString EditorColorSchemeOptions::roleName(int role)
{
    return role >= 0 && role < EditorColorScheme::RoleCount
                   ? QString::fromLatin1(schemeRoleNames[role])
                   : QString();
}

void EditorColorSchemeOptions::selectColorScheme(int index)
{
    const QList<EditorColorScheme> builtIn = EditorColorScheme::builtInColorSchemes();
    // QComboBox uses -1 for no entry; such an index leaves the scheme and the option alone.
    if (index < 0 || index >= builtIn.size())
        return;
    m_scheme = builtIn.at(index);
    showScheme();
    store();
}

void EditorColorSchemeOptions::showScheme()
{
    // The controls' own change signals must not read half a scheme back.
    m_loading = true;
    for (int role = 0; role < EditorColorScheme::RoleCount; ++role) {
        const Row &row = m_rows[size_t(role)];
        const EditorColorRole &entry = m_scheme.roles[size_t(role)];
        row.foregroundButton->setColor(entry.foreground);
        if (row.backgroundButton) {
            row.backgroundButton->setColor(entry.background);
            // A set bit gives a nonzero value, which converts to true.
            row.boldBox->setChecked(entry.flags & EditorColorRole::Bold);
            row.italicBox->setChecked(entry.flags & EditorColorRole::Italic);
            row.underlineBox->setChecked(entry.flags & EditorColorRole::Underline);
        }
    }
    m_loading = false;
}

void EditorColorSchemeOptions::updateScheme()
{
    if (m_loading)
        return;
    // Any change reads back all rows, so the slot needs no knowledge of which control sent the
    // signal. The scheme's name is not touched.
    for (int role = 0; role < EditorColorScheme::RoleCount; ++role) {
        const Row &row = m_rows[size_t(role)];
        EditorColorRole &entry = m_scheme.roles[size_t(role)];
        entry.foreground = row.foregroundButton->color();
        if (row.backgroundButton) {
            entry.background = row.backgroundButton->color();
            // The flags are built afresh from the three boxes: with bold and underline checked
            // they become Bold | Underline, and any other bit is dropped.
            entry.flags = (row.boldBox->isChecked() ? EditorColorRole::Bold : 0)
                          | (row.italicBox->isChecked() ? EditorColorRole::Italic : 0)
                          | (row.underlineBox->isChecked() ? EditorColorRole::Underline : 0);
        }
    }
    store();
}

void EditorColorSchemeOptions::store()
{
    // Without an option the edits live only in m_scheme.
    if (m_option)
        m_option->setStringList(EditorColorScheme::colorSchemeToSetting(m_scheme));
}

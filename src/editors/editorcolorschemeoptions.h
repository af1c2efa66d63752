#pragma once

#include "editcore/editorcolorscheme.h"

#include <QWidget>

#include <array>

class ColorToolButton;
class QCheckBox;
class QComboBox;
class PropertyValue;

// The options page that edits the editors' colour scheme: a chooser of the built-in schemes
// and one row of controls per role. The text styles (roles 0 to 16) have a foreground and a
// background button and the three font variant boxes; the other roles only a colour. Every
// change is read back into the scheme and stored in the colour-scheme option, which the open
// editors follow.
class EditorColorSchemeOptions : public QWidget
{
    Q_OBJECT

public:
    // The controls of one role; backgroundButton is null for a role with one colour, and
    // then the role's background and font variant are neither shown nor read back.
    struct Row
    {
        ColorToolButton *foregroundButton = nullptr;
        ColorToolButton *backgroundButton = nullptr;
        QCheckBox *boldBox = nullptr;
        QCheckBox *italicBox = nullptr;
        QCheckBox *underlineBox = nullptr;
    };

    // Shows the scheme the option holds; the option receives the edited scheme (none: the
    // page edits without storing).
    explicit EditorColorSchemeOptions(PropertyValue *option, QWidget *parent = nullptr);

    // The role names as the page shows them.
    static QString roleName(int role);

    const EditorColorScheme &scheme() const { return m_scheme; }
    const Row &row(int role) const { return m_rows[size_t(role)]; }
    QComboBox *schemeChooser() const { return m_chooser; }

public slots:
    // Copies built-in scheme number i into the page and stores it.
    void selectColorScheme(int index);
    // Reads the controls back into the scheme and stores it.
    void updateScheme();

private:
    void showScheme();
    void store();

    std::array<Row, EditorColorScheme::RoleCount> m_rows;
    EditorColorScheme m_scheme;
    bool m_loading = false;
    PropertyValue *m_option;
    QComboBox *m_chooser = nullptr;
};

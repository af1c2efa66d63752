#pragma once

#include <QBoxLayout>

// Box layouts with the older defaults: margin 0 and spacing 0 unless given. Three ways to
// make one: on a widget (it becomes the widget's layout), inside a parent layout (appended
// to it), or unplaced, for the owner to add where it wants.
class Q3BoxLayout : public QBoxLayout
{
    Q_OBJECT

public:
    Q3BoxLayout(Direction direction,
                QWidget *parent,
                int margin = 0,
                int spacing = 0,
                const char *name = nullptr);
    Q3BoxLayout(Direction direction,
                QLayout *parentLayout,
                int spacing = 0,
                const char *name = nullptr);
    explicit Q3BoxLayout(Direction direction, int spacing = 0, const char *name = nullptr);

    void setMargin(int margin) { setContentsMargins(margin, margin, margin, margin); }
    int margin() const;
};

class Q3HBoxLayout : public Q3BoxLayout
{
    Q_OBJECT

public:
    explicit Q3HBoxLayout(QWidget *parent,
                          int margin = 0,
                          int spacing = 0,
                          const char *name = nullptr)
        : Q3BoxLayout(LeftToRight, parent, margin, spacing, name)
    {}
    explicit Q3HBoxLayout(QLayout *parentLayout, int spacing = 0, const char *name = nullptr)
        : Q3BoxLayout(LeftToRight, parentLayout, spacing, name)
    {}
    explicit Q3HBoxLayout(int spacing = 0, const char *name = nullptr)
        : Q3BoxLayout(LeftToRight, spacing, name)
    {}
};

class Q3VBoxLayout : public Q3BoxLayout
{
    Q_OBJECT

public:
    explicit Q3VBoxLayout(QWidget *parent,
                          int margin = 0,
                          int spacing = 0,
                          const char *name = nullptr)
        : Q3BoxLayout(TopToBottom, parent, margin, spacing, name)
    {}
    explicit Q3VBoxLayout(QLayout *parentLayout, int spacing = 0, const char *name = nullptr)
        : Q3BoxLayout(TopToBottom, parentLayout, spacing, name)
    {}
    explicit Q3VBoxLayout(int spacing = 0, const char *name = nullptr)
        : Q3BoxLayout(TopToBottom, spacing, name)
    {}
};

#pragma once

#include "compat/q3listboxitem.h"

#include <QString>

class FontCombo;
class QFont;

// A font family in a font combo's list: its name followed by a sample in that family.
class FontListItem : public Q3ListBoxItem
{
public:
    FontListItem(const QString &family, FontCombo *combo, bool recent = false);
    ~FontListItem() override;

    FontListItem(const FontListItem &) = delete;
    FontListItem &operator=(const FontListItem &) = delete;

    // Makes the family's font once; also finds out whether it is a symbol font.
    void createFont();
    const QFont *font() const { return m_font; }
    QString family() const { return m_family; }

    int height(const Q3ListBox *lb) const override;
    int width(const Q3ListBox *lb) const override;

    bool created = true;
    bool symbol = false;
    bool recent = false;
    bool separator = false;

protected:
    void paint(QPainter *p) override;

private:
    QString m_family;
    QFont *m_font = nullptr;
    FontCombo *m_combo;
};

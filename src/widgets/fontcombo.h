/*
 * Holds the recent families and the current font apart from the rows of the list, so that the rows
 * can be rebuilt from them. A choice is announced first as a whole font, then as a family name.
 */
#pragma once

#include "compat/q3combobox.h"

#include <QFont>
#include <QStringList>

// A combo box of font families, each shown with a sample, with the families chosen most
// recently listed first.
class FontCombo : public Q3ComboBox
{
    Q_OBJECT

public:
    explicit FontCombo(QWidget *parent = nullptr, const char *name = nullptr);
    ~FontCombo() override;

    void addRecentFont(const QString &family);
    void updateRecentItems();

    QStringList recentFonts() const { return m_recent; }
    QFont currentFont() const { return m_font; }
    // Does not shorten the present list; the limit takes effect when the recent families next
    // change.
    void setMaximumRecent(int count) { m_maxRecent = count; }
    int maximumRecent() const { return m_maxRecent; }

signals:
    void familySelected(const QString &family);
    void fontSelected(const QFont &font);

public slots:
    void setFonts(const QStringList &families);
    void setRecentFonts(const QStringList &families);
    void setSymbolFonts(const QStringList &families);
    void setPreview(bool preview);
    void setSelectedFont(const QFont &font);
    void fontActivated(int index);
    void fontActivated(const QString &family);
    void fontHighlighted(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont m_font;
    // Newest first and without duplicates.
    QStringList m_recent;
    int m_maxRecent = 5;
    // Set by the Up and Down keys and cleared by the next highlight.
    bool m_copyHighlight = false;
    QStringList m_symbolFonts;
    bool m_preview = true;
};

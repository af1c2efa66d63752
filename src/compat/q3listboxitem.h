#pragma once

#include <QMetaType>
#include <QPixmap>
#include <QString>

class Q3ListBox;
class QPainter;

// One entry of a Q3ListBox. It paints itself (paint) in a painter whose origin is the
// entry's top-left corner, after the list box has filled the background (and the
// selection highlight, unless the entry does its own highlighting).
class Q3ListBoxItem
{
public:
    explicit Q3ListBoxItem(Q3ListBox *listbox = nullptr);
    Q3ListBoxItem(Q3ListBox *listbox, Q3ListBoxItem *after);
    virtual ~Q3ListBoxItem();

    Q3ListBoxItem(const Q3ListBoxItem &) = delete;
    Q3ListBoxItem &operator=(const Q3ListBoxItem &) = delete;

    virtual QString text() const;
    virtual const QPixmap *pixmap() const;
    virtual int height(const Q3ListBox *lb) const;
    virtual int width(const Q3ListBox *lb) const;

    bool isSelected() const { return m_selected; }
    bool isCurrent() const;
    Q3ListBox *listBox() const { return m_listBox; }
    void setSelectable(bool enable) { m_selectable = enable; }
    bool isSelectable() const { return m_selectable; }
    Q3ListBoxItem *next() const;
    Q3ListBoxItem *prev() const;
    virtual int rtti() const;

protected:
    friend class Q3ListBox;
    virtual void paint(QPainter *p) = 0;
    virtual void setText(const QString &text) { m_text = text; }
    void setCustomHighlighting(bool enable) { m_customHighlighting = enable; }

private:
    QString m_text;
    Q3ListBox *m_listBox = nullptr;
    int m_index = -1;
    bool m_selected = false;
    bool m_selectable = true;
    bool m_customHighlighting = false;
};

Q_DECLARE_METATYPE(Q3ListBoxItem *)

// A list box entry that shows one line of text.
class Q3ListBoxText : public Q3ListBoxItem
{
public:
    Q3ListBoxText(Q3ListBox *listbox, const QString &text = QString());
    explicit Q3ListBoxText(const QString &text = QString());
    Q3ListBoxText(Q3ListBox *listbox, const QString &text, Q3ListBoxItem *after);
    ~Q3ListBoxText() override;

    int height(const Q3ListBox *lb) const override;
    int width(const Q3ListBox *lb) const override;
    int rtti() const override;

protected:
    void paint(QPainter *p) override;
};

// A list box entry that shows a picture, optionally followed by a text.
class Q3ListBoxPixmap : public Q3ListBoxItem
{
public:
    Q3ListBoxPixmap(Q3ListBox *listbox, const QPixmap &pixmap);
    explicit Q3ListBoxPixmap(const QPixmap &pixmap);
    Q3ListBoxPixmap(Q3ListBox *listbox, const QPixmap &pixmap, Q3ListBoxItem *after);
    Q3ListBoxPixmap(Q3ListBox *listbox, const QPixmap &pixmap, const QString &text);
    Q3ListBoxPixmap(const QPixmap &pixmap, const QString &text);
    Q3ListBoxPixmap(Q3ListBox *listbox, const QPixmap &pixmap, const QString &text,
                    Q3ListBoxItem *after);
    ~Q3ListBoxPixmap() override;

    const QPixmap *pixmap() const override { return &m_pixmap; }
    int height(const Q3ListBox *lb) const override;
    int width(const Q3ListBox *lb) const override;
    int rtti() const override;

protected:
    void paint(QPainter *p) override;

private:
    QPixmap m_pixmap;
};

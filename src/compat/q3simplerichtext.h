#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <memory>

class QBrush;
class QColorGroup;
class QPainter;
class QPoint;
class QTextDocument;

// A block of rich text laid out to a width and drawn with a painter: used by rows and
// labels that paint formatted text themselves.
class Q3SimpleRichText
{
public:
    Q3SimpleRichText(const QString &text, const QFont &font,
                     const QString &context = QString());
    ~Q3SimpleRichText();

    Q3SimpleRichText(const Q3SimpleRichText &) = delete;
    Q3SimpleRichText &operator=(const Q3SimpleRichText &) = delete;

    void setWidth(int width);
    void setWidth(QPainter *p, int width);
    int width() const;
    int widthUsed() const;
    int height() const;
    // Narrows the block to the width that keeps its height.
    void adjustSize();
    void setDefaultFont(const QFont &font);

    // Draws the text with its top-left at (x, y), inside clipRect when that is valid, in
    // the colour group's text colour, over paper when given.
    void draw(QPainter *p, int x, int y, const QRect &clipRect, const QColorGroup &cg,
              const QBrush *paper = nullptr) const;

    QString context() const { return m_context; }
    bool inText(const QPoint &pos) const;
    QString anchorAt(const QPoint &pos) const;

private:
    std::unique_ptr<QTextDocument> m_doc;
    QString m_context;
};

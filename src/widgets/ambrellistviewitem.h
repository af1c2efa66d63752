#pragma once

#include "widgets/ambrellineargradient.h"
#include "widgets/qtxlistview.h"

#include <QColor>
#include <QFont>
#include <QMap>
#include <QString>

#include <memory>

class AmbrelListView;
class QPainter;
class QRect;

// The font of monospace rows and the binary editor, shared by the whole process.
QFont &sharedFont();

// The hover row's highlight over a cell (the painter's clipping is kept).
void paintHoverCell(QPainter *p, const QRect &cell);

// The painted row every list of the environment builds on. One painter serves all rows:
// group rows in several render styles, a check box, two pictures in column 0, badges after
// the text, per-column background looks, a coloured sub-range of the text, word-wrapped
// text, alternating row colours, grid lines and a hover highlight.
class AmbrelListViewItem : public QTx::ListViewItem
{
public:
    // renderStyle values. ByDepth is never stored: it picks Title, Group or Plain.
    enum RenderStyle {
        Plain = 0,
        Title = 1,
        Group = 2,
        LightGroup = 3,
        ByDepth = 4,
        ColumnZeroSelects = 5
    };

    AmbrelListViewItem(Q3ListView *parent, Q3ListViewItem *after);
    AmbrelListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after);
    AmbrelListViewItem(Q3ListView *parent,
                       Q3ListViewItem *after,
                       const QString &label1,
                       const QString &label2 = QString(),
                       const QString &label3 = QString(),
                       const QString &label4 = QString(),
                       const QString &label5 = QString(),
                       const QString &label6 = QString(),
                       const QString &label7 = QString(),
                       const QString &label8 = QString());
    AmbrelListViewItem(Q3ListViewItem *parent,
                       Q3ListViewItem *after,
                       const QString &label1,
                       const QString &label2 = QString(),
                       const QString &label3 = QString(),
                       const QString &label4 = QString(),
                       const QString &label5 = QString(),
                       const QString &label6 = QString(),
                       const QString &label7 = QString(),
                       const QString &label8 = QString());
    ~AmbrelListViewItem() override;

    virtual void setAuxiliaryPixmap(const QPixmap &pixmap);
    // The second picture of column 0, drawn left of its picture; null for none.
    virtual const QPixmap *auxiliaryPixmap() const;
    virtual QColor textColor(int column) const;
    // The look kind painted behind the cell, 0 for none.
    virtual int backgroundColor(int column) const;
    virtual void setBold(bool on);
    virtual void setUnderline(bool on);
    virtual void setMonospace(bool on);
    virtual void setRenderStyle(int style);
    virtual void setupHeight();
    // Up to three badge texts per column; the first non-empty one is shown.
    virtual QString badgeText(int column, int index) const;

    void invalidateHeight() override;
    int width(const QFontMetrics &fm, const Q3ListView *lv, int column) const override;
    int compare(Q3ListViewItem *other, int column, bool ascending) const override;
    void setup() override;
    void
    paintCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment) override;
    // Title and group rows draw their own open/closed arrow inside the row, so they get no
    // branch mark of the view's style beside it.
    void paintBranches(QPainter *p, const QColorGroup &cg, int w, int y, int h) override;
    void paintFocus(QPainter *p, const QColorGroup &cg, const QRect &r) override;

    // A negative column sets every column of the view.
    void setBackgroundColor(int column, int kind);
    // An invalid colour removes the column's own colour.
    void setTextColor(int column, const QColor &color);
    void setOrder(int order);
    void clearStyle();
    AmbrelListViewItem *lastItem() const;
    // The view this row was created in, when it is an AmbrelListView.
    AmbrelListView *ambrelListView() const { return m_listView; }

    static QFont
    itemFont(const Q3ListView *view, int column, bool bold, bool underline, bool monospace);
    static AmbrelLinearGradient badgeGradient(bool focus, bool selected, bool hover);

    int renderStyle = Plain;
    bool bold = false;
    bool underline = false;
    bool monospace = false;
    int order = 0;
    bool checked = false;
    bool checkable = false;
    bool heightDirty = false;
    int highlightStart = -1;
    int highlightLength = 0;
    QColor highlightColor;
    bool wordWrap = false;
    QMap<int, QColor> textColors;
    QColor rowColor;

private:
    void init();
    void changeTextStyle(bool &field, bool on, bool heightFollows);
    void paintTitleRow(QPainter *p, const QColorGroup &cg, int column, int width);
    void paintGroupRow(QPainter *p, int column, int width);
    void paintFullRowCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment);
    void paintPlainCell(QPainter *p, const QColorGroup &cg, int column, int width, int alignment);
    void paintCheckBox(QPainter *p, const QColorGroup &cg, int x, bool rounded);
    void paintBadgeAfter(QPainter *p, const QString &text, const QRect &rect);

    AmbrelListView *m_listView = nullptr;
    std::unique_ptr<QPixmap> m_auxiliaryPixmap;
    std::unique_ptr<QMap<int, int>> m_cellLooks;
};

#pragma once

#include <QIcon>
#include <QVector>
#include <QWidget>

// The column header of a list view: a painted row of labelled sections that the user can
// resize by dragging their right edges and click to sort. Sections keep their logical
// order; positions are measured from the start of the first section, and offset() is how
// far the header is scrolled along with its view.
class Q3Header : public QWidget
{
    Q_OBJECT

public:
    explicit Q3Header(QWidget *parent = nullptr, const char *name = nullptr);
    Q3Header(int n, QWidget *parent = nullptr, const char *name = nullptr);
    ~Q3Header() override;

    int addLabel(const QString &label, int size = -1);
    int addLabel(const QIcon &icon, const QString &label, int size = -1);
    void removeLabel(int section);
    void setLabel(int section, const QString &label, int size = -1);
    void setLabel(int section, const QIcon &icon, const QString &label, int size = -1);
    QString label(int section) const;
    QIcon iconSet(int section) const;
    int count() const { return m_sections.size(); }

    void resizeSection(int section, int size);
    int sectionSize(int section) const;
    int sectionPos(int section) const;
    int sectionAt(int pos) const;
    QRect sectionRect(int section) const;
    int headerWidth() const;
    int mapToLogical(int index) const;
    int mapToIndex(int section) const;
    int mapToSection(int index) const { return mapToLogical(index); }

    int offset() const { return m_offset; }
    void setOffset(int pos);

    void setResizeEnabled(bool enable, int section = -1);
    bool isResizeEnabled(int section = -1) const;
    void setClickEnabled(bool enable, int section = -1);
    bool isClickEnabled(int section = -1) const;
    void setMovingEnabled(bool enable) { m_moving = enable; }
    bool isMovingEnabled() const { return m_moving; }
    void setStretchEnabled(bool enable, int section);
    void setStretchEnabled(bool enable) { setStretchEnabled(enable, -1); }
    bool isStretchEnabled(int section) const;
    void setSortIndicator(int section, Qt::SortOrder order = Qt::AscendingOrder);
    int sortIndicatorSection() const { return m_sortSection; }
    Qt::SortOrder sortIndicatorOrder() const { return m_sortOrder; }

    // Grows or shrinks the stretchable sections so the sections fill the header's width.
    void adjustHeaderSize();

    QSize sizeHint() const override;

signals:
    void clicked(int section);
    void pressed(int section);
    void released(int section);
    void sectionClicked(int section);
    void sizeChange(int section, int oldSize, int newSize);
    void indexChange(int section, int fromIndex, int toIndex);
    void sectionHandleDoubleClicked(int section);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    struct Section
    {
        QString label;
        QIcon icon;
        int size = 0;
        bool resizable = true;
        bool clickable = true;
        bool stretch = false;
    };

    int handleAt(int x) const;
    int labelWidth(const Section &s) const;

    QVector<Section> m_sections;
    int m_offset = 0;
    bool m_moving = true;
    bool m_stretchAll = false;
    int m_sortSection = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_resizing = -1;
    int m_resizeStartX = 0;
    int m_resizeStartSize = 0;
    int m_pressed = -1;
};

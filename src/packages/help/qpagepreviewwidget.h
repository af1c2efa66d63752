#pragma once

#include <QPrinter>
#include <QWidget>

// The sketch of a page in the page set-up dialog: the sheet in its orientation with the
// margins (in millimetres) drawn as a dashed frame around lines of text.
class QPagePreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QPagePreviewWidget(QWidget *parent = nullptr);
    ~QPagePreviewWidget() override;

    int leftMargin() const { return m_leftMargin; }
    int rightMargin() const { return m_rightMargin; }
    int topMargin() const { return m_topMargin; }
    int bottomMargin() const { return m_bottomMargin; }
    QPrinter::Orientation orientation() const { return m_orientation; }
    QPrinter::PageSize pageSize() const { return m_pageSize; }

public slots:
    void setLeftMargin(int margin);
    void setRightMargin(int margin);
    void setTopMargin(int margin);
    void setBottomMargin(int margin);
    void setOrientation(QPrinter::Orientation orientation);
    void setPageSize(QPrinter::PageSize size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    int m_topMargin = 0;
    int m_bottomMargin = 0;
    QPrinter::Orientation m_orientation = QPrinter::Portrait;
    QPrinter::PageSize m_pageSize = QPrinter::A4;
};

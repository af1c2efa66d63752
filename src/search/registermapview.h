#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QList>
#include <QString>

#include <array>

class Q3ListViewItem;
class QFontMetrics;

// One register of a memory map laid out as a row of bit cells, highest bit first.
struct RegisterLayout
{
    QString name;
    QString access;
    int top = 0;
    int bits = 32;
    std::array<QString, 32> fieldNames;
    std::array<int, 32> spans{};
    std::array<int, 32> nameWidths{};
    int cellWidth = 30;
    int rowHeight = 30;
};

// Lays out the registers below the outline rows from first on (its siblings and, inside
// "Root", "RegisterGroup", "MemorySegment" and "Processor" rows, their children), stores each
// register's top in its row, and moves position past the last one.
QList<RegisterLayout> layoutRegisters(Q3ListViewItem *first,
                                      const QFontMetrics &body,
                                      int headingLineSpacing,
                                      int &position);

// The register-map preview of a memory map: each register as a heading with its name and
// access, above a row of bit cells with the fields' names, narrow cells naming their field
// vertically.
class RegisterMapView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit RegisterMapView(QWidget *parent = nullptr);

    QFont bodyFont() const;
    QFont headingFont() const;
    const QList<RegisterLayout> &registers() const { return m_registers; }
    void setRegisters(QList<RegisterLayout> registers);
    void clearRegisters();
    QSize contentsSize() const { return m_contentsSize; }
    void setContentsSize(int width, int height);
    // Scrolls so that the contents position y is at the top.
    void scrollToY(int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateScrollBars();

    QList<RegisterLayout> m_registers;
    QSize m_contentsSize{1000, 0};
};

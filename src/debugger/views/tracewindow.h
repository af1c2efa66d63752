#pragma once

#include "debugger/views/displaywindow.h"
#include "debugger/views/tlistviewitem.h"
#include "debugger/views/tracefilterbox.h"
#include "widgets/ambrellistviewitem.h"
#include "widgets/ambreltoolbutton.h"

#include <QPointer>
#include <QWidget>
#include <QtGlobal>

class AmbrelListView;
class AmbrelPopupMenu;
class QLineEdit;
class QSlider;
class QToolButton;

// The target's trace buffer as rows of records, filtered by kind and paged with a slider; the
// user steps through it by instruction or by source line while the editor follows.
class TraceWindow : public DisplayWindow
{
    Q_OBJECT

public:
    // The kind bits of the seven filters.
    enum : quint32 {
        ExecutionBits = 0x1,
        ErrorBits = 0x2,
        ExceptionBits = 0x118,
        CallBits = 0x60,
        SleepBits = 0x80,
        InstrumentationBits = 0x200,
        DataBits = 0x1800
    };

    explicit TraceWindow(QWidget *parent = nullptr);

    AmbrelListView *listView() const { return m_list; }
    quint32 traceKinds() const { return m_traceKinds; }
    quint32 recordCount() const { return m_recordCount; }
    bool traceOn() const { return m_traceOn; }
    QLineEdit *positionEdit() const { return m_position; }
    QLineEdit *countEdit() const { return m_count; }
    QSlider *slider() const { return m_slider; }
    AmbrelPopupMenu *menu() const { return m_menu; }
    int traceOnEntry() const { return m_traceOnId; }
    int clearEntry() const { return m_clearId; }
    TraceFilterBox *filterBox(int index) const { return m_filters[index]; }

public slots:
    void update() override;
    void gotoSource(Q3ListViewItem *i);
    void reset() override;
    void activated(int id);
    void traceSourceChanged(int index);
    void sliderValueChanged(int value);
    void prevPressed();
    void nextPressed();
    void prevIPressed();
    void nextIPressed();
    void executionTraceActivated();
    void errorsActivated();
    void exceptionActivated();
    void callsActivated();
    void sleepActivated();
    void instrumentationActivated();
    void dataTraceActivated();

private:
    void flip(int index, quint32 bits);
    TListViewItem *selectedRecord() const;
    void moveTo(TListViewItem *row);
    // The record after the row, or before it when not forward; null past either end.
    TListViewItem *neighbour(TListViewItem *row, bool forward) const;
    // Moves to the next instruction record in the direction.
    void stepInstruction(bool forward);
    // Moves to the first instruction record in the direction outside the selected record's
    // source line; to the neighbouring record when its line is unknown.
    void stepLine(bool forward);

    AmbrelListView *m_list;
    quint32 m_traceKinds;
    bool m_shown[7];
    TraceFilterBox *m_filters[7] = {};
    AmbrelPopupMenu *m_menu;
    int m_traceOnId = 0;
    int m_clearId = 0;
    bool m_traceOn = false;
    QLineEdit *m_position;
    QLineEdit *m_count;
    QSlider *m_slider;
    quint32 m_recordCount = 0;
};

#pragma once

#include <QDialog>
#include <QString>
#include <QVector>

class AmbrelListView;

// Shows the program through register values the user enters (a stack pointer and a program
// counter from a crash record, say): the list holds every register of the back end with its
// current value, editable; OK hands the values to the back end.
class DebugLocateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DebugLocateDialog(QWidget *parent = nullptr);

    AmbrelListView *listView() const { return m_list; }
    // A value text as the dialog reads it: "0x" hexadecimal, a leading 0 octal, else decimal;
    // no number gives 0.
    static quint32 valueOfText(const QString &text);

public slots:
    void accept() override;

private:
    AmbrelListView *m_list;
};

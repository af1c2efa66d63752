#pragma once

#include "widgets/ambreldialog.h"

class AmbrelListView;
class QPushButton;

// The read-only list of every command with its menu place, keys and description; "Report"
// puts an XML report of the commands on the clipboard.
class KeyboardMapDialog : public AmbrelDialog
{
    Q_OBJECT

public:
    explicit KeyboardMapDialog(QWidget *parent = nullptr);

    AmbrelListView *listView() const { return m_list; }
    // The report generateReport() puts on the clipboard.
    static QString report(QObject *anchor);

public slots:
    void generateReport();

private:
    void fill(QObject *anchor);

    AmbrelListView *m_list = nullptr;
};

#pragma once

#include "widgets/ambreldialog.h"

class AmbrelListView;
class QPushButton;
class QEvent;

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill(QObject *anchor);
    // Gives the command, menu and keys what they need, within limits, and the description
    // the rest, so that the descriptions show rather than the menus' long paths.
    void fitColumns();

    AmbrelListView *m_list = nullptr;
};

#pragma once

#include <QDialog>
#include <QPixmap>

// A plain question with a picture and a row of buttons chosen by bits from nine fixed choices
// ("&Yes", "Yes to &All", ... "&Cancel"). exec() returns the chosen button's bit, or 0 when
// the box was closed otherwise.
//
// The text is shown as a label guesses it (plain or rich); callers compose outside text such as
// file names into it with MessageText::compose.
class AmbrelCheckMessageBox : public QDialog
{
    Q_OBJECT

public:
    enum Choice {
        Yes = 0x1,
        YesAll = 0x2,
        Ok = 0x4,
        Retry = 0x8,
        No = 0x10,
        NoAll = 0x20,
        Ignore = 0x40,
        IgnoreAll = 0x80,
        Cancel = 0x100
    };

    AmbrelCheckMessageBox(QWidget *parent,
                          const QString &caption,
                          const QString &text,
                          const QPixmap &picture,
                          int choices,
                          int defaultChoice);

    // The text of one choice bit, empty for anything else.
    static QString choiceText(int bit);

public slots:
    void buttonClicked(int bit);
};

#pragma once

#include <QFrame>

class AmbrelLineEdit;
class AmbrelToolButton;

// A search field with buttons to step back and forward through the matches: the kit's line
// edit followed by a back and a forward button.
class ForwardBackBox : public QFrame
{
    Q_OBJECT

public:
    explicit ForwardBackBox(QWidget *parent = nullptr, const char *name = nullptr);

    AmbrelLineEdit *lineEdit = nullptr;
    AmbrelToolButton *backButton = nullptr;
    AmbrelToolButton *forwardButton = nullptr;

signals:
    void forwardClicked();
    void backClicked();
    void badgeClicked();

public slots:
    void clearAndFocus();
};

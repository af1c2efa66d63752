#pragma once

#include <QFrame>
#include <QPointer>

class AmbrelLineEdit;
class AmbrelToolButton;
class QHBoxLayout;
class QIcon;

// A flat framed search field: the kit's line edit with a small clear button at its right.
// The button's mode and what Escape does are chosen by the owner; navigation keys typed in the
// field can be forwarded to another widget, typically the list of results.
class SearchBox : public QFrame
{
    Q_OBJECT

public:
    // Clear button modes.
    enum { NoButton = 0, CloseButton = 1, ClearButton = 2, CancelButton = 3 };
    // Escape modes.
    enum { EscapeIgnored = 0, EscapeClears = 1, EscapeCloses = 2, EscapeClearsOrCloses = 3 };

    SearchBox(QWidget *parent, const char *name, int clearButtonMode);

    void setButtonMode(int mode);

    AmbrelLineEdit *lineEdit = nullptr;
    AmbrelToolButton *clearButton = nullptr;
    QHBoxLayout *layout = nullptr;
    int clearButtonMode = 0;
    // Owners set these three.
    int escapeMode = EscapeIgnored;
    // Not owned; guarded so that a target deleted before the box stops receiving keys
    // instead of being sent them after its death.
    QPointer<QObject> keyTarget;
    bool forwardReturn = false;

signals:
    void closeClicked();
    void cancelClicked();
    void badgeClicked();

public slots:
    void clearAndFocus();
    void textChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleEscape();
    void forwardKey(QKeyEvent *event);
};

// The look shared by the kit's search fields: a plain one-pixel box on the base colour, named
// when a name is given.
void setUpSearchFrame(QFrame *frame, const char *name);
// A 16 by 16 button without its own background, placed beside the field of a search frame.
AmbrelToolButton *makeSearchFieldButton(QWidget *parent, const char *name, const QIcon &icon);

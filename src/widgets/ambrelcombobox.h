#pragma once

#include "compat/q3combobox.h"
#include "widgets/ambrellineargradient.h"

class AmbrelLineEdit;

// The kit's combo box on the Qt 3 combo: takes its description from the message texts and,
// while it has no entries, shows a text or a badge in its place.
class AmbrelComboBox : public Q3ComboBox
{
    Q_OBJECT

public:
    explicit AmbrelComboBox(QWidget *parent = nullptr, const char *name = nullptr);

    // A fixed maximum width is also the width the combo asks for.
    QSize sizeHint() const override;

    bool hover = false;
    AmbrelLineEdit *lineEdit = nullptr; // not owned; set by an owner that installs one
    QString description;
    // Shown while the combo has no entries: as a badge in emptyLook when that has a colour
    // set, else as plain disabled text.
    QString emptyText;
    AmbrelLinearGradient emptyLook;

public slots:
    virtual void setShowDescriptionWhenFocused(bool show);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

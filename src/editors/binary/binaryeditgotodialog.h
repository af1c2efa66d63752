#pragma once

#include <QDialog>

class BinaryEdit;
class QKeyEvent;
class QRadioButton;
class SpinBox;

// Moves a binary editor's caret to an address, or its view to a row.
class BinaryEditGotoDialog : public QDialog
{
    Q_OBJECT

public:
    BinaryEditGotoDialog(BinaryEdit *editor, const char *name, int maxOffset, int rowCount);

    SpinBox *spinBox() const { return m_spinBox; }
    QRadioButton *addressRadio() const { return m_addressRadio; }
    QRadioButton *lineRadio() const { return m_lineRadio; }

public slots:
    void gotoValue();
    void upDateSearchType();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    BinaryEdit *m_editor;
    SpinBox *m_spinBox;
    QRadioButton *m_addressRadio;
    QRadioButton *m_lineRadio;
    int m_maxOffset;
    int m_rowCount;
};

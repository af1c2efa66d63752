#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class BinaryEdit;
class AmbrelComboBoxQt4;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class SpinBox;

// Finds a text or a sequence of hex bytes in a binary editor, from the caret on; stays open
// after each search.
class BinaryEditFindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BinaryEditFindDialog(BinaryEdit *editor);

    QLineEdit *valueEdit() const { return m_valueEdit; }
    QLabel *valueLabel() const { return m_valueLabel; }
    QRadioButton *textRadio() const { return m_textRadio; }
    QRadioButton *hexRadio() const { return m_hexRadio; }

    // Shows a warning about the input; a test can answer it instead of a person.
    static void (*warn)(QWidget *parent, const QString &text);

public slots:
    void findNext();
    void upDateSearchType();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    BinaryEdit *m_editor;
    QLineEdit *m_valueEdit;
    QLabel *m_valueLabel;
    QRadioButton *m_textRadio;
    QRadioButton *m_hexRadio;
    bool m_keepOpen = false;
};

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

// Lets the user pick which of the clipboard's formats to paste.
class BinaryEditPasteDialog : public QDialog
{
    Q_OBJECT

public:
    BinaryEditPasteDialog(QWidget *parent,
                          const char *name,
                          const QStringList &formats,
                          QString *result);

    AmbrelComboBoxQt4 *formatCombo() const { return m_formatCombo; }

public slots:
    void selectedType();

private:
    QString *m_result;
    AmbrelComboBoxQt4 *m_formatCombo;
};

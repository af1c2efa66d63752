#pragma once

#include <QDialog>
#include <QString>

class BinaryEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;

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

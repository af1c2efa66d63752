#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class AmbrelComboBoxQt4;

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

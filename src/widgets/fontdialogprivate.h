/*
 * Holds the state behind a font dialog: its child widgets, the font database and the family,
 * script, style and size now chosen. The widget pointers start null, and with no destructor here
 * the class deletes none of those widgets itself.
 */
#pragma once

#include "widgets/ambrelcomboboxqt4.h"
#include "widgets/ambrellineedit.h"

#include <QFontDatabase>
#include <QList>
#include <QString>
#include <QStringList>

// Pointers to these types need only a declaration; code that calls into the widgets must include
// their headers.
class Q3HGroupBox;
class Q3ListBox;
class Q3VGroupBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The widgets and current choices of a font dialog.
class FontDialogPrivate
{
public:
    QLabel *familyLabel = nullptr;
    AmbrelLineEdit *familyEdit = nullptr;
    Q3ListBox *familyList = nullptr;
    QLabel *styleLabel = nullptr;
    AmbrelLineEdit *styleEdit = nullptr;
    Q3ListBox *styleList = nullptr;
    QLabel *sizeLabel = nullptr;
    AmbrelLineEdit *sizeEdit = nullptr;
    Q3ListBox *sizeList = nullptr;
    Q3VGroupBox *effects = nullptr;
    QCheckBox *strikeout = nullptr;
    QCheckBox *underline = nullptr;
    Q3HGroupBox *sample = nullptr;
    QLineEdit *sampleEdit = nullptr;
    QLabel *scriptLabel = nullptr;
    AmbrelComboBoxQt4 *scriptCombo = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QFontDatabase fontDatabase;
    QString family;
    QString script;
    QString style;
    QString size;
    QStringList families;
    QStringList scripts;
    QList<int> scriptIds;
    bool fixedPitchOnly = false;
};

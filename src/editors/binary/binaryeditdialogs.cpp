#include "editors/binary/binaryedit.h"
#include "editors/binary/binaryeditfinddialog.h"
#include "editors/binary/binaryeditgotodialog.h"
#include "editors/binary/binaryeditpastedialog.h"
#include "widgets/ambrelcomboboxqt4.h"
#include "widgets/basevalidator.h"
#include "widgets/spinbox.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

void showInputWarning(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("Input Warning"));
    box.exec();
}

// Two exclusive radio buttons in a titled box, one above the other.
QGroupBox *radioBox(QWidget *parent,
                    const QString &title,
                    const char *name,
                    QRadioButton *first,
                    QRadioButton *second)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(first);
    layout->addWidget(second);
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    group->addButton(first);
    group->addButton(second);
    return box;
}

bool isAltKey(const QKeyEvent *event, int key)
{
    return event->key() == key && (event->modifiers() & Qt::AltModifier);
}

} // namespace

void (*BinaryEditFindDialog::warn)(QWidget *, const QString &) = showInputWarning;

// BinaryEditFindDialog ------------------------------------------------------------------------

BinaryEditFindDialog::BinaryEditFindDialog(BinaryEdit *editor)
    : QDialog(editor, Qt::WindowFlags(0x3100))
    , m_editor(editor)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Find"));
    m_textRadio = new QRadioButton(QStringLiteral("&Text String"));
    m_textRadio->setObjectName(QStringLiteral("radioTextSearch"));
    m_hexRadio = new QRadioButton(QStringLiteral("&Hex Value"));
    m_hexRadio->setObjectName(QStringLiteral("radioHexSearch"));
    m_hexRadio->setChecked(true);
    QGroupBox *kinds
            = radioBox(this, QStringLiteral("Search for"), "SearchInWhat", m_textRadio, m_hexRadio);
    m_valueEdit = new QLineEdit(this);
    m_valueEdit->setObjectName(QStringLiteral("text1"));
    m_valueLabel = new QLabel(QStringLiteral("&Value : 0x"), this);
    m_valueLabel->setObjectName(QStringLiteral("m_lable1"));
    m_valueLabel->setBuddy(m_valueEdit);
    auto *findButton = new QPushButton(QStringLiteral("Find next"), this);
    findButton->setObjectName(QStringLiteral("findNext"));
    findButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    cancelButton->setShortcut(QKeySequence(Qt::Key_Escape));

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    layout->addWidget(kinds);
    layout->addWidget(m_valueLabel);
    layout->addWidget(m_valueEdit);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(findButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    auto *validator = new BaseValidator(m_valueEdit);
    validator->base = 16;
    m_valueEdit->setValidator(validator);

    connect(m_textRadio, &QRadioButton::clicked, this, &BinaryEditFindDialog::upDateSearchType);
    connect(m_hexRadio, &QRadioButton::clicked, this, &BinaryEditFindDialog::upDateSearchType);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(findButton, &QPushButton::clicked, this, &BinaryEditFindDialog::findNext);

    // Never smaller than its contents need with the fonts at hand.
    const QSize hint = sizeHint();
    setFixedSize(qMax(300, hint.width()), qMax(75, hint.height()));
    activateWindow();
    m_valueEdit->setFocus();
}

void BinaryEditFindDialog::upDateSearchType()
{
    m_valueEdit->clear();
    if (m_hexRadio->isChecked()) {
        m_valueLabel->setText(QStringLiteral("&Value : 0x"));
        auto *validator = new BaseValidator(m_valueEdit);
        validator->base = 16;
        m_valueEdit->setValidator(validator);
    } else {
        m_valueLabel->setText(QStringLiteral("&Value :   "));
        m_valueEdit->setValidator(nullptr);
    }
}

void BinaryEditFindDialog::findNext()
{
    m_keepOpen = true;
    const QString text = m_valueEdit->text();
    if (m_textRadio->isChecked()) {
        if (text.isEmpty())
            return;
        if (text.size() == 1)
            m_editor->findNextValue(uint(text.at(0).toLatin1()) & 0xff);
        else
            m_editor->findNextValue(text);
        return;
    }
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("\\s")));
    if (digits.isEmpty())
        return;
    if (digits.size() <= 2) {
        bool ok = false;
        const uint value = digits.toUInt(&ok, 16);
        if (!ok) {
            m_valueEdit->clear();
            warn(this, QStringLiteral("Invalid argument."));
            return;
        }
        m_editor->findNextValue(value);
        return;
    }
    if (digits.size() % 2 != 0) {
        warn(this, QStringLiteral("Please enter an even length argument."));
        return;
    }
    QString bytes;
    for (int i = 0; i < digits.size(); i += 2) {
        bool ok = false;
        const uint value = digits.mid(i, 2).toUInt(&ok, 16);
        if (!ok) {
            m_valueEdit->clear();
            warn(this, QStringLiteral("Invalid argument."));
            return;
        }
        bytes += QChar(ushort(value));
    }
    m_editor->findNextValue(bytes);
}

void BinaryEditFindDialog::keyPressEvent(QKeyEvent *event)
{
    if (isAltKey(event, Qt::Key_T))
        m_textRadio->setDown(true);
    else if (isAltKey(event, Qt::Key_H))
        m_hexRadio->setDown(true);
    // Every other key, Return among them, is taken without effect: the dialog searches only
    // through its button.
    event->accept();
}

// BinaryEditGotoDialog ------------------------------------------------------------------------

BinaryEditGotoDialog::BinaryEditGotoDialog(BinaryEdit *editor,
                                           const char *name,
                                           int maxOffset,
                                           int rowCount)
    : QDialog(editor, Qt::WindowFlags(0x801103))
    , m_editor(editor)
    , m_maxOffset(maxOffset)
    , m_rowCount(rowCount)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(QStringLiteral("Go To"));
    m_spinBox = new SpinBox(this);
    m_spinBox->setObjectName(QStringLiteral("spin"));
    m_spinBox->setRange(0, maxOffset);
    m_spinBox->setSingleStep(1);
    m_spinBox->base = 16;
    m_spinBox->setDisplayIntegerBase(16);
    m_spinBox->setPrefix(QStringLiteral("0x"));
    m_spinBox->setWrapping(true);
    m_spinBox->setMinimumWidth(40);

    m_addressRadio = new QRadioButton(QStringLiteral("&Address"));
    m_addressRadio->setObjectName(QStringLiteral("radioAddresses"));
    m_addressRadio->setChecked(true);
    m_lineRadio = new QRadioButton(QStringLiteral("&Line"));
    m_lineRadio->setObjectName(QStringLiteral("radioLines"));
    QGroupBox *kinds = radioBox(this, QStringLiteral("Go to"), "Goto", m_addressRadio, m_lineRadio);
    auto *label = new QLabel(QStringLiteral("&Go to:"), this);
    label->setObjectName(QStringLiteral("m_lable1"));
    label->setBuddy(m_spinBox);
    auto *goButton = new QPushButton(QStringLiteral("Go"), this);
    goButton->setObjectName(QStringLiteral("Go"));
    goButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    cancelButton->setShortcut(QKeySequence(Qt::Key_Escape));

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("flowLayout1"));
    layout->setSpacing(5);
    layout->addWidget(kinds);
    layout->addWidget(label);
    layout->addWidget(m_spinBox);
    auto *buttons = new QVBoxLayout;
    buttons->setObjectName(QStringLiteral("fallLayout1"));
    buttons->setSpacing(1);
    buttons->addWidget(goButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    connect(m_addressRadio, &QRadioButton::clicked, this, &BinaryEditGotoDialog::upDateSearchType);
    connect(m_lineRadio, &QRadioButton::clicked, this, &BinaryEditGotoDialog::upDateSearchType);
    connect(goButton, &QPushButton::clicked, this, &BinaryEditGotoDialog::gotoValue);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    setMaximumSize(qMax(300, sizeHint().width()), qMax(100, sizeHint().height()));
    setMinimumSize(300, 20);
    activateWindow();
    m_spinBox->setFocus();
}

void BinaryEditGotoDialog::upDateSearchType()
{
    if (m_addressRadio->isChecked()) {
        m_spinBox->setRange(0, m_maxOffset);
        m_spinBox->base = 16;
        m_spinBox->setDisplayIntegerBase(16);
        m_spinBox->setPrefix(QStringLiteral("0x"));
        m_spinBox->setValue(0);
    } else {
        m_spinBox->setRange(1, m_rowCount);
        m_spinBox->base = 10;
        m_spinBox->setDisplayIntegerBase(10);
        m_spinBox->setPrefix(QString());
        m_spinBox->setValue(1);
    }
}

void BinaryEditGotoDialog::gotoValue()
{
    const int value = m_spinBox->value();
    if (m_addressRadio->isChecked()) {
        m_editor->findAddress(uint(value));
        return;
    }
    // The view moves; the caret stays.
    m_editor->setTopLine(value - 1);
}

void BinaryEditGotoDialog::keyPressEvent(QKeyEvent *event)
{
    if (isAltKey(event, Qt::Key_A))
        m_addressRadio->setDown(true);
    else if (isAltKey(event, Qt::Key_L))
        m_addressRadio->setDown(false);
    // Every other key, Return among them, is taken without effect.
    event->accept();
}

// BinaryEditPasteDialog -----------------------------------------------------------------------

BinaryEditPasteDialog::BinaryEditPasteDialog(QWidget *parent,
                                             const char *name,
                                             const QStringList &formats,
                                             QString *result)
    : QDialog(parent, Qt::WindowFlags(11))
    , m_result(result)
{
    setObjectName(QLatin1String(name));
    m_formatCombo = new AmbrelComboBoxQt4(false, this, "combo1");
    m_formatCombo->addItems(formats);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &BinaryEditPasteDialog::selectedType);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("flowLayout1"));
    layout->addWidget(m_formatCombo);
    layout->addWidget(ok);
}

void BinaryEditPasteDialog::selectedType()
{
    if (m_result)
        *m_result = m_formatCombo->currentText();
    accept();
}

/*
 * Turns typing, clicks and keys into find(), findNext() and findPrevious(), and does no searching
 * itself. The signals carry no arguments, so the receiver reads text() and caseSensitive() when
 * one arrives. Each change of the text emits find(), while Enter in the field acts like the Next
 * button.
 */
#include "webviews/helpfindwidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

HelpFindWidget::HelpFindWidget(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLineEdit(this))
    , m_caseSensitive(new QCheckBox(tr("Match &case"), this))
{
    setObjectName(QStringLiteral("helpFindWidget"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("\u2715"));
    close->setAutoRaise(true);
    close->setToolTip(tr("Close"));
    auto *label = new QLabel(tr("Find:"), this);
    auto *previous = new QToolButton(this);
    previous->setText(tr("&Previous"));
    previous->setAutoRaise(true);
    auto *next = new QToolButton(this);
    next->setText(tr("&Next"));
    next->setAutoRaise(true);
    m_text->setObjectName(QStringLiteral("findText"));
    layout->addWidget(close);
    layout->addWidget(label);
    layout->addWidget(m_text, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(m_caseSensitive);
    connect(close, &QToolButton::clicked, this, &HelpFindWidget::cancelFind);
    connect(previous, &QToolButton::clicked, this, &HelpFindWidget::findPrevious);
    connect(next, &QToolButton::clicked, this, &HelpFindWidget::findNext);
    connect(m_text, &QLineEdit::textChanged, this, &HelpFindWidget::find);
    connect(m_text, &QLineEdit::returnPressed, this, &HelpFindWidget::findNext);
    connect(m_caseSensitive, &QCheckBox::toggled, this, &HelpFindWidget::settingChanged);
}

HelpFindWidget::~HelpFindWidget() = default;

QString HelpFindWidget::text() const
{
    return m_text->text();
}

bool HelpFindWidget::caseSensitive() const
{
    return m_caseSensitive->isChecked();
}

void HelpFindWidget::cancelFind()
{
    // The bar must be hidden before find() goes out: HelpView::searchedText() gives an empty text
    // for a hidden bar, so this search only clears the marks. The field keeps its text for the
    // next time the bar opens.
    hide();
    if (QWidget *owner = parentWidget())
        owner->setFocus();
    emit find();
}

void HelpFindWidget::settingChanged()
{
    // The text is unchanged but its matches may differ, so the search starts afresh.
    emit find();
}

void HelpFindWidget::keyPressEvent(QKeyEvent *event)
{
    // The line edit leaves Escape unhandled, so it arrives here from the field too.
    if (event->key() == Qt::Key_Escape) {
        cancelFind();
        return;
    }
    QWidget::keyPressEvent(event);
}

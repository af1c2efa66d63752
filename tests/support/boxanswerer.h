/*
 * Every 5 ms a timer looks for the active modal message box, records its caption, heading and
 * message, then answers it with a button click, a Return key press or a reject. The three lists
 * grow together, so one index describes one box in each. The timer fires only while an event loop
 * runs, such as that of an open box.
 */
#pragma once

#include "widgets/ambrellabel.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/messageboxtitlelabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <utility>

// Answers each message box that appears with the next button text, keeping what it showed.
class BoxAnswerer
{
public:
    // In place of a button's text: the user presses Return in the box as it opened.
    static QString returnKey() { return QStringLiteral("<Return>"); }

    explicit BoxAnswerer(QStringList buttons = QStringList(), bool clearShowAgain = false)
        : m_buttons(std::move(buttons))
        , m_clearShowAgain(clearShowAgain)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    QStringList headings;
    QStringList messages;
    QStringList captions;

private:
    void poll()
    {
        auto *box = qobject_cast<AmbrelMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_last)
            return;
        // The QPointer turns null when its box is deleted, so a later box at the same address
        // still counts as new.
        m_last = box;
        captions << box->windowTitle();
        headings << box->headerLabel()->text();
        messages << box->message();
        if (m_clearShowAgain && box->checkBox())
            box->checkBox()->setChecked(false);
        // The newest heading's index picks the answer: the second box takes entry 1. Past the end,
        // value() gives an empty text and the box is rejected.
        const QString wanted = m_buttons.value(headings.size() - 1);
        if (wanted == returnKey()) {
            QWidget *focus = box->focusWidget();
            QTest::keyClick(focus ? focus : box, Qt::Key_Return);
            return;
        }
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            if (!wanted.isEmpty() && button->text() == wanted) {
                button->click();
                return;
            }
        }
        box->reject();
    }

    QStringList m_buttons;
    bool m_clearShowAgain;
    QTimer m_timer;
    QPointer<AmbrelMessageBox> m_last;
};

#pragma once

#include "widgets/ambreldialog.h"

class AmbrelLabel;
class QBoxLayout;
class QCheckBox;
class QLabel;
class RememberedValue;

// The framework's question and report box: a heading coloured by the message level with a
// shield picture, a rich-text message whose links open in the browser, up to three coded
// buttons and, given a remembered flag, "&Show this dialog next time". A box the user told
// not to show again answers at once without appearing.
//
// The message is rich text: callers compose outside text into it with MessageText::compose
// (or escape it with MessageText::escaped) so that it cannot add markup or links.
class AmbrelMessageBox : public AmbrelDialog
{
    Q_OBJECT

public:
    enum Level { Information = 1, Warning, Critical, Question, Success };

    static int popup(int level,
                     QWidget *parent,
                     const QString &caption,
                     const QString &heading,
                     const QString &message,
                     int button0,
                     int button1 = 0,
                     int button2 = 0,
                     RememberedValue *remembered = nullptr);

    void
    init(int button0, int button1, int button2, RememberedValue *remembered, int showFlagAnswer);
    void setLevel(int level);

    AmbrelLabel *messageLabel() const { return m_messageLabel; }
    // The message as the caller gave it, before its line breaks became markup.
    const QString &message() const { return m_message; }
    // The width a wrapping message label takes for its text: the text's own width, kept
    // between a narrow and a readable limit.
    static int wrapWidth(const QLabel *label);
    QCheckBox *checkBox() const { return m_checkBox; }

public slots:
    void accept() override;
    void buttonClicked();
    void linkActivated(const QString &url);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    AmbrelMessageBox(QWidget *parent);

    AmbrelLabel *m_messageLabel = nullptr;
    QString m_message;
    QBoxLayout *m_messageLayout = nullptr;
    QCheckBox *m_checkBox = nullptr;
    RememberedValue *m_remembered = nullptr;
    int m_showFlagAnswer = 0;
};

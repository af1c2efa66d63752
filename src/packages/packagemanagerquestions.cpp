#include "packages/packagemanagerquestions.h"

#include "widgets/ambrelmessagebox.h"
#include "widgets/messagetext.h"

PackageManagerQuestions::~PackageManagerQuestions() = default;

int PackageManagerQuestions::ask(int level,
                                 QWidget *parent,
                                 const QString &caption,
                                 const QString &heading,
                                 const QString &text,
                                 int button0,
                                 int button1,
                                 RememberedValue *remembered)
{
    // Package titles come from the downloaded list: the message is escaped as a whole and
    // its line breaks become rich-text breaks.
    QString message = MessageText::escaped(text);
    message.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return AmbrelMessageBox::popup(
            level, parent, caption, heading, message, button0, button1, 0, remembered);
}

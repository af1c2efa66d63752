/*
 * Asks a question or reports a message in a modal box and returns the code of the answer. popup()
 * first tries to answer from the remembered flag; otherwise it builds a box, runs exec() and
 * deletes it. Within popup(), init() has to come first because it creates the labels that the
 * later steps fill. A click on a coded button reaches buttonClicked(), which stores the flag
 * before the base class handles the click. Escape and the mnemonic keys animate a click on the
 * button, so they share that path.
 */
#include "widgets/ambrelmessagebox.h"

#include "foundation/service.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellabel.h"
#include "widgets/embeddedimages.h"
#include "widgets/kitservices.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messageboxtitlelabel.h"
#include "widgets/rememberedvalue.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// A message without markup of its own is plain text (escaped where it holds outside text):
// its line breaks and the blanks that indent its lines show as written, where rich text would
// run them together.
QString messageMarkup(const QString &message)
{
    // One '<' anywhere counts as the caller's own markup and leaves the whole message unchanged.
    // Escaped text carries &lt; instead, so it still gets its line breaks converted.
    if (message.contains(QLatin1Char('<')) || !message.contains(QLatin1Char('\n')))
        return message;
    QString markup;
    markup.reserve(message.size() + message.size() / 4);
    for (int i = 0; i < message.size(); ++i) {
        const QChar c = message.at(i);
        const bool lineStart = i == 0 || message.at(i - 1) == QLatin1Char('\n');
        // Within a run of blanks the last one stays an ordinary space, so the line can still wrap
        // there; a single blank at a line start is kept too. A line break followed by two blanks
        // and "b" becomes "<br>&nbsp; b".
        if (c == QLatin1Char('\n'))
            markup += QLatin1String("<br>");
        else if (c == QLatin1Char(' ')
                 && (lineStart
                     || (i + 1 < message.size() && message.at(i + 1) == QLatin1Char(' '))))
            markup += QLatin1String("&nbsp;");
        else
            markup += c;
    }
    return markup;
}

constexpr Qt::WindowFlags messageBoxFlags
        = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint;

// Button order decides: the first request with the flag wins, and its low byte is the button's
// code. 0 means that no button carries the flag, so callers must treat 0 as "none".
int firstCodeWith(int flag, const int (&requests)[3])
{
    for (int request : requests) {
        if (request & flag)
            return request & 0xFF;
    }
    return 0;
}

} // namespace

AmbrelMessageBox::AmbrelMessageBox(QWidget *parent)
    : AmbrelDialog(parent, nullptr, true, nullptr, QSize(-1, -1), messageBoxFlags)
{}

int AmbrelMessageBox::popup(int level,
                            QWidget *parent,
                            const QString &caption,
                            const QString &heading,
                            const QString &message,
                            int button0,
                            int button1,
                            int button2,
                            RememberedValue *remembered)
{
    const int requests[3] = {button0, button1, button2};
    const int hideIfTrue = firstCodeWith(SkipAnswerIfTrue, requests);
    const int hideIfFalse = firstCodeWith(SkipAnswerIfFalse, requests);
    // A skipped box returns before any widget exists. With SkipAnswerIfFalse on the second button
    // and a stored false, the second button's code comes back at once. Without a remembered flag
    // the skip bits have no effect here.
    if (remembered) {
        if (hideIfTrue != 0 && remembered->toBool())
            return hideIfTrue;
        if (hideIfFalse != 0 && !remembered->toBool())
            return hideIfFalse;
    }

    // A main window frozen for a long operation would leave the box unpainted behind it.
    QWidget *mainWindow = nullptr;
    if (MainWindowInterface *service = Service<MainWindowInterface>::registered())
        mainWindow = service->window();
    // True only when updates were off on entry, so the end of the function turns them off again
    // just where this call turned them on.
    const bool enabledUpdates = mainWindow && !mainWindow->updatesEnabled();
    if (enabledUpdates)
        mainWindow->setUpdatesEnabled(true);

    auto *box = new AmbrelMessageBox(parent);
    box->init(button0, button1, button2, remembered, hideIfFalse);
    box->setCaption(caption);
    box->m_message = message;
    // The text has to be in the label before its width is computed, because wrapWidth() measures
    // what the label holds.
    box->m_messageLabel->setText(messageMarkup(message));
    // A long paragraph wraps at a readable width instead of stretching the box off screen;
    // a short one keeps the box narrow.
    box->m_messageLabel->setMinimumWidth(wrapWidth(box->m_messageLabel));
    box->setLevel(level);
    box->headerLabel()->setText(heading);
    box->headerLabel()->setVisible(!heading.isEmpty());

    const int result = box->exec();
    delete box;
    if (enabledUpdates && mainWindow)
        mainWindow->setUpdatesEnabled(false);
    return result;
}

void AmbrelMessageBox::init(
        int button0, int button1, int button2, RememberedValue *remembered, int showFlagAnswer)
{
    // The pointer is kept, not owned: the flag has to outlive the box, since buttonClicked()
    // writes through it.
    m_remembered = remembered;
    createHeader(QString());
    headerLabel()->hide();

    m_messageLabel = new AmbrelLabel(QString(), mainFrame());
    m_messageLabel->setMinimumWidth(350);
    m_messageLabel->setWordWrap(true);
    // Callers escape outside text, so the message is always rich text; escaped entities
    // would show literally if the label guessed plain text.
    m_messageLabel->setTextFormat(Qt::RichText);
    m_messageLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse
                                            | Qt::LinksAccessibleByKeyboard);
    m_messageLayout = new QBoxLayout(QBoxLayout::TopToBottom, mainFrame());
    m_messageLayout->setContentsMargins(20, 20, 20, 20);
    m_messageLayout->addWidget(m_messageLabel, 100);

    m_checkBox = nullptr;
    m_showFlagAnswer = showFlagAnswer;

    buttonFrame(false);
    createButtons(button0, button1, button2, 0);
    // The remembered flag must be written before the box ends, so the result connection of
    // each coded button goes through this class; the accept/reject connections stay after it.
    for (int i = 0; i < buttonCount(); ++i) {
        QPushButton *b = button(i);
        // Buttons flagged NoResult keep the connections createButtons() gave them and never write
        // the flag.
        if (!b || (buttonFlags(i) & NoResult))
            continue;
        // Drops every connection from this button's clicked signal to the box. Qt calls slots in
        // the order they were connected, so buttonClicked() must be connected first and reject or
        // accept after it.
        disconnect(b, &QPushButton::clicked, this, nullptr);
        connect(b, &QPushButton::clicked, this, &AmbrelMessageBox::buttonClicked);
        if (buttonFlags(i) & Rejects)
            connect(b, &QPushButton::clicked, this, &AmbrelDialog::reject);
        if (buttonFlags(i) & Accepts)
            connect(b, &QPushButton::clicked, this, &AmbrelMessageBox::accept);
    }

    // The check box exists only with a remembered flag. It starts ticked, so a user who leaves it
    // alone keeps seeing the dialog.
    if (remembered) {
        AmbrelFrame *options = optionsButtonFrame(false);
        m_checkBox = new QCheckBox(tr("&Show this dialog next time"), options);
        m_checkBox->setChecked(true);
        auto *row = new QBoxLayout(QBoxLayout::LeftToRight, options);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(8);
        row->addSpacing(8);
        row->addWidget(m_checkBox, 0);
        row->addStretch(100);
    }

    connect(m_messageLabel, &QLabel::linkActivated, this, &AmbrelMessageBox::linkActivated);
}

int AmbrelMessageBox::wrapWidth(const QLabel *label)
{
    constexpr int narrowest = 350;
    constexpr int widest = 520;
    // A scratch document lays the text out with the label's font to find its unwrapped width; its
    // margin is removed so that only the text counts. A natural width of 200 gives 350, 400 gives
    // 402 and 900 gives 520.
    QTextDocument document;
    document.setDefaultFont(label->font());
    if (label->textFormat() == Qt::PlainText)
        document.setPlainText(label->text());
    else
        document.setHtml(label->text());
    document.setDocumentMargin(0);
    const int natural = int(std::ceil(document.idealWidth()));
    return std::max(narrowest, std::min(widest, natural + 2));
}

void AmbrelMessageBox::setLevel(int level)
{
    // An unknown level keeps these defaults: the empty gradient and no picture.
    int kind = AmbrelLinearGradient::Empty;
    QPixmap *picture = nullptr;
    switch (level) {
    case Information:
        kind = AmbrelLinearGradient::Header;
        picture = informationShieldPixmap();
        break;
    case Warning:
        kind = AmbrelLinearGradient::WarningHeader;
        picture = warningShieldPixmap();
        break;
    case Critical:
        kind = AmbrelLinearGradient::CriticalHeader;
        picture = criticalShieldPixmap();
        break;
    case Question:
        kind = AmbrelLinearGradient::Header;
        picture = questionShieldPixmap();
        break;
    case Success:
        kind = AmbrelLinearGradient::SuccessHeader;
        picture = successShieldPixmap();
        break;
    default:
        break;
    }
    headerLabel()->setGradient(AmbrelLinearGradient(kind));
    headerLabel()->setPixmap(picture ? *picture : QPixmap());
}

void AmbrelMessageBox::accept()
{
    QDialog::accept();
}

void AmbrelMessageBox::buttonClicked()
{
    if (m_remembered && m_checkBox) {
        const bool checked = m_checkBox->isChecked();
        // The answer skipped on false makes the flag mean "show", so the tick is stored as it is.
        // Otherwise the flag means "hide" and the tick is inverted: unticking stores true, and the
        // next popup() returns the SkipAnswerIfTrue code.
        m_remembered->setBool(m_showFlagAnswer != 0 ? checked : !checked);
    }
    AmbrelDialog::buttonClicked();
}

void AmbrelMessageBox::linkActivated(const QString &url)
{
    Service<MainWindowInterface>::get().externalBrowserShowURL(url);
}

void AmbrelMessageBox::keyPressEvent(QKeyEvent *event)
{
    // Escape clicks the escape button instead of rejecting directly, so a coded button still
    // stores the flag. Without such a button the key falls through to the code below.
    if (event->key() == Qt::Key_Escape && escapeIndex() >= 0 && button(escapeIndex())) {
        button(escapeIndex())->animateClick(100);
        event->accept();
        return;
    }
    if (!(event->modifiers() & Qt::AltModifier)) {
        // A button's mnemonic letter works without Alt.
        const int key = event->key() & 0x1FFFFFF;
        if (key != 0) {
            const auto buttons = findChildren<QPushButton *>();
            for (QPushButton *b : buttons) {
                const QKeySequence shortcut = b->shortcut();
                // The mask strips the modifier bits and keeps the key code: Alt+Y in the shortcut
                // compares equal to a plain Y. Only the first key of a shortcut counts.
                const int mnemonic = shortcut.isEmpty() ? 0 : (shortcut[0] & 0x1FFFFFF);
                if (mnemonic != 0 && mnemonic == key) {
                    b->animateClick(100);
                    event->accept();
                    return;
                }
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void AmbrelMessageBox::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // The base class goes first because it may end the dialog with a result of its own. If that is
    // still 0, the escape button's code replaces it. This happens inside the exec() loop, so
    // popup() returns that code.
    if (result() == 0 && escapeIndex() >= 0 && escapeIndex() < buttonCount())
        setResult(buttonCode(escapeIndex()));
}

void AmbrelMessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
}

/*
 * Asks a modal question with buttons picked by a bit mask. The constructor does nearly everything:
 * it lays out picture and text, makes the buttons, then sizes and centres the box. A click travels
 * from the button through one shared signal mapper to buttonClicked(), which ends the dialog with
 * that button's bit.
 */
#include "widgets/ambrelcheckmessagebox.h"

#include "widgets/ambrelmessagebox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalMapper>

AmbrelCheckMessageBox::AmbrelCheckMessageBox(QWidget *parent,
                                             const QString &caption,
                                             const QString &text,
                                             const QPixmap &picture,
                                             int choices,
                                             int defaultChoice)
    : QDialog(parent,
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ambrel-check-message-box"));
    setModal(true);
    setWindowTitle(caption);
    setMinimumWidth(600);

    auto *column = new QBoxLayout(QBoxLayout::TopToBottom, this);
    column->setContentsMargins(10, 10, 10, 10);
    auto *top = new QBoxLayout(QBoxLayout::LeftToRight);
    top->setContentsMargins(0, 0, 0, 0);
    column->addLayout(top);
    // Without a picture no label is made, so the text takes the whole width.
    if (!picture.isNull()) {
        auto *pictureLabel = new QLabel(this);
        pictureLabel->setPixmap(picture);
        pictureLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
        top->addWidget(pictureLabel);
    }
    auto *textLabel = new QLabel(text, this);
    textLabel->setObjectName(QStringLiteral("check-message-text"));
    textLabel->setWordWrap(true);
    textLabel->setMinimumWidth(AmbrelMessageBox::wrapWidth(textLabel));
    top->addWidget(textLabel, 1);

    auto *row = new QBoxLayout(QBoxLayout::LeftToRight);
    row->setSpacing(6);
    column->addLayout(row);
    row->addStretch();
    auto *mapper = new QSignalMapper(this);
    // Doubling the bit walks the choices in the enum's order, so the buttons' order does not
    // depend on how the mask was put together: 0x111 gives Yes, No, Cancel. Bits above Cancel are
    // ignored.
    for (int bit = Yes; bit <= Cancel; bit <<= 1) {
        if (!(choices & bit))
            continue;
        auto *button = new QPushButton(choiceText(bit), this);
        button->setObjectName(QStringLiteral("choice%1").arg(bit));
        connect(button,
                &QPushButton::clicked,
                mapper,
                static_cast<void (QSignalMapper::*)()>(&QSignalMapper::map));
        mapper->setMapping(button, bit);
        // The default must be exactly one bit that is also in choices; otherwise no button is made
        // default here.
        if (bit == defaultChoice) {
            button->setDefault(true);
            button->setFocus(Qt::OtherFocusReason);
        }
        row->addWidget(button);
    }
    connect(mapper, &QSignalMapper::mappedInt, this, &AmbrelCheckMessageBox::buttonClicked);
    row->addStretch();

    // The size has to be settled before the move, which centres by width() and height(). On a 1920
    // wide screen at 0, a box 600 wide goes to 1919 / 2 - 300 = 659.
    adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.left() + area.right()) / 2 - width() / 2,
             (area.top() + area.bottom()) / 2 - height() / 2);
    }
    QApplication::beep();
}

// The "&" marks the shortcut letter. The letters differ across the choices (Y, A, O, R, N, L, I,
// G, C), so any of them can share a box.
QString AmbrelCheckMessageBox::choiceText(int bit)
{
    switch (bit) {
    case Yes:
        return tr("&Yes");
    case YesAll:
        return tr("Yes to &All");
    case Ok:
        return tr("&OK");
    case Retry:
        return tr("&Retry");
    case No:
        return tr("&No");
    case NoAll:
        return tr("No to A&ll");
    case Ignore:
        return tr("&Ignore");
    case IgnoreAll:
        return tr("I&gnore All");
    case Cancel:
        return tr("&Cancel");
    default:
        return QString();
    }
}

void AmbrelCheckMessageBox::buttonClicked(int bit)
{
    done(bit);
}

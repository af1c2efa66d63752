/*
 * Builds a checkable button per window and runs as a popup with an event loop of its own. The
 * button list gives the order that step() moves through, and the map gives the window behind a
 * button. Clicks and the Return key both end in switchFocus(), which hides the popup and asks the
 * main window to focus the choice. Hiding clears m_inLocalLoop, and that ends exec().
 */
#include "mainwindow/windows/windowselector.h"

#include "editors/edit.h"
#include "foundation/path.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/windows/windowlisting.h"
#include "properties/filetyperegistry.h"
#include "widgets/ambreltoolbutton.h"
#include "widgets/textformatting.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

WindowSelector::WindowSelector(const QList<QWidget *> &windows, QWidget *parent)
    : Q3Frame(parent, "window-selector", Qt::Popup)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    for (QWidget *window : windows) {
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setText(plainButtonText(window->windowTitle()));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(window->windowIcon());
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(button, &QToolButton::clicked, this, &WindowSelector::switchFocus);
        layout->addWidget(button);
        m_selectorButtons.append(button);
        // Windows are kept as bare pointers, so they have to outlive their use here.
        m_buttonWindows.insert(button, window);
    }
    auto *info = new QFrame(this);
    info->setFrameStyle(QFrame::StyledPanel);
    auto *infoLayout = new QVBoxLayout(info);
    m_captionLabel = new QLabel(info);
    QFont bold = m_captionLabel->font();
    bold.setBold(true);
    m_captionLabel->setFont(bold);
    m_typeLabel = new QLabel(info);
    m_pathLabel = new QLabel(info);
    infoLayout->addWidget(m_captionLabel);
    infoLayout->addWidget(m_typeLabel);
    infoLayout->addWidget(m_pathLabel);
    layout->addWidget(info);
    // A step of 0 checks the first button and fills the labels, so it has to come after they are
    // made.
    step(0);
}

void WindowSelector::step(int delta)
{
    if (m_selectorButtons.isEmpty())
        return;
    const int count = int(m_selectorButtons.size());
    // The remainder of a negative number is negative in C++, hence the second addition: with 4
    // buttons, -1 from index 0 gives (-1 + 4) % 4 = 3.
    m_currentIndex = ((m_currentIndex + delta) % count + count) % count;
    for (int i = 0; i < count; ++i)
        static_cast<QToolButton *>(m_selectorButtons.at(i))->setChecked(i == m_currentIndex);
    updateInfoFrame();
}

void WindowSelector::updateInfoFrame()
{
    if (m_selectorButtons.isEmpty())
        return;
    QWidget *window = m_buttonWindows.value(m_selectorButtons.at(m_currentIndex));
    if (!window)
        return;
    m_captionLabel->setText(window->windowTitle());
    if (Edit *editor = dynamic_cast<Edit *>(window)) {
        const QString file = editor->fileName().toString();
        const QFileInfo info(file);
        m_pathLabel->setText(abbreviatePath(QDir::toNativeSeparators(info.path()), 0, 40));
        m_typeLabel->setText(WindowListing::typeDescription(FileTypeRegistry::instance().entries(),
                                                            info.suffix()));
    } else {
        // Cleared so that the folder and type of a previously selected editor do not stay on show.
        m_pathLabel->clear();
        m_typeLabel->clear();
    }
}

void WindowSelector::switchFocus()
{
    // The clicked button is found through sender(); in a direct call there is none, the lookup
    // gives null and nothing happens.
    QWidget *window = m_buttonWindows.value(qobject_cast<QToolButton *>(sender()));
    if (!window)
        return;
    m_inLocalLoop = false;
    hide();
    if (mainWindow)
        mainWindow->focusWindow(window);
}

void WindowSelector::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Down:
        step(1);
        return;
    case Qt::Key_Backtab:
    case Qt::Key_Up:
        step(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Uses click() rather than calling switchFocus(), which needs the button as its sender.
        if (!m_selectorButtons.isEmpty())
            static_cast<QToolButton *>(m_selectorButtons.at(m_currentIndex))->click();
        return;
    default:
        Q3Frame::keyPressEvent(event);
    }
}

void WindowSelector::hideEvent(QHideEvent *event)
{
    // Also covers a popup closed without a choice, such as by a click outside it.
    m_inLocalLoop = false;
    Q3Frame::hideEvent(event);
}

void WindowSelector::exec()
{
    adjustSize();
    // Needs the final size from adjustSize() to centre the popup. As a window of its own it is
    // moved in screen coordinates, which the top-level window's geometry() supplies.
    if (QWidget *top = parentWidget() ? parentWidget()->window() : nullptr)
        move(top->geometry().center() - rect().center());
    show();
    setFocus(Qt::PopupFocusReason);
    m_inLocalLoop = true;
    // Events handled in the loop may delete the selector, so the guard is tested before any member
    // is read.
    QPointer<WindowSelector> guard(this);
    QEventLoop loop;
    while (guard && m_inLocalLoop && isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

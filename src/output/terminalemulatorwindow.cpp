/*
 * Puts a serial terminal and a program console on two stacked pages and keeps the buttons, the
 * port's settings and the environment options in step. The static converters turn option texts
 * into port values, which are stored in the SerialPort that the terminal view opens, reads and
 * closes. After a change of page, connection or program, updateActions works out afresh what is
 * enabled. The byte buttons send to the page that is shown, while a file goes to the port.
 */
#include "output/terminalemulatorwindow.h"

#include "foundation/hexception.h"
#include "foundation/service.h"
#include "output/programconsole.h"
#include "output/terminalwidget.h"
#include "platform/serialport.h"
#include "properties/ambrelaction.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "propertyeditors/pagedialog.h"
#include "widgets/ambreldialog.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/imagecatalogue.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messagetext.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char terminalOptionPrefix[] = "Terminal Emulator";
constexpr char terminalCaption[] = "Terminal Emulator";
constexpr int portOpenMode = 3;
// The property the send controls carry their byte value in.
constexpr char sendByteProperty[] = "terminalByte";
// A file of 150,000 bytes goes out in three pieces: 65,536, 65,536 and 18,928 bytes.
constexpr qint64 sendChunkBytes = 64 * 1024;

// One button of the send row. The label is shown as written, while the tooltip passes through tr()
// when the button is made.
struct SendControl
{
    const char *text;
    const char *toolTip;
    int byte;
};

// Keys a board console needs that a terminal view cannot type by itself.
constexpr SendControl sendControlTable[] = {
        {"Ctrl+C", "Send an interrupt (0x03)", 0x03},
        {"Ctrl+D", "Send an end of input (0x04)", 0x04},
        {"Esc", "Send an escape (0x1B)", 0x1b},
        {"Return", "Send a carriage return (0x0D)", 0x0d},
};

// The options gathered for the properties dialog, appended in this order.
const int terminalOptionPositions[] = {
        EnvironmentOption::TerminalPort,
        EnvironmentOption::TerminalBaudRate,
        EnvironmentOption::TerminalDataBits,
        EnvironmentOption::TerminalParity,
        EnvironmentOption::TerminalStopBits,
        EnvironmentOption::TerminalFlowControl,
        EnvironmentOption::TerminalExclusive,
        EnvironmentOption::TerminalMaximumLines,
        EnvironmentOption::TerminalBytesPerPoll,
        EnvironmentOption::TerminalNewLineOnReturn,
        EnvironmentOption::TerminalShowControls,
        EnvironmentOption::TerminalReleaseOnConnect,
};

} // namespace

// The order matters: m_port exists before the terminal view that keeps its pointer, and
// applySettings comes last because it uses both views, the actions and the send controls.
TerminalEmulatorWindow::TerminalEmulatorWindow(QWidget *parent, const char *name)
    : AmbrelDockWindow(parent)
    , m_port(std::make_unique<SerialPort>())
    , m_properties(std::make_unique<PropertyValueList>())
{
    setObjectName(QString::fromLatin1(name ? name : "terminal-emulator"));
    setWindowTitle(tr("Terminal Emulator"));

    m_connectAction = new AmbrelAction(
            tr("Connect"), QIcon(), tr("&Connect"), QKeySequence(), this, "terminal-connect");
    m_disconnectAction = new AmbrelAction(tr("Disconnect"),
                                          QIcon(),
                                          tr("&Disconnect"),
                                          QKeySequence(),
                                          this,
                                          "terminal-disconnect");
    auto *propertiesAction = new AmbrelAction(tr("Properties"),
                                              QIcon(),
                                              tr("&Properties..."),
                                              QKeySequence(),
                                              this,
                                              "terminal-properties");
    connect(m_connectAction, &Q3Action::activated, this, &TerminalEmulatorWindow::connectPort);
    connect(m_disconnectAction,
            &Q3Action::activated,
            this,
            &TerminalEmulatorWindow::disconnectPort);
    connect(propertiesAction, &Q3Action::activated, this, &TerminalEmulatorWindow::properties);

    m_stopAction = new AmbrelAction(tr("Stop Program"),
                                    QIcon(),
                                    tr("&Stop Program"),
                                    QKeySequence(),
                                    this,
                                    "terminal-stop");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    m_programButton = new QToolButton(this);
    m_programButton->setObjectName(QStringLiteral("terminal-show-program"));
    m_programButton->setText(tr("Program"));
    m_programButton->setToolTip(tr("The console of the program run here"));
    m_programButton->setCheckable(true);
    m_programButton->setAutoExclusive(true);
    m_portButton = new QToolButton(this);
    m_portButton->setObjectName(QStringLiteral("terminal-show-port"));
    m_portButton->setText(tr("Port"));
    m_portButton->setToolTip(tr("The serial port's terminal"));
    m_portButton->setCheckable(true);
    m_portButton->setAutoExclusive(true);
    m_portButton->setChecked(true);
    // Connected to clicked, not toggled: showProgramConsole calls setChecked, which emits toggled
    // and would call it again.
    connect(m_programButton, &QToolButton::clicked, this, [this] { showProgramConsole(true); });
    connect(m_portButton, &QToolButton::clicked, this, [this] { showProgramConsole(false); });
    bar->addWidget(m_programButton);
    bar->addWidget(m_portButton);
    // Beside the page buttons, where a narrow window still shows it.
    m_stopAction->setIconSet(QIcon(*stopPixmap()));
    m_stopButton = new QToolButton(this);
    m_stopButton->setObjectName(QStringLiteral("terminal-stop-program"));
    // The button takes its text, icon and enabled state from the action, so updateActions only has
    // to enable or disable the action.
    m_stopButton->setDefaultAction(m_stopAction->qAction());
    m_stopButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_stopButton->setToolTip(tr("Stop the program run here"));
    // The port's page shows first.
    m_stopButton->setVisible(false);
    bar->addWidget(m_stopButton);
    // The port's own commands show with the port's page.
    m_portCommands = new QToolBar(this);
    m_portCommands->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_portCommands->addAction(m_connectAction->qAction());
    m_portCommands->addAction(m_disconnectAction->qAction());
    m_portCommands->addAction(propertiesAction->qAction());
    bar->addWidget(m_portCommands);

    m_sendControls = new QWidget(this);
    m_sendControls->setObjectName(QStringLiteral("terminal-send-controls"));
    auto *sendLayout = new QHBoxLayout(m_sendControls);
    sendLayout->setContentsMargins(0, 0, 0, 0);
    for (const SendControl &control : sendControlTable) {
        auto *button = new QToolButton(m_sendControls);
        button->setText(QString::fromLatin1(control.text));
        button->setToolTip(tr(control.toolTip));
        // The byte travels with the button as a dynamic property, so one slot serves the whole
        // table and finds the value through sender().
        button->setProperty(sendByteProperty, control.byte);
        connect(button, &QToolButton::clicked, this, &TerminalEmulatorWindow::sendByte);
        sendLayout->addWidget(button);
    }
    auto *fileButton = new QToolButton(m_sendControls);
    fileButton->setText(tr("Send File..."));
    // Picks the overload without arguments, which asks for the file and catches the exceptions of
    // the one that takes a name.
    connect(fileButton,
            &QToolButton::clicked,
            this,
            qOverload<>(&TerminalEmulatorWindow::sendFile));
    sendLayout->addWidget(fileButton);
    bar->addWidget(m_sendControls);
    bar->addStretch(1);
    layout->addLayout(bar);

    m_pages = new QStackedWidget(this);
    m_terminal = new TerminalWidget(m_port.get(), m_pages, "terminal-view");
    m_console = new ProgramConsole(m_pages, "program-console");
    m_pages->addWidget(m_terminal);
    m_pages->addWidget(m_console);
    layout->addWidget(m_pages, 1);
    connect(m_stopAction, &Q3Action::activated, m_console, &ProgramConsole::stop);
    connect(m_console, &ProgramConsole::programStarted, this, [this] { updateActions(); });
    connect(m_console, &ProgramConsole::programEnded, this, [this] { updateActions(); });
    // The view emits portLost after it has closed the port, so updateActions reads the state that
    // follows the loss.
    connect(m_terminal, &TerminalWidget::portLost, this, [this] { updateActions(); });

    // Without environment settings the property list stays empty and no change notices arrive.
    if (environmentSettings) {
        for (int position : terminalOptionPositions) {
            if (EnvironmentPropertyValue *value = environmentSettings->option(position))
                m_properties->append(value);
        }
        connect(environmentSettings,
                &EnvironmentSettings::settingChanged,
                this,
                &TerminalEmulatorWindow::settingChanged);
    }
    applySettings();
}

TerminalEmulatorWindow::~TerminalEmulatorWindow()
{
    // The views go first: the port's view closes the port as it goes, and the console ends
    // its program, while the window's actions still stand.
    delete m_console;
    m_console = nullptr;
    // Left to the base class, the view would be deleted as a child widget after the members are
    // gone, and its destructor would call close() on a SerialPort already freed.
    delete m_terminal;
    m_terminal = nullptr;
}

// The text must match a listed rate exactly and is not trimmed: "115200" gives 115200, while
// "230400" or " 19200" gives 9600.
int TerminalEmulatorWindow::baudRateOf(const QString &text)
{
    static const int rates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (int rate : rates) {
        if (text == QString::number(rate))
            return rate;
    }
    return 9600;
}

// Only three accepted texts reach toInt, so the conversion cannot fail; "9" or an empty text gives
// 8.
int TerminalEmulatorWindow::dataBitsOf(const QString &text)
{
    if (text == QLatin1String("5") || text == QLatin1String("6") || text == QLatin1String("7"))
        return text.toInt();
    return 8;
}

int TerminalEmulatorWindow::parityOf(const QString &text)
{
    if (text == QLatin1String("Even"))
        return SerialPort::EvenParity;
    if (text == QLatin1String("Odd"))
        return SerialPort::OddParity;
    return SerialPort::NoParity;
}

// Texts are compared as written, so "2.0" falls through to one stop bit.
int TerminalEmulatorWindow::stopBitsOf(const QString &text)
{
    if (text == QLatin1String("1.5"))
        return SerialPort::OneAndHalfStop;
    if (text == QLatin1String("2"))
        return SerialPort::TwoStop;
    return SerialPort::OneStop;
}

int TerminalEmulatorWindow::flowControlOf(const QString &text)
{
    if (text == QLatin1String("Xon/Xoff"))
        return SerialPort::XonXoff;
    if (text == QLatin1String("Hardware"))
        return SerialPort::Hardware;
    return SerialPort::NoFlowControl;
}

// A value from the environment wins, even an empty one. Without one the option's definition
// supplies the default, and a position without a definition gives a null string, which the
// converters turn into 9600, 8 data bits, no parity, one stop bit and no flow control.
QString TerminalEmulatorWindow::optionText(int position) const
{
    const EnvironmentPropertyValue *value = environmentOption(position);
    if (value)
        return value->value();
    const EnvironmentOption::OptionDefinition *definition
            = EnvironmentOption::optionDefinition(position);
    return definition ? QString::fromLatin1(definition->defaultValue) : QString();
}

// "Yes" and "1" must match exactly, while "true" may have any case; other texts, "yes" among them,
// count as off.
bool TerminalEmulatorWindow::optionFlag(int position) const
{
    const QString text = optionText(position);
    return text == QLatin1String("Yes") || text == QLatin1String("1")
           || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Text that is not a number gives 0, so callers must cope with it: setBytesPerPoll raises it to 1,
// and the console's line limit becomes 5000.
int TerminalEmulatorWindow::optionNumber(int position) const
{
    return optionText(position).trimmed().toInt();
}

// updateActions comes after the page switch because the send controls are enabled by different
// rules on each page.
void TerminalEmulatorWindow::showProgramConsole(bool show)
{
    m_pages->setCurrentWidget(show ? static_cast<QWidget *>(m_console) : m_terminal);
    m_programButton->setChecked(show);
    m_portButton->setChecked(!show);
    m_stopButton->setVisible(show);
    m_portCommands->setVisible(!show);
    updateActions();
}

bool TerminalEmulatorWindow::mayClose()
{
    if (!m_console || !m_console->isRunning())
        return true;
    // No is both the default and the Escape answer, so dismissing the question leaves the program
    // running.
    const int answer = AmbrelMessageBox::popup(
            AmbrelMessageBox::Question,
            this,
            QString::fromLatin1(terminalCaption),
            tr("A program is running"),
            tr("<p>A program still runs in the Terminal Emulator. Closing the window stops "
               "it.</p><p>Stop the program and close the window?</p>"),
            AmbrelDialog::Yes,
            AmbrelDialog::No | AmbrelDialog::Default | AmbrelDialog::Escape);
    if (answer != AmbrelDialog::Yes)
        return false;
    m_console->stop();
    return true;
}

// The null test comes first so that the answer is false while the window has no console, without
// touching the pages.
bool TerminalEmulatorWindow::programConsoleShown() const
{
    return m_console && m_pages->currentWidget() == m_console;
}

// The view must be disconnected on entry: its open() returns false when already connected, and
// that would be reported as a failure. A false result and an HException both end in a message box,
// and the actions are updated either way.
void TerminalEmulatorWindow::connectPort()
{
    showProgramConsole(false);
    // The name is taken from the options at each connect; applySettings does not write it, so a
    // new name counts from the next opening.
    m_port->name = optionText(EnvironmentOption::TerminalPort).trimmed();
    try {
        if (!m_terminal->open(portOpenMode)) {
            QString message
                    = MessageText::compose(tr("Cannot connect to port '%1'."), {m_port->name});
            // The message is rich text, so the port's reason is escaped before it is joined on.
            if (!m_port->errorString().isEmpty())
                message += QStringLiteral("<br>") + MessageText::escaped(m_port->errorString());
            showFailure(tr("Connect failed"), message);
        }
    } catch (const HException &exception) {
        showFailure(tr("Connect failed"),
                    MessageText::escaped(QString::fromUtf8(exception.message)) + QLatin1Char('.'));
    }
    updateActions();
}

void TerminalEmulatorWindow::disconnectPort()
{
    m_terminal->close();
    updateActions();
}

// m_reconnect records whether this call took the port away. It is cleared in the other case, so a
// flag from an earlier release cannot make onDisconnect open a port that was already closed this
// time.
void TerminalEmulatorWindow::preConnect()
{
    if (optionFlag(EnvironmentOption::TerminalReleaseOnConnect) && m_terminal->isConnected()) {
        m_terminal->close();
        updateActions();
        m_reconnect = true;
    } else {
        m_reconnect = false;
    }
}

// Does nothing unless the last preConnect closed the port.
void TerminalEmulatorWindow::onDisconnect()
{
    if (m_reconnect)
        connectPort();
}

// One changed option applies the whole set, so an open port is closed and opened again even for a
// display option such as the line limit.
void TerminalEmulatorWindow::settingChanged(const QString &name)
{
    if (name.startsWith(QLatin1String(terminalOptionPrefix)))
        applySettings();
}

void TerminalEmulatorWindow::applySettings()
{
    using namespace EnvironmentOption;
    // Noted before close() below, which clears the view's connected state.
    const bool wasConnected = m_terminal->isConnected();
    const int baudRate = baudRateOf(optionText(TerminalBaudRate));
    const int parity = parityOf(optionText(TerminalParity));
    const int stopBits = stopBitsOf(optionText(TerminalStopBits));
    const int dataBits = dataBitsOf(optionText(TerminalDataBits));
    const int flowControl = flowControlOf(optionText(TerminalFlowControl));
    // The port's fields are changed only while the view is disconnected, and the connection is
    // then opened with the new values.
    if (wasConnected) {
        m_terminal->close();
        updateActions();
    }
    m_port->baudRate = baudRate;
    m_port->parity = parity;
    m_port->stopBits = stopBits;
    m_port->dataBits = dataBits;
    m_port->flowControl = flowControl;
    m_port->exclusive = optionFlag(TerminalExclusive);
    // This also brings the port's page forward. If the port cannot be opened, connectPort shows
    // the failure itself and the view settings below are still applied.
    if (wasConnected)
        connectPort();
    // A negative or unreadable limit becomes 0 here, while the console gets 5000 in that case; a
    // limit of 2000 reaches both unchanged.
    m_terminal->setMaximumLines(qMax(0, optionNumber(TerminalMaximumLines)));
    // A program that prints without end keeps only as many lines as the port's page: its
    // console's memory stays bounded. Without a limit set, the option's default holds.
    const int programLines = optionNumber(TerminalMaximumLines);
    m_console->setMaximumLines(programLines > 0 ? programLines : 5000);
    m_terminal->setBytesPerPoll(optionNumber(TerminalBytesPerPoll));
    m_terminal->setNewLineOnReturn(optionFlag(TerminalNewLineOnReturn));
    m_terminal->setShowControlCharacters(optionFlag(TerminalShowControls));
    updateActions();
}

// Derives everything from the current state of port, console and options and remembers nothing, so
// it can be called after any change once the constructor has made the widgets.
void TerminalEmulatorWindow::updateActions()
{
    using namespace EnvironmentOption;
    const bool open = m_port->isOpen();
    if (m_stopAction)
        m_stopAction->setEnabled(m_console && m_console->isRunning());
    m_connectAction->setEnabled(!open);
    m_disconnectAction->setEnabled(open);
    // On the program's page the controls need a console with a terminal, on the port's page an
    // open port.
    m_sendControls->setEnabled(programConsoleShown() ? m_console->hasTerminal() : open);
    const QString port = optionText(TerminalPort);
    // Port "COM1" with "9600", "Even", "8" and "1" gives "COM1 (9600,E,8,1)". These are the option
    // texts, not the values converted for the port.
    const QString settings = port + QStringLiteral(" (") + optionText(TerminalBaudRate)
                             + QLatin1Char(',') + optionText(TerminalParity).left(1)
                             + QLatin1Char(',') + optionText(TerminalDataBits) + QLatin1Char(',')
                             + optionText(TerminalStopBits) + QLatin1Char(')');
    // The ampersand marks the menu's access key, so the tooltip is built without it.
    m_connectAction->setMenuText(QStringLiteral("&Connect ") + settings);
    m_connectAction->setToolTip(QStringLiteral("Connect ") + settings);
    m_disconnectAction->setToolTip(QStringLiteral("Disconnect ") + port);
}

// Applies nothing itself after the dialog ends: the window takes up changed options through the
// settingChanged signal.
void TerminalEmulatorWindow::properties()
{
    // Without a main window the dialog belongs to this window.
    QWidget *owner = Service<MainWindowInterface>::get().window();
    SimplePropertiesDialog dialog(
            tr("Set terminal emulator properties"), owner ? owner : this, m_properties.get());
    dialog.setWindowTitle(tr("Terminal Emulator Properties"));
    dialog.exec();
}

void TerminalEmulatorWindow::sendByte()
{
    // sender() is null when the method is called directly instead of through a signal; nothing is
    // sent then.
    const QObject *control = sender();
    if (!control)
        return;
    const QVariant byte = control->property(sendByteProperty);
    if (!byte.isValid())
        return;
    if (programConsoleShown()) {
        m_console->send(QByteArray(1, char(byte.toInt())));
        return;
    }
    // A closed port is passed over silently; only a failed write on an open port is reported.
    if (!m_port->isOpen())
        return;
    if (!m_port->write(byte.toInt()))
        showFailure(tr("Send failed"), MessageText::escaped(m_port->errorString()) + '.');
}

// Runs until the port has taken the last piece. An exception halfway leaves the earlier pieces
// already written.
void TerminalEmulatorWindow::sendFile(const QString &fileName)
{
    QFile file(fileName);
    // Only a regular file: a FIFO or a device would stall the window while it is read.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw HException(QByteArray("cannot open ") + fileName.toUtf8());
    // In pieces, so that a large file never has to fit in memory at once.
    while (!file.atEnd()) {
        const QByteArray bytes = file.read(sendChunkBytes);
        // read() returns an empty array at the end of the file as well as on failure, so the error
        // state decides.
        if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
            throw HException(QByteArray("cannot read ") + fileName.toUtf8());
        if (!m_port->write(bytes))
            throw HException(m_port->errorString().toUtf8());
    }
}

void TerminalEmulatorWindow::sendFile()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QString(), QString(), QString());
    if (fileName.isEmpty())
        return;
    try {
        // Exceptions are caught here because this is a slot, and Qt does not support exceptions
        // passing through its signal delivery.
        sendFile(fileName);
    } catch (const HException &exception) {
        showFailure(tr("Send failed"),
                    MessageText::escaped(QString::fromUtf8(exception.message)) + QLatin1Char('.'));
    }
}

// The message goes to the box as given, so callers escape file names and reasons before passing
// them.
void TerminalEmulatorWindow::showFailure(const QString &heading, const QString &message)
{
    AmbrelMessageBox::popup(AmbrelMessageBox::Critical,
                            this,
                            QString::fromLatin1(terminalCaption),
                            heading,
                            message,
                            0x1001);
}

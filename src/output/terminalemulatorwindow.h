#pragma once

#include "properties/ambreldockwindow.h"
#include "properties/propertyvalue.h"

#include <QString>
#include <QWidget>

#include <memory>

class AmbrelAction;
class ProgramConsole;
class QStackedWidget;
class QToolBar;
class QToolButton;
class SerialPort;
class TerminalWidget;

// The dock window of the terminal emulator: a terminal view over a serial port, commands to
// connect, disconnect, send a byte and send a file, and the port settings, which are
// environment options ("Terminal Emulator/…"): a change reconnects an open port. preConnect
// and onDisconnect lend the port to another connection (a debugger on the same wire) and
// take it back. Beside the port's view the window holds the console of the programs run on
// this machine (Execute, and the program under the debugger); the two buttons "Program" and
// "Port" switch between them, and the Program page has a Stop button for the program Execute
// started.
class TerminalEmulatorWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    explicit TerminalEmulatorWindow(QWidget *parent = nullptr, const char *name = nullptr);
    ~TerminalEmulatorWindow() override;

    TerminalWidget *terminal() const { return m_terminal; }
    ProgramConsole *programConsole() const { return m_console; }
    // Shows the program console (true) or the port's view.
    void showProgramConsole(bool show);
    bool programConsoleShown() const;
    SerialPort *port() const { return m_port.get(); }
    PropertyValueList *propertyList() const { return m_properties.get(); }
    QWidget *sendControls() const { return m_sendControls; }
    AmbrelAction *connectAction() const { return m_connectAction; }
    AmbrelAction *disconnectAction() const { return m_disconnectAction; }
    bool reconnectPending() const { return m_reconnect; }
    // The Program page's Stop button: ends the program Execute started.
    QToolButton *stopButton() const { return m_stopButton; }
    // While a program runs in the console, asks whether to stop it; false keeps the window.
    bool mayClose() override;

    // The option texts as the port takes them: a rate of the list, else 9600; "5" to "7",
    // else 8; "Even" 1, "Odd" 2, else 0; "1.5" 1, "2" 2, else 0; "Xon/Xoff" 1, "Hardware" 2,
    // else 0.
    static int baudRateOf(const QString &text);
    static int dataBitsOf(const QString &text);
    static int parityOf(const QString &text);
    static int stopBitsOf(const QString &text);
    static int flowControlOf(const QString &text);

    // Writes the file's bytes to the port in order. Throws HException "cannot open <name>"
    // when the file cannot be read, and HException with the port's reason when the port
    // takes no more.
    void sendFile(const QString &fileName);

public slots:
    void connectPort();
    void disconnectPort();
    // Applies the terminal options when the name is one of theirs.
    void settingChanged(const QString &name);
    // The modal settings dialog over the window's options.
    void properties();
    // Releases the port when the release option is set and the terminal is connected.
    void preConnect();
    // Connects again after a release.
    void onDisconnect();
    // Writes the byte value that the emitting send control carries.
    void sendByte();
    // Asks for a file and sends it; failures are shown in a message box.
    void sendFile();

private:
    void applySettings();
    void updateActions();
    void showFailure(const QString &heading, const QString &message);
    QString optionText(int position) const;
    bool optionFlag(int position) const;
    int optionNumber(int position) const;

    TerminalWidget *m_terminal = nullptr;
    ProgramConsole *m_console = nullptr;
    QStackedWidget *m_pages = nullptr;
    QToolButton *m_programButton = nullptr;
    QToolButton *m_portButton = nullptr;
    AmbrelAction *m_stopAction = nullptr;
    QToolButton *m_stopButton = nullptr;
    QToolBar *m_portCommands = nullptr;
    std::unique_ptr<SerialPort> m_port;
    std::unique_ptr<PropertyValueList> m_properties;
    QWidget *m_sendControls = nullptr;
    AmbrelAction *m_connectAction = nullptr;
    AmbrelAction *m_disconnectAction = nullptr;
    bool m_reconnect = false;
};

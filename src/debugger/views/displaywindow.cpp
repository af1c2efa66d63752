/*
 * Gives the debugger's content windows their common behaviour: rebuilding on events, text output
 * and an optional address-space box. The event hooks change the state kept in m_content, whose
 * callback leads back to the virtual update() of the derived window. Text output depends on
 * m_exporter, which exists only while a list is set. Windows enter a shared list in their
 * constructor and leave it in their destructor, which is how events find them.
 */
#include "debugger/views/displaywindow.h"

#include "compat/q3listview.h"
#include "debugger/views/listexporthelper.h"
#include "editors/codeedit.h"
#include "foundation/service.h"
#include "projects/ambrelcheckedfile.h"
#include "widgets/ambrelmessagebox.h"
#include "widgets/mainwindowinterface.h"
#include "widgets/messagetext.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileDialog>
#include <QShowEvent>
#include <QSignalBlocker>

namespace {

QList<DisplayWindow *> &liveDisplayWindows()
{
    // Built at the first call, so the list exists whenever a window registers itself.
    static QList<DisplayWindow *> windows;
    return windows;
}

} // namespace

DebuggerFileDialogs::~DebuggerFileDialogs() = default;

QString
DebuggerFileDialogs::openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString DebuggerFileDialogs::saveFileName(QWidget *parent,
                                          const QString &caption,
                                          const QString &filter,
                                          bool confirmOverwrite)
{
    return QFileDialog::getSaveFileName(parent,
                                        caption,
                                        QString(),
                                        filter,
                                        nullptr,
                                        confirmOverwrite ? QFileDialog::Options()
                                                         : QFileDialog::DontConfirmOverwrite);
}

// The callback calls update() virtually, so once construction is complete it reaches the derived
// window's rebuild.
DisplayWindow::DisplayWindow(QWidget *parent)
    : AmbrelDockWindow(parent)
    , m_content(this, [this] { update(); })
{
    liveDisplayWindows().append(this);
}

DisplayWindow::~DisplayWindow()
{
    liveDisplayWindows().removeOne(this);
}

QList<DisplayWindow *> DisplayWindow::windows()
{
    // The caller gets a copy and can walk it while windows are made or deleted, but a pointer in
    // it is not cleared when its window dies.
    return liveDisplayWindows();
}

QStringList DisplayWindow::textLines() const
{
    if (!m_exporter)
        return QStringList();
    // Measured again at each call, since the rows may have changed since the last one.
    m_exporter->measure();
    return m_exporter->lines();
}

Q3ListView *DisplayWindow::exportList() const
{
    return m_exporter ? m_exporter->listView() : nullptr;
}

void DisplayWindow::setExportList(Q3ListView *list)
{
    // Assigning destroys the previous helper. With a null list there is none, and textLines() then
    // answers an empty list.
    m_exporter = list ? std::make_unique<ListExportHelper>(list) : nullptr;
}

void DisplayWindow::exportAsText()
{
    if (m_exporter && m_exporter->listView()->firstChild())
        exportListAsText(*m_exporter);
}

void DisplayWindow::copyToClipboard()
{
    if (m_exporter && m_exporter->listView()->firstChild())
        copyListToClipboard(*m_exporter);
}

void DisplayWindow::update() {}

void DisplayWindow::onConnect()
{
    invalidate();
}

void DisplayWindow::onDisconnect()
{
    reset();
}

void DisplayWindow::start(ProjectElement *project, const QString &configuration)
{
    Q_UNUSED(project)
    Q_UNUSED(configuration)
    reset();
}

void DisplayWindow::switched(ProjectElement *project, const QString &configuration)
{
    Q_UNUSED(project)
    Q_UNUSED(configuration)
    invalidate();
}

void DisplayWindow::reset()
{
    // Changes only the up-to-date state; clearing what is on display is left to the derived
    // window's override.
    m_content.setUpToDate(false);
}

void DisplayWindow::targetExecuting() {}

void DisplayWindow::invalidate()
{
    m_content.invalidate();
}

void DisplayWindow::refresh()
{
    // Rebuilds regardless of visibility or of whether the content still counts as valid.
    update();
}

void DisplayWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored;
    // only a show from within the application leads to the refresh.
    if (!event->spontaneous())
        m_content.refreshIfStale();
}

void DisplayWindow::saveToFile()
{
    const QString name = Service<DebuggerFileDialogs>::get().saveFileName(
            this, QStringLiteral("Save Display As"), QString(), false);
    if (name.isEmpty())
        return;
    AmbrelCheckedFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, true)) {
        // An open that fails without an error code ends quietly, with no message box.
        if (file.error() != QFileDevice::NoError)
            AmbrelMessageBox::popup(AmbrelMessageBox::Warning,
                                    this,
                                    QString(),
                                    QStringLiteral("Save Display As"),
                                    MessageText::escaped(file.fileName() + QStringLiteral(": ")
                                                         + file.errorString()),
                                    AmbrelDialog::Ok);
        return;
    }
    QByteArray bytes;
    // Every line gets its line feed, the last one too: "a" and "b" become the four bytes "a\nb\n".
    // An empty display writes an empty file.
    for (const QString &line : textLines())
        bytes += line.toUtf8() + '\n';
    // A write may only fill a buffer, so a full disk can show up as late as the flush; both
    // results are checked before the file object goes away.
    if (file.write(bytes) != bytes.size() || !file.flush())
        AmbrelMessageBox::popup(
                AmbrelMessageBox::Warning,
                this,
                QString(),
                QStringLiteral("Save Display As"),
                MessageText::escaped(file.fileName() + QStringLiteral(": ") + file.errorString()),
                AmbrelDialog::Ok);
}

void DisplayWindow::exportToAmbrel()
{
    const QStringList lines = textLines();
    if (lines.isEmpty())
        return;
    if (CodeEdit *editor
        = Service<MainWindowInterface>::get().createNewTextEdit(QStringLiteral("File%1.txt")))
        editor->setText(lines.join(QLatin1Char('\n')));
}

void DisplayWindow::setAddressSpaces(const QStringList &names)
{
    if (names.isEmpty()) {
        delete m_addressSpaceBox;
        // Cleared so that addressSpace() answers the empty text again and a later call with names
        // makes a new box.
        m_addressSpaceBox = nullptr;
        return;
    }
    if (!m_addressSpaceBox) {
        m_addressSpaceBox = new QComboBox(this);
        m_addressSpaceBox->setToolTip(QStringLiteral("Address space"));
        // The box is placed only when it is made, so the tool row has to be set before the first
        // call with names.
        if (m_toolRow)
            m_toolRow->insertWidget(1, m_addressSpaceBox);
        connect(m_addressSpaceBox, qOverload<int>(&QComboBox::activated), this, [this] {
            addressSpaceChanged();
        });
    }
    // Refilling changes the current index, which listeners must not take for a choice. The first
    // name becomes current; an earlier choice is not kept and addressSpaceChanged() is not called.
    const QSignalBlocker blocker(m_addressSpaceBox);
    m_addressSpaceBox->clear();
    m_addressSpaceBox->addItems(names);
}

QString DisplayWindow::addressSpace() const
{
    return m_addressSpaceBox ? m_addressSpaceBox->currentText() : QString();
}

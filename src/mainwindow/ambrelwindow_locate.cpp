// Stepping through the locations of the output window, and the user's tools list.
#include "mainwindow/ambrelwindow.h"

#include "mainwindow/windows/ambrelstatusbar.h"

#include "editors/codeedit.h"
#include "output/outputwindow.h"
#include "projects/macroexpander.h"
#include "widgets/imagecatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>

namespace {

// The list a user starts from: one tool, for Windows hosts only, as an example of every field.
const char toolsStarterText[]
        = "<tools>\n"
          "  <!-- PC-lint: a unit check of the selected C or C++ file -->\n"
          "\n"
          "  <if host_os=\"win\">\n"
          "    <item name=\"Tool.PClint\">\n"
          "      <menu>&amp;PC-lint (Unit Check)</menu>\n"
          "      <text>PC-lint (Unit Check)</text>\n"
          "      <tip>Run a PC-lint unit checkout on the selected file or folder</tip>\n"
          "      <key>Ctrl+L, Ctrl+P</key>\n"
          "      <match>*.c;*.cpp</match>\n"
          "      <message>Linting</message>\n"
          "      <commands>&quot;$(LINTDIR)/lint-nt&quot; -v -incvar(__QX_ARM) "
          "-i$(LINTDIR)/lnt co-gcc.lnt $(DEFINES) $(INCLUDES) -D__GNUC__ -u -b +macros +macros "
          "-w2 -e537 +fie +ffn -width(0,4) -hF1 &quot;-format=%f:%l:%C:\\s%t:\\s%m [-e%n]&quot; "
          "&quot;$(InputPath)&quot;</commands>\n"
          "    </item>\n"
          "  </if>\n"
          "\n"
          "</tools>\n";

} // namespace

// Forwards the step to the window currently held as the locate target, which keeps its own
// position; with no target the user gets a status bar note instead of silence.
void AmbrelWindow::locateNext()
{
    if (m_locateTarget)
        m_locateTarget->locateNext();
    else
        m_statusBar->note(QStringLiteral("No locations to step through: build or search first"));
}

void AmbrelWindow::locatePrevious()
{
    if (m_locateTarget)
        m_locateTarget->locatePrevious();
    else
        m_statusBar->note(QStringLiteral("No locations to step through: build or search first"));
}

// Opens the existing tools list, or builds an editor holding the starter text and saves it at
// once, so that the next call finds the file and takes the short path.
void AmbrelWindow::openToolsDotXML()
{
    // The path below holds a macro that needs the expander, so without one the command does
    // nothing.
    MacroExpander *macros = MacroExpander::instance();
    if (!macros)
        return;
    const QString file = macros->replaceSystemMacros(QStringLiteral("$(AmbrelUserDir)/tools.xml"));
    // A list that is already there is only opened; the starter text never replaces it.
    if (QFileInfo::exists(file)) {
        openFile(Path(file), Edit::Modifiable);
        return;
    }
    // Makes any missing parent folders before the save; a folder that exists already is fine.
    QDir().mkpath(QFileInfo(file).absolutePath());
    auto *editor = new CodeEdit(this);
    // Closing the widget deletes it, so a pointer to it must not be used after that.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // The name has to be set before save(), which is given no path.
    editor->setFileName(Path(file));
    editor->setWindowIcon(QIcon(*documentPixmap()));
    // The starter text is plain ASCII, which Latin-1 decodes unchanged; UTF-8 text added to it
    // would be garbled here.
    editor->setText(QString::fromLatin1(toolsStarterText));
    // A save that fails has said why and leaves the list in the editor, modified.
    editor->save();
    addEditor(editor, nullptr);
    focusWindow(editor);
    updateEditInfo(editor);
}

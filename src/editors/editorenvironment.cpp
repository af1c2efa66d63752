#include "editors/editorenvironment.h"

#include "editcore/builtinhighlighters.h"
#include "editcore/codeeditmodel.h"
#include "editcore/editorcolorscheme.h"
#include "editors/ambrelclipboard.h"
#include "editors/codeedit.h"
#include "foundation/service.h"
#include "output/outputservices.h"

#include <QApplication>
#include <QPointer>

namespace EditorEnvironment {

namespace {

// The text log views put text on the clipboard themselves: the ring hears of it.
class ClipboardListener : public OutputServices::Editors
{
public:
    void clipboardSet() override
    {
        AmbrelClipboard::instance()->setBlockCopy(false);
        if (ClipboardRingWindow *ring = ClipboardRingWindow::current())
            ring->addClipboardItem(AmbrelClipboard::text());
    }
};

ClipboardListener clipboardListener;
QPointer<ClipboardRingWindow> ringWindow;

} // namespace

void start()
{
    CodeEdit::loadSpellChecker();
    registerBuiltInHighlighters();
    // The clipboard ring of the environment: its clips come back from the settings; a chosen
    // clip goes to the editor that has (or last had) the focus.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && !ringWindow) {
        ringWindow = new ClipboardRingWindow;
        QObject::connect(ringWindow, &ClipboardRingWindow::pasteText, [](const QString &text) {
            if (CodeEdit *editor = CodeEdit::currentCodeEdit())
                editor->pasteRingText(text);
        });
    }
    Service<OutputServices::Editors>::set(&clipboardListener);
}

void stop()
{
    if (Service<OutputServices::Editors>::registered() == &clipboardListener)
        Service<OutputServices::Editors>::reset();
    delete ringWindow;
    CodeEdit::resetSharedState();
    CodeEditModel::scrollMargins() = CodeEditModel::ScrollMargins();
    EditorColorScheme::current() = EditorColorScheme::builtInColorSchemes().first();
}

} // namespace EditorEnvironment

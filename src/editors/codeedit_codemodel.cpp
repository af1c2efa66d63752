// The code editor's requests to the code model (Service<CodeModel>, null when the program has
// none): the skipped-range refresh and the editor that owns the pending request.

#include "codemodel/codemodel.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "foundation/service.h"

namespace {

CodeEdit *&requestOwner()
{
    static CodeEdit *owner = nullptr;
    return owner;
}

} // namespace

CodeEdit *CodeEdit::codeModelRequestOwner()
{
    return requestOwner();
}

void CodeEdit::cancelCodeModelRequest()
{
    if (requestOwner() != this)
        return;
    requestOwner() = nullptr;
    if (CodeModel *model = Service<CodeModel>::registered())
        model->cancel();
}

bool CodeEdit::beyondCodeModel() const
{
    return m_model->lines().source() || m_fileSize >= lazyReadThreshold;
}

CodeModel *CodeEdit::codeModel() const
{
    return beyondCodeModel() ? nullptr : Service<CodeModel>::registered();
}

void CodeEdit::forgetCodeModelRequest()
{
    if (requestOwner() == this)
        requestOwner() = nullptr;
    // Dropping the lists drops the answer with them: the code model holds them weakly.
    m_pendingRanges.reset();
    m_pendingIncludes.reset();
    m_pendingFunctions.reset();
    m_skippedRangesTimer.start(1000);
}

bool CodeEdit::refreshSkippedRanges()
{
    if (m_skippedTextAlpha == 255) {
        const bool had = !m_skippedRanges.isEmpty();
        m_skippedRanges.clear();
        return had;
    }
    CodeModel *model = codeModel();
    if (!model) {
        const bool had = !m_skippedRanges.isEmpty();
        m_skippedRanges.clear();
        return had;
    }
    if (requestOwner() == this && m_pendingRanges && model->skippedRangesArrived()) {
        requestOwner() = nullptr;
        m_skippedRanges = *m_pendingRanges;
        m_includeList = *m_pendingIncludes;
        m_functionList = *m_pendingFunctions;
        m_pendingRanges.reset();
        m_pendingIncludes.reset();
        m_pendingFunctions.reset();
        return true;
    }
    if (model->isBusy()) {
        m_skippedRangesTimer.start(1000);
        return false;
    }
    m_skippedRanges.clear();
    EditorMainWindow &mainWindow = Service<EditorMainWindow>::get();
    m_pendingRanges = std::make_shared<CodeModelLineRanges>();
    m_pendingIncludes = std::make_shared<CodeModelNamedLines>();
    m_pendingFunctions = std::make_shared<CodeModelNamedLines>();
    model->requestSkippedRanges(mainWindow.unsavedFiles(this),
                                mainWindow.codeModelArguments(this),
                                m_filePath.toString(),
                                lineCount(),
                                m_pendingRanges,
                                m_pendingIncludes,
                                m_pendingFunctions);
    requestOwner() = this;
    m_skippedRangesTimer.start(1000);
    return false;
}

void CodeEdit::skippedRangesRefreshTimeout()
{
    if (refreshSkippedRanges()) {
        m_model->beginEdit(CodeEditModel::RepaintAll);
        m_model->endEdit(CodeEditModel::RepaintAll);
    }
}

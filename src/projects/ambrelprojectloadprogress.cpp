/*
 * Forwards the nested steps of a load to a log and counts their depth itself. Messages are also
 * stored, so they can be read without a log.
 */
#include "projects/ambrelprojectloadprogress.h"

namespace {

// Kind 2 gives 0x20000, which with OutermostFlags makes 0x426800; kinds without a unit add no
// bits.
int unitOfKind(int kind)
{
    switch (kind) {
    case 0:
        return AmbrelProjectLoadProgress::ProjectUnit;
    case 2:
        return AmbrelProjectLoadProgress::FileUnit;
    case 3:
        return AmbrelProjectLoadProgress::FolderUnit;
    default:
        return 0;
    }
}

} // namespace

AmbrelProjectLoadProgress::AmbrelProjectLoadProgress(ProjectLoadLog *log)
    : m_log(log)
{}

void AmbrelProjectLoadProgress::beginGroup(const QString &text, int kind)
{
    // The depth is counted even without a log, so depth() and endGroup stay in step with the
    // calls.
    const bool outermost = m_depth == 0;
    ++m_depth;
    if (!m_log)
        return;
    if (outermost)
        m_outermost = m_log->beginGroup(text, unitOfKind(kind) | OutermostFlags);
    else
        m_log->beginGroup(text, NestedFlags);
}

void AmbrelProjectLoadProgress::endGroup()
{
    // An unmatched close must not take away a group somebody else opened.
    if (m_depth == 0)
        return;
    --m_depth;
    if (m_log)
        m_log->endGroup();
}

void AmbrelProjectLoadProgress::reportMessage(const QString &text)
{
    if (m_log)
        m_log->addMessage(text, 0);
    m_messages.append(text);
}

void AmbrelProjectLoadProgress::idle()
{
    if (m_log)
        m_log->processEvents();
}

void AmbrelProjectLoadProgress::setProgress(int done, int total)
{
    // Nested groups never change this handle, so the count stays on the outer group however deep
    // the loading is.
    if (m_log && m_outermost)
        m_log->setProgress(m_outermost, done, total);
}

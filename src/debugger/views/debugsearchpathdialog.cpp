/*
 * Lays out two path list editors, a file map editor and a check box in the dialog's main frame and
 * fills them from the constructor's arguments. The widgets themselves hold the edited state: the
 * getters read it from them on each call, and nothing is written back to the caller. Whoever opens
 * the dialog must therefore fetch the results while it still exists.
 */
#include "debugger/views/debugsearchpathdialog.h"

#include "propertyeditors/pathmapedit.h"
#include "propertyeditors/qpathlistedit.h"
#include "widgets/ambrelframe.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

DebugSearchPathDialog::DebugSearchPathDialog(const QStringList &globalPaths,
                                             const QStringList &sessionPaths,
                                             const PathMap &pathMap,
                                             bool useMatchingRoots,
                                             QWidget *parent,
                                             const char *name)
    : AmbrelDialog(parent, name, true, "Debug Search Dialog", QSize(630, 480))
{
    setCaption(QStringLiteral("Debug Search Paths"));
    createHeader(QStringLiteral("Debug Search Paths"));
    AmbrelFrame *frame = mainFrame();
    // The background role is painted only with auto fill on; Base gives the frame the colour of
    // input fields.
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Base);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 20, 20, 20);
    // With no default spacing, the gaps come from the explicit addSpacing() calls, such as 20
    // between groups but 1 between the map's label and its editor.
    layout->setSpacing(0);
    m_globalEdit = new QPathListEdit(frame);
    m_globalEdit->setLabel(QStringLiteral("&Global Search Path:"));
    m_globalEdit->setPaths(globalPaths);
    layout->addWidget(m_globalEdit, 1);
    layout->addSpacing(20);
    m_sessionEdit = new QPathListEdit(frame);
    m_sessionEdit->setLabel(QStringLiteral("Project &Session Search Path:"));
    m_sessionEdit->setPaths(sessionPaths);
    layout->addWidget(m_sessionEdit, 1);
    layout->addSpacing(20);
    auto *mapLabel = new QLabel(QStringLiteral("Project Session File &Map:"), frame);
    m_mapEdit = new PathMapEdit(pathMap, frame);
    m_mapEdit->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_mapEdit->setLineWidth(1);
    // A label takes no focus itself; as its buddy, the map editor gets it when the label's
    // shortcut is pressed.
    mapLabel->setBuddy(m_mapEdit);
    layout->addWidget(mapLabel);
    layout->addSpacing(1);
    // Stretch factors of 1, 1 and 2 give the map twice the share of each path list.
    layout->addWidget(m_mapEdit, 2);
    // The switch belongs to the paths and the map above it, not to the dialog's buttons.
    layout->addSpacing(12);
    m_rootsBox = new QCheckBox(QStringLiteral("Use matching root directories"), frame);
    m_rootsBox->setChecked(useMatchingRoots);
    layout->addWidget(m_rootsBox);
    createButtons(Ok | Default | Accepts, Cancel | Escape | Rejects);
    m_globalEdit->setFocus();
}

// Nothing here restores the initial paths on Cancel, so check the dialog's result before using
// this or the other getters.
QStringList DebugSearchPathDialog::globalSearchPaths() const
{
    return m_globalEdit->paths();
}

QStringList DebugSearchPathDialog::searchPaths() const
{
    return m_sessionEdit->paths();
}

PathMap DebugSearchPathDialog::pathMap() const
{
    return m_mapEdit->pathMap();
}

bool DebugSearchPathDialog::useMatchingRoots() const
{
    return m_rootsBox->isChecked();
}

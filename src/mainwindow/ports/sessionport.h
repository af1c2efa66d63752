#pragma once

#include "projects/sessionfile.h"

class AmbrelWindow;

namespace MainWindowPorts {

// The window as the session file sees it: its editors with their carets and groups, and
// reopening them.
class SessionPort final : public SessionWindow
{
public:
    explicit SessionPort(AmbrelWindow *window);

    QObject *windowObject() override;
    QList<QObject *> editors() override;
    QString editorPath(QObject *editor) override;
    QList<QObject *> groupEditors(QObject *group) override;
    QObject *currentCodeEdit() override;
    void describeEditor(QObject *editor, SessionOpenFile *record) override;
    QObject *findWindowGroup(const QString &name) override;
    QObject *
    openEditor(const QString &file, const SessionOpenFile &record, QObject *group) override;
    void resetActiveProject() override;
    void focusEditor(QObject *editor) override;
    void fileMissing(const QString &file) override;

    // The files the last load could not open again.
    const QStringList &missingFiles() const { return m_missing; }
    void clearMissingFiles() { m_missing.clear(); }

private:
    AmbrelWindow *m_window;
    QStringList m_missing;
};

} // namespace MainWindowPorts

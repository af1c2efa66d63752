#pragma once

#include "compat/q3action.h"

#include <QFileInfo>

// A command that opens one file: in the editor its document type selects, or as text.
class FileAction : public Q3Action
{
    Q_OBJECT

public:
    // The action's text is the file's name.
    FileAction(const QFileInfo &file, QObject *parent, const char *name = nullptr);
    ~FileAction() override;

    QFileInfo file() const { return m_file; }

public slots:
    void open();
    void openWithTextEditor();

private:
    QFileInfo m_file;
};

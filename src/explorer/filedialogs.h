#pragma once

#include <QString>

class QWidget;

namespace ExplorerServices {

// The file dialogs of the explorer's commands; tests register answers.
class FileDialogs
{
public:
    virtual ~FileDialogs();
    // The chosen existing file, or an empty text when the user cancelled.
    virtual QString openFileName(QWidget *parent,
                                 const QString &caption,
                                 const QString &directory,
                                 const QString &filter);
};

} // namespace ExplorerServices

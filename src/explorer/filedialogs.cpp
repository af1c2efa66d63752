/*
 * Asks for one existing file through Qt's static dialog function, which returns only once the user
 * has chosen or cancelled.
 */
#include "explorer/filedialogs.h"

#include <QFileDialog>

namespace ExplorerServices {

FileDialogs::~FileDialogs() = default;

QString FileDialogs::openFileName(QWidget *parent,
                                  const QString &caption,
                                  const QString &directory,
                                  const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

} // namespace ExplorerServices

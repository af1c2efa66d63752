/*
 * Passes each question to Qt's static file dialogs, which block until the user answers; the
 * methods are virtual so that a registered replacement can answer instead.
 */
#include "explorer/solutiondialogs.h"

#include <QFileDialog>

namespace ExplorerServices {

SolutionDialogs::~SolutionDialogs() = default;

QString SolutionDialogs::directory(QWidget *parent, const QString &caption, const QString &start)
{
    // ShowDirsOnly keeps plain files out of the list.
    return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
}

QString SolutionDialogs::openFileName(QWidget *parent,
                                      const QString &caption,
                                      const QString &start,
                                      const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

QString SolutionDialogs::saveFileName(QWidget *parent,
                                      const QString &caption,
                                      const QString &start,
                                      const QString &filter)
{
    // The file need not exist; by default the dialog itself asks before an existing one is chosen.
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

} // namespace ExplorerServices

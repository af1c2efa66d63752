#pragma once

// A search from the find window as a user starts it: the text in a folder and its subfolders,
// every file, with every option off; returns once the results are in.
#include "search/findwindow.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QObject>
#include <QString>

inline void searchFolder(FindWindow *find, const QString &text, const QString &folder)
{
    QCheckBox off;
    QEventLoop loop;
    QObject::connect(find, &FindWindow::findFinished, &loop, &QEventLoop::quit);
    if (find->startFind(FindWindow::formRequest(FindWindow::FolderAndSubfolders,
                                                text,
                                                &off,
                                                &off,
                                                &off,
                                                false,
                                                QStringLiteral("*.*"),
                                                folder)))
        loop.exec();
}

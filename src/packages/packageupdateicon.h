#pragma once

#include <QStringList>
#include <QToolButton>

class QPixmap;

// Makes the button a status-bar indicator: flat, with the accessor's picture, never taking the
// focus, hidden until it has something to say. Most indicators never show: the picture is
// made when the button first shows.
void makeStatusIndicator(QToolButton *button, QPixmap *(*picture)());

// The status-bar button that says installed packages have newer versions on offer. It shows
// itself while the package list holds at least one installed package whose offered version is
// newer than the installed one, names those packages in its tooltip, and hides again once
// none is left. The main window runs the package update when it is clicked.
class PackageUpdateIcon : public QToolButton
{
    Q_OBJECT

public:
    explicit PackageUpdateIcon(QWidget *parent = nullptr);

    // The titles, with the versions on offer, of the packages found by the last refresh().
    QStringList updates() const { return m_updates; }

public slots:
    // Looks at the package service's list again.
    void refresh();

private:
    QStringList m_updates;
};

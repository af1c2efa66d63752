#pragma once

#include <QWidget>

class AmbrelProgressBar;
class QLabel;

// The page that shows what the package manager is doing and how far it got.
class PackageManagerProgressWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PackageManagerProgressWidget(QWidget *parent = nullptr);

    QLabel *status = nullptr;
    AmbrelProgressBar *progress = nullptr;
    QLabel *detail = nullptr;
};

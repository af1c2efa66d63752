#pragma once

#include <QString>
#include <QWidget>

class PackageHtmlView;
class QLabel;

// A page of the package manager that reports: a heading, HTML details and a footer.
class PackageManagerSummaryWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PackageManagerSummaryWidget(QWidget *parent = nullptr);

    // Hides the details view for an empty text.
    void setDetails(const QString &html);

    QLabel *heading = nullptr;
    PackageHtmlView *details = nullptr;
    QLabel *footer = nullptr;
};

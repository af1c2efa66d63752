#pragma once

#include "packages/downloads/downloadinfo.h"
#include "packages/packagesystempackageinfo.h"
#include "widgets/ambrellistviewitem.h"

#include <QString>

class Q3ListViewItem;

// One package of the package list with the action the user chose for it, and what the
// package manager's run did with it.
class PackageManagerListViewItem : public AmbrelListViewItem
{
public:
    enum Action {
        NoAction = 0,
        Install = 1,
        DownloadOnly = 2,
        Remove = 3,
        Reinstall = 4,
        Update = 5
    };
    enum Operation { DownloadOperation = 1, RemoveOperation = 2, InstallOperation = 4 };

    PackageManagerListViewItem(Q3ListView *parent, PackageSystemPackageInfo *package, bool grouped);
    PackageManagerListViewItem(Q3ListViewItem *parent,
                               PackageSystemPackageInfo *package,
                               bool grouped);

    // "No Action", "Install" ... "Update"; "Unknown" for any other code.
    static QString actionText(int action);
    // Sets the action and the "Action" column.
    void setAction(int code);

    const QPixmap *pixmap(int column) const override;
    QColor textColor(int column) const override;
    QString badgeText(int column, int index) const override;

    // Owned by the package service; valid until its list changes.
    PackageSystemPackageInfo *package;
    // The package's name, which outlives the record.
    const QString packageName;
    // The row's download as last reported; hasDownload once the dialog started one.
    DownloadInfo download;
    bool hasDownload = false;
    int action = NoAction;
    int previousAction = NoAction;
    int operations = 0;
    QString status;
    int percent = 0;

private:
    void fill(bool grouped);
};

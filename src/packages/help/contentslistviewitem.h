#pragma once

#include "output/bookmark.h"
#include "widgets/ambrellistviewitem.h"

#include <QString>

class Q3ListView;
class Q3ListViewItem;

// One entry of the help contents: column 0 the title, column 1 the link, column 2 a third
// text. An external entry opens outside the help view (a web address, an "external-file:"
// link, a PDF).
class ContentsListViewItem : public AmbrelListViewItem
{
public:
    // A top-level heading entry, after the last top-level entry, open and not selectable.
    ContentsListViewItem(Q3ListView *list,
                         const QString &title,
                         const QString &link,
                         const QString &third = QString());
    // A child entry after the parent's last child.
    ContentsListViewItem(Q3ListViewItem *parent,
                         const QString &title,
                         const QString &link,
                         const QString &third = QString());
    // A child entry for a record of the package documentation register: its title, its
    // location as the link, and a copy of the record.
    ContentsListViewItem(Q3ListViewItem *parent,
                         const Bookmark &bookmark,
                         const QString &third = QString());

    int rtti() const override { return 0x4102; }
    const QPixmap *pixmap(int column) const override;
    QString badgeText(int column, int index) const override;

    // The link, or with absolute its normal form (worked out once, then kept).
    QString linkAddress(bool absolute);
    // The entry of the page that holds an anchor entry: up through the parents while the
    // link has a "#".
    static ContentsListViewItem *pageItem(ContentsListViewItem *item);
    // Whether the link opens outside the help view.
    static bool isExternalLink(const QString &link);
    // Whether the entry came with the environment's own help: neither it nor an entry above
    // it came with a package. A package's entries (its documentation files and what its
    // contents file holds) are outside input: their links open pages and run no command.
    bool isOwnHelp() const;

    int topicId = 0;
    bool external = false;
    QString resolvedLink;
    Bookmark bookmark;
    bool showInstalledCount = false;
    // The entry, and every entry below it, came with a package: set on every entry made from
    // a record of the package documentation register.
    bool fromPackage = false;
};

/*
 * Picks the icon for a link record by running through tests in a fixed order, where the first
 * match returns. The record's own state (pin, severity, flag) comes before guesses from its title
 * and address, and the file type is asked last. Since several tests can fit the same record,
 * moving one changes the icons of records that fit both. The host functions and the author table
 * supply the texts that are compared.
 */
#include "packages/news/linkicons.h"

#include "output/bookmark.h"
#include "packages/news/newsfeedreader.h"
#include "packages/packagesmainwindow.h"
#include "properties/filetyperegistry.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/imagecatalogue.h"

#include <QFileInfo>
#include <QUrl>

const char *const LinkIcons::authors[4]
        = {"Quillbay Team", "Quillbay Support", "Korvel Staff", "Drevon Team"};

const char *LinkIcons::supportHost()
{
    return "support.korvel.example";
}

const char *LinkIcons::feedbackHost()
{
    return "feedback.korvel.example";
}

const char *LinkIcons::webDomain()
{
    return "korvel.example";
}

const char *LinkIcons::downloadHost()
{
    return "downloads.korvel.example";
}

const QPixmap *LinkIcons::bookmarkPixmap(const Bookmark &bookmark, int kind)
{
    // A record with a severity skips this test even in the pin column and shows its severity icon
    // there.
    if (kind == pinColumn && bookmark.severity == 0)
        return bookmark.pinned ? revertCirclePixmap() : faintPixmap();
    switch (bookmark.severity) {
    case 1:
        return binocularsPixmap();
    case 2:
        return infoPixmap();
    case 3:
        return warningPixmap();
    case 4:
    case 5:
        return errorPixmap();
    // Severity 0 and values outside 1 to 5 go on to the tests below.
    default:
        break;
    }
    if (bookmark.flag != 0)
        return flagPixmap(bookmark.flag);
    // The author is found through the title, so "Update - Quillbay Team" gets the user icon
    // whatever its address is.
    for (const char *author : authors) {
        if (itemAuthoredBy(bookmark, QLatin1String(author)))
            return userPixmap();
    }
    const QString &title = bookmark.title;
    const QString &location = bookmark.location;
    // The support and feedback hosts both end in the text webDomain() returns. They must be tested
    // before it, or their links would get the star.
    if (title.contains(QLatin1String(" - comment added by"))
        || location.contains(QLatin1String(supportHost())))
        return personPixmap();
    for (const char *marker : {" [updated]",
                               " [is now under review]",
                               " [is now completed]",
                               " [is now declined]",
                               " [is now planned]",
                               " [is now started]"}) {
        // The marker has to close the title, in this letter case; the same words further forward
        // do not count. At most one marker can fit, so their order is free.
        if (!title.endsWith(QLatin1String(marker)))
            continue;
        if (marker == QLatin1String(" [is now completed]"))
            return greenTickPixmap();
        if (marker == QLatin1String(" [is now declined]"))
            return redCrossPixmap();
        return tipPixmap();
    }
    if (location.contains(QLatin1String(feedbackHost())))
        return tipPixmap();
    // These words match in either case. The leading space asks for a word before them: "New
    // Package" matches, a title that starts with "Package" does not.
    const QString lower = title.toLower();
    if (lower.contains(QLatin1String(" package")) || lower.contains(QLatin1String(" library")))
        return packagePixmap();
    if (lower.contains(QLatin1String("screencast")) || lower.contains(QLatin1String(" video")))
        return monitorPixmap();
    if (title.contains(QLatin1String("Drevon for ")) && title.contains(QLatin1String("Released")))
        return favoriteStarPixmap();
    if (location.contains(QLatin1String(webDomain()))
        || location.contains(QLatin1String(downloadHost())))
        return favoriteStarPixmap();
    // The whole address is tested here, so one ending in "news.xml" matches, while "news.xml?id=1"
    // goes on to the document types.
    if (location.endsWith(QLatin1String(".rss")) || location.endsWith(QLatin1String(".xml"))
        || location.endsWith(QLatin1String(".atom")))
        return rssPixmap();
    // A document type the environment knows gives its picture: the main window's own types
    // first (an XML file's by the document type its head declares), then the source and
    // document kinds registered by extension.
    const QString suffix = QFileInfo(QUrl(location).path()).suffix();
    // The suffix comes from the URL's path alone, so "/a/report.pdf?x=1" still gives "pdf".
    if (suffix.isEmpty())
        return blankDocumentPixmap();
    if (const QPixmap *picture = Service<PackagesMainWindow>::get().documentTypePicture(location))
        return picture;
    // A registered extension may still have no picture; the blank document then stands in.
    if (FileTypeRegistry::instance().extensions().contains(suffix)) {
        if (QPixmap *picture = documentTypePixmap(location))
            return picture;
    }
    return blankDocumentPixmap();
}

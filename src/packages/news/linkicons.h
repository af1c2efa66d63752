#pragma once

#include "output/outputservices.h"

#include <QString>

// The icon each link record shows in the history, bookmark, favourites and feed lists and on
// the dashboard's link buttons, by a fixed order of rules: the pin state (column 21 of a link
// without a severity), the severity, the flag, the item's author, markers in the title,
// the product's own hosts, words in the title, a feed address, the document type of the
// location, and last a blank document.
class LinkIcons : public OutputServices::Packages
{
public:
    // The column of the pin state icon.
    static constexpr int pinColumn = 21;

    const QPixmap *bookmarkPixmap(const Bookmark &bookmark, int kind) override;

    // The fixed texts the rules test.
    static const char *const authors[4];
    static const char *supportHost();
    static const char *feedbackHost();
    static const char *webDomain();
    static const char *downloadHost();
};

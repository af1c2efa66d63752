#pragma once

#include <QDateTime>
#include <QString>

class Bookmark;
class HistoryManager;
class QDomDocument;

// The store of news-feed items of every feed the user follows, made at start-up; null
// before that.
extern HistoryManager *feedHistory;

// Reads every item of an RSS 2.0 channel or an Atom feed into the store as a link record,
// then emits the store's changed() once, also when nothing was stored. An item read before
// (same link and title) is refreshed in place: it keeps its identity and what the store
// recorded about it (visits, pin, rating), and takes the feed's new texts and date.
void loadFeed(HistoryManager &store, const QDomDocument &document);

// Reads a downloaded feed file into the store: false, with the store untouched, when the
// file cannot be read or is no well-formed XML within the feed limits (error says why).
bool loadFeedFile(HistoryManager &store, const QString &path, QString *error = nullptr);

// Whether the item's title names the author: " - " + name or "- comment added by " + name
// somewhere in it, letter case counting.
bool itemAuthoredBy(const Bookmark &item, const QString &name);

// The time of an RSS date (RFC 822: "Tue, 10 Jun 2003 04:00:00 GMT"), the weekday optional,
// seconds optional, with its zone: an offset such as +0200, UT, GMT, Z or a North American
// zone name, a name it does not know counting as UTC; without a zone, local time. Invalid
// when the text is no such date.
QDateTime parseRssDate(const QString &text);

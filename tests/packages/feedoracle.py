"""Reads a feed with Debian's python3-feedparser and prints what a feed reader must agree on.

Run as: /usr/bin/python3 feedoracle.py FEEDFILE
Prints the feed's title and, for every entry in document order, its title as text (an HTML
title unescaped) with white space simplified, the link it was given (empty when it has none:
feedparser's fallback to the entry's id is not a link), and its published time in UTC as
"yyyy-MM-ddTHH:mm:ss" (empty when it has none).
"""
import html
import json
import sys
import time

import feedparser


def main():
    parsed = feedparser.parse(sys.argv[1])
    if parsed.bozo and not parsed.entries:
        print("feedparser could not read the feed: %s" % parsed.bozo_exception, file=sys.stderr)
        return 1
    entries = []
    for entry in parsed.entries:
        stamp = entry.get("published_parsed")
        title = entry.get("title", "")
        if entry.get("title_detail", {}).get("type") == "text/html":
            title = html.unescape(title)
        entries.append({
            "title": " ".join(title.split()),
            "link": "" if entry.get("guidislink") else entry.get("link", ""),
            "published": time.strftime("%Y-%m-%dT%H:%M:%S", stamp) if stamp else "",
        })
    print(json.dumps({"channel": parsed.feed.get("title", ""), "entries": entries}))
    return 0


if __name__ == "__main__":
    sys.exit(main())

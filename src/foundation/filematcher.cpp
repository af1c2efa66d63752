#include "foundation/filematcher.h"

#include <QDir>
#include <QFileInfo>

FileMatcher::FileMatcher(int mode)
    : m_mode(mode)
{}

QList<MatchData> FileMatcher::matches(const QString &pattern)
{
    QList<MatchData> result;
    if (pattern.isEmpty())
        return result;
    QString text = pattern;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString directory;
    QString nameFilter;
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        // A bare name is looked up where relative names are resolved.
        directory = QStringLiteral(".");
        nameFilter = text;
    } else {
        directory = slash == 0 ? QStringLiteral("/") : text.left(slash);
        nameFilter = text.mid(slash + 1);
    }
    nameFilter = nameFilter.section(QLatin1Char('.'), 0, 0);
    const int typedLength = nameFilter.size();
    // Wildcard characters typed by the user are matched as themselves, not as patterns.
    for (const QChar special : {QLatin1Char('['), QLatin1Char('*'), QLatin1Char('?')})
        nameFilter.replace(special, QStringLiteral("[") + special + QLatin1Char(']'));

    const QDir dir(directory);
    if (!dir.exists())
        return result;
    QString shownDirectory = QFileInfo(dir.path()).canonicalFilePath();
    if (shownDirectory.isEmpty())
        return result;
    if (!shownDirectory.endsWith(QLatin1Char('/')))
        shownDirectory += QLatin1Char('/');

    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden;
    if (m_mode != 1)
        filters |= QDir::Files | QDir::System;
    // Without QDir::CaseSensitive the name filter ignores case; the directory part keeps the
    // case typed, as the file system needs it.
    const QStringList names = dir.entryList({nameFilter + QLatin1Char('*')},
                                            filters,
                                            QDir::Name | QDir::IgnoreCase | QDir::DirsFirst);
    int index = 0;
    for (const QString &name : names) {
        MatchData match;
        match.text = shownDirectory + name;
        match.matchPosition = shownDirectory.size();
        match.matchLength = qMin(typedLength, name.size());
        match.index = index++;
        result << match;
    }
    return result;
}

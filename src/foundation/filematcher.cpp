#include "foundation/filematcher.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

FileMatcher::FileMatcher(int kind)
    : m_kind(kind)
{}

FileMatcher::~FileMatcher() = default;

void FileMatcher::startMatch(const QString &pattern)
{
    m_listing.reset();
    m_prefix.clear();
    m_nameFilter = QRegularExpression();
    QString text = pattern;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString folder;
    QString name;
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        // A bare name is looked up where relative names are resolved.
        folder = QStringLiteral(".");
        name = text;
    } else {
        folder = slash == 0 ? QStringLiteral("/") : text.left(slash);
        name = text.mid(slash + 1);
    }
    // The name filter is the glob of the base name followed by "*": the name up to its first
    // '.', where "*", "?" and "[...]" keep their wildcard meaning.
    m_nameFilter
            = QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                         name.section(QLatin1Char('.'), 0, 0) + QLatin1Char('*')),
                                 QRegularExpression::CaseInsensitiveOption);

    const QFileInfo info(folder);
    if (!info.isDir())
        return;
    m_prefix = info.canonicalFilePath();
    if (m_prefix.isEmpty())
        return;
    if (!m_prefix.endsWith(QLatin1Char('/')))
        m_prefix += QLatin1Char('/');
    // Without QDir::Hidden and QDir::System hidden entries, sockets, devices and dangling links
    // are not listed. Names are compared here rather than by the iterator's name filters, so
    // that one step never reads more entries than its budget.
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (m_kind != 1)
        filters |= QDir::Files;
    m_listing = std::make_unique<QDirIterator>(m_prefix, filters);
}

bool FileMatcher::nextMatches(QList<MatchData> &matches, int budget)
{
    if (!m_listing)
        return false;
    for (int examined = 0; examined < budget; ++examined) {
        if (!m_listing->hasNext()) {
            m_listing.reset();
            return false;
        }
        m_listing->next();
        const QString name = m_listing->fileName();
        if (!m_nameFilter.match(name).hasMatch())
            continue;
        MatchData match;
        match.text = m_prefix + name;
        matches.append(match);
    }
    return true;
}

/*
 * Tracks one preprocessor run so that its recursion and growth stay bounded. An include is checked
 * with includeRefusal(), then its nested work is bracketed by enterInclude() and leaveInclude();
 * fragments are bracketed likewise. Both lists are stacks, so leaving must mirror entering. The
 * node and byte totals cover the whole run, and passing a limit throws.
 */
#include "foundation/xml/xmlppcontext.h"

#include "foundation/xml/xmlpp.h"

#include <QDir>
#include <QFileInfo>

XmlPPContext::XmlPPContext(const QString &topFile, bool confine)
{
    if (!topFile.isEmpty())
        m_openFiles.append(identity(topFile));
    if (confine)
        m_root = identity(QFileInfo(topFile).absolutePath());
}

QString XmlPPContext::identity(const QString &path)
{
    // A canonical path resolves links and "..", so two spellings of one file compare equal; a file
    // that does not exist has none and gets its cleaned absolute path.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString XmlPPContext::resolve(const QString &written, const QString &currentFile)
{
    if (QDir::isAbsolutePath(written))
        return written;
    return QFileInfo(currentFile).path() + QLatin1Char('/') + written;
}

QString XmlPPContext::includeRefusal(const QString &written, const QString &path) const
{
    const QString prefix = message(QStringLiteral("error: include file '"));
    const QString file = identity(path);
    if (!m_root.isEmpty()) {
        if (QDir::isAbsolutePath(written))
            return prefix + path + QStringLiteral("' is an absolute path");
        // The added slash keeps a sibling folder out: with root /a/doc, /a/docs/x.xml does not
        // match.
        if (!file.startsWith(m_root + QLatin1Char('/')))
            return prefix + path + QStringLiteral("' lies outside '") + m_root + QLatin1Char('\'');
    }
    if (m_openFiles.contains(file))
        return prefix + path + QStringLiteral("' includes itself");
    // The top file counts too: with it and 32 includes open, 33 > 32 refuses the next.
    if (m_openFiles.size() > XmlPP::MaximumIncludeDepth)
        return prefix + path
               + QStringLiteral("' is nested deeper than %1 includes")
                         .arg(int(XmlPP::MaximumIncludeDepth));
    return QString();
}

QStringList XmlPPContext::includeCycle(const QString &path) const
{
    const int first = m_openFiles.indexOf(identity(path));
    if (first < 0)
        return {};
    // With A, B and C open, including B gives B, C, B.
    return m_openFiles.mid(first) << identity(path);
}

void XmlPPContext::enterInclude(const QString &path)
{
    m_openFiles.append(identity(path));
}

void XmlPPContext::leaveInclude()
{
    m_openFiles.removeLast();
}

bool XmlPPContext::enterFragment(const QString &name)
{
    // Nothing is pushed here, so a false result must not be followed by leaveFragment().
    if (m_openFragments.contains(name))
        return false;
    m_openFragments.append(name);
    return true;
}

void XmlPPContext::leaveFragment()
{
    m_openFragments.removeLast();
}

void XmlPPContext::exceeded(const QString &what)
{
    throw BudgetExceeded{message(
            QStringLiteral("the output of includes, loops, fragments and macros exceeds ") + what)};
}

void XmlPPContext::spend(qint64 nodes, qint64 bytes)
{
    m_nodesMade += nodes;
    m_bytesMade += bytes;
    // Exactly 200000 nodes still pass; one more throws.
    if (m_nodesMade > MaximumOutputNodes)
        exceeded(QStringLiteral("%1 elements").arg(MaximumOutputNodes));
    if (m_bytesMade > MaximumOutputBytes)
        exceeded(QStringLiteral("%1 bytes").arg(MaximumOutputBytes));
}

void XmlPPContext::affordExpansion(qint64 characters) const
{
    // Only tests the limit; what is really made still has to go through spend().
    if (m_bytesMade + characters > MaximumOutputBytes)
        exceeded(QStringLiteral("%1 bytes").arg(MaximumOutputBytes));
}

QStringList XmlPPContext::commaList(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString XmlPPContext::lookupDefining(QMap<QString, QString> &variables, const QString &name)
{
    return variables[name];
}

QString XmlPPContext::message(const QString &text)
{
    return QStringLiteral("XmlPP::processConditionals(): ") + text;
}

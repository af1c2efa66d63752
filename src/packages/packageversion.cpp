/*
 * Turns version text into numbers, compares them and writes them back, for single versions and for
 * ranges. The four operators all go through compareVersions(), which looks at major, minor,
 * revision and build in that order and ignores the text. Equality with wildcards is not
 * transitive: 4.10 == 4 and 4 == 4.52, yet 4.10 < 4.52, so these operators do not suit a sorted
 * container or a sort.
 */
#include "packages/packageversion.h"

#include "foundation/productinfo.h"

#include <QStringList>

PackageVersion::PackageVersion(int major, int minor, int revision, int build)
    : major(major)
    , minor(minor)
    , revision(revision)
    , build(build)
{}

// Any slot may be null. free and build receive just their reset values, so a parsed version has an
// unspecified build and compareVersions() passes over it. "4.52b" gives major 4, minor 52,
// revision 2.
void PackageVersion::parse(
        const QString &text, int *major, int *minor, int *revision, QString *free, int *build)
{
    if (major)
        *major = -1;
    if (minor)
        *minor = -1;
    if (revision)
        *revision = -1;
    if (free)
        free->clear();
    if (build)
        *build = -1;

    const QStringList pieces = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    bool letter = false;
    if (pieces.size() >= 2) {
        QString m = pieces.at(1);
        const QChar last = m.isEmpty() ? QChar() : m.back();
        if (last >= QLatin1Char('a') && last <= QLatin1Char('z')) {
            letter = true;
            // The code of b is 98, so it gives 2. The letter is then chopped off, because toInt()
            // would read "52b" as 0.
            if (revision)
                *revision = last.unicode() - 96;
            m.chop(1);
        } else if (revision) {
            *revision = 0;
        }
        if (minor)
            *minor = m.toInt();
    }
    // A letter takes precedence over a third number: "4.52b.7" stays at revision 2, while "4.52.7"
    // replaces the 0 with 7.
    if (!letter && pieces.size() >= 3 && revision)
        *revision = pieces.at(2).toInt();
    if (!pieces.isEmpty() && major)
        *major = pieces.at(0).toInt();
}

PackageVersion PackageVersion::parse(const QString &text)
{
    // Text without any pieces, such as an empty string, leaves the version null, which the ranges
    // use as an open end.
    PackageVersion version;
    parse(text, &version.major, &version.minor, &version.revision, &version.text, &version.build);
    return version;
}

QString PackageVersion::toString() const
{
    QString result;
    if (major < 0)
        return result;
    result = QString::number(major);
    if (minor < 0)
        return result;
    // The minor is a whole number, not a decimal fraction: "4.5" has minor 5 and comes out as
    // "4.05".
    result += QLatin1Char('.') + QStringLiteral("%1").arg(minor, 2, 10, QLatin1Char('0'));
    if (revision > 0) {
        // Past z the letters go on through the character table; a number beyond it shows as
        // the replacement character rather than as a broken text.
        const qint64 code = 96 + qint64(revision);
        // Codes from 0xD800 to 0xDFFF are surrogates, which are no characters by themselves. The
        // sum is 64 bits wide because adding 96 to a revision near the int limit would overflow.
        const bool valid = code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        const char32_t character = valid ? char32_t(code) : char32_t(0xFFFD);
        result += QString::fromUcs4(&character, 1);
    }
    return result;
}

bool PackageVersion::isNull() const
{
    return major == -1 && minor == -1 && revision == -1;
}

namespace {

// The comparison of the five fields, shared by the four operators: Equal or Wildcard when
// the versions compare as the same, else the sign of the first field that differs.
enum class VersionOrder { Less, Greater, Equal, Wildcard };

VersionOrder compareVersions(const PackageVersion &a, const PackageVersion &b)
{
    // The major has no wildcard: -1 is compared as a number, so a null version is less than one
    // with major 0 or above.
    if (a.major != b.major)
        return a.major < b.major ? VersionOrder::Less : VersionOrder::Greater;
    if (a.minor == -1 || b.minor == -1)
        return VersionOrder::Wildcard;
    if (a.minor != b.minor)
        return a.minor < b.minor ? VersionOrder::Less : VersionOrder::Greater;
    if (a.revision == -1 || b.revision == -1)
        return VersionOrder::Wildcard;
    if (a.revision != b.revision)
        return a.revision < b.revision ? VersionOrder::Less : VersionOrder::Greater;
    if (a.build != -1 && b.build != -1 && a.build != b.build)
        return a.build < b.build ? VersionOrder::Less : VersionOrder::Greater;
    return VersionOrder::Equal;
}

} // namespace

bool PackageVersion::operator==(const PackageVersion &other) const
{
    const VersionOrder order = compareVersions(*this, other);
    return order == VersionOrder::Equal || order == VersionOrder::Wildcard;
}

bool PackageVersion::operator<(const PackageVersion &other) const
{
    return compareVersions(*this, other) == VersionOrder::Less;
}

bool PackageVersion::operator<=(const PackageVersion &other) const
{
    // Testing for "not Greater" lets a wildcard match pass, so 4 <= 4.52 and 4 >= 4.52 both hold.
    return compareVersions(*this, other) != VersionOrder::Greater;
}

bool PackageVersion::operator>=(const PackageVersion &other) const
{
    return compareVersions(*this, other) != VersionOrder::Less;
}

void PackageVersionRange::parse(const QString &text)
{
    if (text.contains(QLatin1Char('-'))) {
        // Empty pieces are kept here, so "-4.52" yields an empty first piece and a null from. The
        // dash guarantees at least two pieces, and any after the second are ignored.
        const QStringList pieces = text.split(QLatin1Char('-'));
        from = PackageVersion::parse(pieces.at(0));
        to = PackageVersion::parse(pieces.at(1));
    } else {
        from = PackageVersion::parse(text);
        to = from;
    }
}

PackageVersionRange PackageVersionRange::fromString(const QString &text)
{
    PackageVersionRange range;
    range.parse(text);
    return range;
}

bool PackageVersionRange::contains(const PackageVersion &version) const
{
    if (from.isNull())
        return version <= to;
    // An open upper end must be handled before the general test, where its major of -1 would put
    // 4.52 above it.
    if (to.isNull())
        return version >= from;
    if (from == to)
        return version == from;
    // Both ends belong to the range, down to the revision: "4.00-4.52" ends at revision 0 and so
    // leaves out 4.52b.
    return version >= from && version <= to;
}

bool PackageVersionRange::excludesCurrentRelease() const
{
    return !contains(currentReleaseVersion());
}

QString PackageVersionRange::toString() const
{
    // Must come first, or a range with two open ends would read " or earlier" with no version
    // before it.
    if (from.isNull() && to.isNull())
        return QString();
    if (from.isNull())
        return to.toString() + QLatin1String(" or earlier");
    if (to.isNull())
        return from.toString() + QLatin1String(" or later");
    if (from == to)
        return from.toString() + QLatin1String(" only");
    return from.toString() + QLatin1String(" to ") + to.toString();
}

const PackageVersion &currentReleaseVersion()
{
    // The static is parsed once, at the first call, and the returned reference stays valid
    // afterwards.
    static const PackageVersion release
            = PackageVersion::parse(QString::fromLatin1(productVersionNumber()));
    return release;
}

#pragma once

#include <QString>

// The version of a package, of a release in the release list or of the environment itself,
// such as 4.52 or 4.52b. A number of -1 is unspecified: in minor, revision and build it is a
// wildcard that makes two versions equal without ordering them (4 == 4.52, and neither is
// below the other).
class PackageVersion
{
public:
    PackageVersion() = default;
    PackageVersion(int major, int minor, int revision = -1, int build = -1);

    // Reads "major.minor[letter][.revision]" into the slots that are given, each reset first
    // (numbers to -1, text to empty). Empty pieces between dots are dropped; a lower-case
    // letter ending the minor is the revision (a = 1); pieces that are no number read as 0.
    static void
    parse(const QString &text, int *major, int *minor, int *revision, QString *free, int *build);
    static PackageVersion parse(const QString &text);

    // "4.52b": the major, "." and the minor in at least two digits, then the revision letter;
    // empty when the major is unspecified. The text and the build are never shown.
    QString toString() const;
    // True when major, minor and revision are all unspecified.
    bool isNull() const;

    bool operator==(const PackageVersion &other) const;
    bool operator<(const PackageVersion &other) const;
    bool operator<=(const PackageVersion &other) const;
    bool operator>=(const PackageVersion &other) const;

    int major = -1;
    int minor = -1;
    // 1 for the letter a ... 26 for z, or the third dotted number; 0 for none.
    int revision = -1;
    QString text;
    int build = -1;
};

// The environment releases a package supports: from one version to another, either end open
// (a null end), or exactly one version.
class PackageVersionRange
{
public:
    // "4.00-4.52", "4.00-" (or later), "-4.52" (or earlier) or "4.52" (only that one).
    void parse(const QString &text);
    static PackageVersionRange fromString(const QString &text);

    bool contains(const PackageVersion &version) const;
    // True when the environment's own release lies outside the range.
    bool excludesCurrentRelease() const;
    // "4.10 to 4.52", "4.10 or later", "4.52 or earlier", "4.52 only", or empty.
    QString toString() const;

    PackageVersion from;
    PackageVersion to;
};

// The environment's release version, read from the product information on first use.
const PackageVersion &currentReleaseVersion();

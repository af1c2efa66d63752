// The reader of "package" elements: PackageSystemPackageList::readPackages.

#include "foundation/productinfo.h"
#include "foundation/service.h"
#include "foundation/textutils.h"
#include "foundation/trace.h"
#include "packages/packagecontentsreader.h"
#include "packages/packagesystempackagelist.h"
#include "projects/macroexpander.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>

#include <memory>

namespace {

// How many candidates the wildcard entries of one read may look at in all. Every "*" entry
// looks at every record, so a hostile list of many packages that each name "*" would take
// time and links in the square of its size; a real list stays far below this.
constexpr qint64 wildcardCandidateBudget = 1'000'000;
// Counted after macro expansion: a pattern of 256 characters is still matched, one of 257 is
// skipped.
constexpr int maximumPatternLength = 256;

QStringList nameList(const QString &text)
{
    // Splits at semicolons and drops empty entries but keeps spaces: "a;;b; c" gives "a", "b" and
    // " c".
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Whole-name match of a pattern in which '*' stands for any run of characters and '?' for
// one; every other character, '[' included, stands for itself. Letter case counts. Linear
// in the name for each star, so a hostile pattern cannot make it explode.
bool wildcardMatches(const QString &pattern, const QString &name)
{
    // p and n are the positions in pattern and name. star is the position of the last star met, or
    // -1, and resume is where in the name the text after that star was last tried. For "a*c" and
    // "abcc" the star first takes nothing, then "b", then "bc", and only the last leaves the
    // pattern and the name to end together.
    int p = 0;
    int n = 0;
    int star = -1;
    int resume = 0;
    while (n < name.size()) {
        if (p < pattern.size()
            && (pattern.at(p) == QLatin1Char('?') || pattern.at(p) == name.at(n))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            // The star begins with an empty run; its place is remembered so that the run can grow
            // later.
            star = p++;
            resume = n;
        } else if (star >= 0) {
            // A mismatch after a star lets the star take one more character and tries the rest of
            // the pattern again from there. Going back to the last star is enough, since an
            // earlier one could gain nothing by a longer run.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing:
    // "ab*" matches "ab", while "ab?" does not.
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// Whether an installed file's name stays below the directory it is relative to. The removal
// of a package deletes these files, so a description must not name one elsewhere.
bool isConfinedFileName(const QString &name)
{
    // A leading separator of either kind would make the name independent of the package's
    // directory.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    // Catches names that start with a drive letter, such as "C:file", which also need no leading
    // separator to point elsewhere.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = name.split(separators);
    // Whole parts are compared, so "a..b" is allowed, while "x/../y" is refused although it would
    // stay below the directory.
    return !parts.contains(QStringLiteral(".."));
}

quint32 crcFromText(QString text)
{
    // The prefix is optional: "0x1A" and "1a" both give 26. Text that is empty, not hexadecimal or
    // too large for 32 bits gives 0, the result of a failed toUInt.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text.remove(0, 2);
    return text.toUInt(nullptr, 16);
}

QString attribute(const QDomElement &element, const char *name)
{
    // A missing attribute reads as an empty string, so the code below does not distinguish it from
    // one that is present but empty.
    return element.attribute(QString::fromLatin1(name));
}

QDomElement firstElementBelow(const QDomElement &element, const char *tag)
{
    // The search covers descendants at any depth, not just direct children. Without a match the
    // result is a null element, which callers test with isNull.
    return element.elementsByTagName(QString::fromLatin1(tag)).item(0).toElement();
}

// The attributes that describe a package, with their defaults and derived texts; read when
// the record is made and never again.
void readDescriptiveAttributes(PackageSystemPackageInfo &record, const QDomElement &element)
{
    // The steps below build on each other: the attributes as written, then the fallbacks for
    // names, then the type, and last the title and description that are made from them.
    record.title = attribute(element, "title");
    record.description = attribute(element, "description");
    record.companyName = attribute(element, "company_name");
    record.cpuManufacturer = attribute(element, "cpu_manufacturer");
    record.cpuName = attribute(element, "cpu_name");
    record.cpuFamily = attribute(element, "cpu_family");
    record.boardManufacturer = attribute(element, "board_manufacturer");
    record.boardName = attribute(element, "board_name");
    record.badge = attribute(element, "badge");
    record.author = attribute(element, "author");
    record.keywords = nameList(attribute(element, "keywords"));

    // Has to come before the title and description are derived, because both use these names.
    if (record.cpuName.isEmpty())
        record.cpuName = record.cpuFamily;
    if (record.boardManufacturer.isEmpty())
        record.boardManufacturer = record.cpuManufacturer;

    const QString type = attribute(element, "type");
    // Without a type attribute the board name decides: a package that names a board is a board
    // package, otherwise it is a CPU package. A type that is given but not known becomes Other.
    if (type.isEmpty()) {
        record.type = record.boardName.isEmpty() ? PackageSystemPackageInfo::Cpu
                                                 : PackageSystemPackageInfo::Board;
    } else {
        const int known = PackageSystemPackageInfo::typeFromName(type);
        record.type = known < 0 ? PackageSystemPackageInfo::Other : known;
    }

    const bool cpu = record.type == PackageSystemPackageInfo::Cpu;
    const bool board = record.type == PackageSystemPackageInfo::Board;
    // Only CPU and board packages get a derived title; one of another type that has none keeps it
    // empty. The title is plain text, which the pages escape when they show it.
    if (record.title.isEmpty()) {
        if (cpu) {
            record.title = record.cpuManufacturer + QLatin1Char(' ') + record.cpuName
                           + QLatin1String(" CPU Support Package");
        } else if (board) {
            // Avoids a doubled word: the board name "Evalboard" gives "Evalboard Support Package",
            // while "X1" gives "X1 Board Support Package".
            const bool endsInBoard
                    = record.boardName.endsWith(QLatin1String("board"), Qt::CaseInsensitive);
            record.title = record.boardManufacturer + QLatin1Char(' ') + record.boardName
                           + (endsInBoard ? QLatin1String(" Support Package")
                                          : QLatin1String(" Board Support Package"));
        }
    }
    // The description is HTML; the names that go into it are text from the description or a
    // downloaded list and are escaped, so that they can add no markup of their own.
    if (record.description.isEmpty()) {
        if (cpu) {
            record.description = QLatin1String("This package contains project templates and "
                                               "system files for the <b>")
                                 + escapeHtml(record.cpuManufacturer) + QLatin1Char(' ')
                                 + escapeHtml(record.cpuName) + QLatin1String("</b>.");
        } else if (board) {
            record.description = QLatin1String("This package contains project templates, "
                                               "system files and example programs for the <b>")
                                 + escapeHtml(record.boardManufacturer) + QLatin1Char(' ')
                                 + escapeHtml(record.boardName) + QLatin1String("</b>.");
        }
    }
}

bool isArchiveType(const QString &fileType)
{
    return fileType.compare(QLatin1String("qvArchive"), Qt::CaseInsensitive) == 0
           || fileType.compare(QLatin1String("hzr"), Qt::CaseInsensitive) == 0;
}

void linkDependency(PackageSystemPackageInfo *dependent, PackageSystemPackageInfo *dependency)
{
    // Both ends of a link are written together, so it can be followed from either package. The
    // first argument is the package that needs the second; mixing them up reverses the dependency.
    dependent->dependencies.insert(dependency->name, dependency);
    dependency->dependents.insert(dependent->name, dependent);
}

} // namespace

// Merges the package elements of a document into the list and returns the last record read, or
// null if there was none. The records are made in a first pass and linked in later ones, so an
// entry may refer to a package that comes after it in the document. The installed argument decides
// whether an entry's version is the installed or the available one.
PackageSystemPackageInfo *PackageSystemPackageList::readPackages(const QDomDocument &document,
                                                                 bool installed,
                                                                 bool checkCompatibility,
                                                                 bool readContents)
{
    QVector<QDomElement> elements;
    const QDomNodeList found = document.elementsByTagName(QStringLiteral("package"));
    // The elements are collected once, so that the three passes walk the same sequence.
    elements.reserve(found.count());
    for (int i = 0; i < found.count(); ++i)
        elements.append(found.item(i).toElement());

    PackageContentsReader &contentsReader = Service<PackageContentsReader>::get();
    const MacroExpander *expander = MacroExpander::instance();
    PackageSystemPackageInfo *last = nullptr;

    // Pass 1: records and values.
    for (const QDomElement &element : elements) {
        // The attribute holds a product family code and a release range separated by a colon;
        // further parts are not used.
        const QStringList compatibility
                = attribute(element, "kqb_versions").split(QLatin1Char(':'), Qt::SkipEmptyParts);
        PackageVersionRange range;
        if (!compatibility.isEmpty()) {
            bool isNumber = false;
            const int code = compatibility.at(0).toInt(&isNumber, 10);
            // Only a code that is a number and differs from this product's excludes the package;
            // text that is not a number lets it through.
            if (isNumber && code != productFamilyCode() && checkCompatibility)
                continue;
        }
        if (compatibility.size() >= 2) {
            // Parsed even when compatibility is not checked, because the range is stored in the
            // record below.
            range.parse(compatibility.at(1));
            if (checkCompatibility && range.excludesCurrentRelease())
                continue;
        }

        const QString name = attribute(element, "name");
        if (name.isEmpty())
            continue;
        const QString version = attribute(element, "version");
        const QString md5 = attribute(element, "md5");
        const QString sha256 = attribute(element, "sha256");
        QString fileType = attribute(element, "filetype");
        if (fileType.isEmpty())
            fileType = QStringLiteral("qvPackage");

        // A package already in the list, from an earlier entry or an earlier read, keeps its
        // title, description, type and file name; only the values after this block are brought up
        // to date.
        PackageSystemPackageInfo *record = findPackage(name);
        if (!record) {
            auto made = std::make_unique<PackageSystemPackageInfo>();
            made->name = name;
            made->isArchive = isArchiveType(fileType);
            made->fileName = name + QLatin1Char('.') + fileType;
            readDescriptiveAttributes(*made, element);
            record = add(std::move(made));
        }

        const QDomElement history = firstElementBelow(element, "history");
        // An entry without a history element leaves the release notes of an earlier read alone.
        if (!history.isNull())
            contentsReader.readReleaseNotes(*record, history.firstChild());

        // The range is replaced with each entry, while the two checksums below keep their earlier
        // values when the entry gives none.
        record->supportedReleases = range;
        if (!md5.isEmpty())
            record->md5 = md5;
        if (!sha256.isEmpty())
            record->sha256 = sha256;

        bool walkContents = readContents;
        if (installed) {
            record->installedVersion = PackageVersion::parse(version);
            const QDomNodeList files = element.elementsByTagName(QStringLiteral("installed_file"));
            for (int i = 0; i < files.count(); ++i) {
                const QDomElement file = files.item(i).toElement();
                const QString fileName = attribute(file, "file_name");
                // A refused name is left out by itself; the package and its other files are still
                // read.
                if (isConfinedFileName(fileName))
                    record->installedFiles.insert(fileName, crcFromText(attribute(file, "crc32")));
            }
            record->installationDirectory = attribute(element, "installation_directory");
        } else {
            record->availableVersion = PackageVersion::parse(version);
            // An installed package keeps the documentation read from its installed description
            // instead of that of the available version. This works only if the installed packages
            // are read before the available ones.
            if (!record->installedVersion.isNull())
                walkContents = false;
        }

        if (walkContents) {
            // Cleared first so that reading a package again does not add its documentation a
            // second time.
            record->documentationGroups.clear();
            record->documents.clear();
            contentsReader.readContents(*record, element.firstChild(), installed);
        }
        last = record;
    }

    // Pass 2: dependency links.
    qint64 wildcardCandidates = 0;
    bool wildcardsCut = false;
    for (const QDomElement &element : elements) {
        const QStringList dependencies = nameList(attribute(element, "dependencies"));
        const QStringList dependents = nameList(attribute(element, "dependents"));
        if (dependencies.isEmpty() && dependents.isEmpty())
            continue;
        // Looked up again by name because the first pass may have skipped this element. The lookup
        // gives null unless another entry or an earlier read made a record of that name.
        PackageSystemPackageInfo *record = findPackage(attribute(element, "name"));
        if (!record)
            continue;
        // Limits the wildcard entries only; a dependent given by its exact name is linked whatever
        // its type.
        const QStringList types = nameList(attribute(element, "dependent_types"));

        for (const QString &entry : dependencies) {
            if (PackageSystemPackageInfo *dependency
                = findPackage(expander->replaceSystemMacros(entry))) {
                // A dependency that is not in the list is passed over without a message.
                linkDependency(record, dependency);
            }
        }
        for (const QString &entry : dependents) {
            const QString expanded = expander->replaceSystemMacros(entry);
            // The plain star matches each name, so the matcher is not run for it.
            const bool everything = expanded == QLatin1String("*");
            if (everything || expanded.contains(QLatin1Char('*'))
                || expanded.contains(QLatin1Char('?'))) {
                // The whole list is charged before the loop runs, so an entry over the budget is
                // dropped entirely and not half linked. With 1,000 packages, 1,000 wildcard
                // entries reach exactly 1,000,000 and are still handled; the next one is not.
                wildcardCandidates += qint64(m_names.size());
                if (wildcardCandidates > wildcardCandidateBudget) {
                    // The warning appears once per read. The count does not go down again, so
                    // later wildcard entries are dropped as well, while exact names continue to be
                    // linked.
                    if (!wildcardsCut) {
                        traceMessage("warning",
                                     1,
                                     "package list: too many wildcard dependents; those from "
                                     "package %s on are ignored",
                                     qUtf8Printable(record->name));
                    }
                    wildcardsCut = true;
                    continue;
                }
                // The matcher's time grows with the pattern's length times the name's; a
                // pattern longer than any package name's could ever be is ignored.
                if (expanded.size() > maximumPatternLength)
                    continue;
                for (const auto &named : m_names) {
                    PackageSystemPackageInfo *candidate = named.second;
                    // A wildcard often matches the package that declares it, which must not become
                    // its own dependency.
                    if (candidate == record)
                        continue;
                    if (!everything && !wildcardMatches(expanded, candidate->name))
                        continue;
                    if (!types.isEmpty()
                        && !types.contains(PackageSystemPackageInfo::typeName(candidate->type))) {
                        continue;
                    }
                    // The entry lists packages that need this one, so the candidate is the
                    // dependent and the record is the dependency.
                    linkDependency(candidate, record);
                }
            } else if (PackageSystemPackageInfo *dependent = findPackage(expanded)) {
                linkDependency(dependent, record);
            }
        }
    }

    // Pass 3: replacement links.
    for (const QDomElement &element : elements) {
        // Names in these two lists are looked up as written; macros and wildcards have no meaning
        // here.
        const QStringList replaces = nameList(attribute(element, "replaces"));
        const QStringList uninstalls = nameList(attribute(element, "uninstalls"));
        if (replaces.isEmpty() && uninstalls.isEmpty())
            continue;
        PackageSystemPackageInfo *record = findPackage(attribute(element, "name"));
        if (!record)
            continue;
        for (const QString &name : replaces) {
            if (PackageSystemPackageInfo *replaced = findPackage(name)) {
                // Recorded on both packages, because the status page shows the relation from
                // either side.
                record->replaces.insert(replaced->name, replaced);
                replaced->replacedBy.insert(record->name, record);
            }
        }
        for (const QString &name : uninstalls) {
            if (PackageSystemPackageInfo *removed = findPackage(name))
                record->uninstalls.insert(removed->name, removed);
        }
    }
    // Still null when no element had a name and passed the compatibility checks.
    return last;
}

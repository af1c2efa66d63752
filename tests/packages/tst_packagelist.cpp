/*
 * Exercises the in-memory package list: exact lookup by name, the two sort orders, title
 * uniqueness, missing dependencies and transitive closures. The helpers build small record graphs:
 * addRecord() hands a record over to the list and returns a plain pointer, and link() joins two
 * records in both directions, so that dependencies and dependents can be walked from either end.
 * The names() overloads turn results into strings, so an expected value checks content and order
 * together.
 */
#include "packages/packagesystempackagelist.h"
#include "testregistry.h"

#include <QStringList>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The list takes over the record, so the returned pointer does not own it. A null title falls back
// to the name, while an empty but non-null one would be kept. Without an installed version, a null
// string is parsed, which the tests count as not installed.
PackageSystemPackageInfo *addRecord(PackageSystemPackageList &list,
                                    const QString &name,
                                    const QString &title = QString(),
                                    const QString &installed = QString())
{
    auto record = std::make_unique<PackageSystemPackageInfo>();
    record->name = name;
    record->title = title.isNull() ? name : title;
    record->installedVersion = PackageVersion::parse(installed);
    return list.add(std::move(record));
}

// Both maps are keyed by name, so the two names must be set before linking. Writing one side alone
// would leave collectDependencies() and collectDependents() with different views of the same
// graph.
void link(PackageSystemPackageInfo *dependent, PackageSystemPackageInfo *dependency)
{
    dependent->dependencies.insert(dependency->name, dependency);
    dependency->dependents.insert(dependent->name, dependent);
}

QStringList names(const QList<PackageSystemPackageInfo *> &records)
{
    QStringList result;
    for (const PackageSystemPackageInfo *record : records)
        result << record->name;
    return result;
}

// This can be an overload of its own only where QVector and QList are distinct types.
QStringList names(const QVector<PackageSystemPackageInfo *> &records)
{
    return names(records.toList());
}

// Nothing is sorted here: the keys come in the set's own order, so the closure tests also pin that
// order.
QStringList names(const PackageInfoSet &set)
{
    return set.keys();
}

} // namespace

class tst_PackageList : public QObject
{
    Q_OBJECT

private slots:
    void findsNamesExactly();
    void keepsBothOrders();
    void uniqueTitleOnlyForExactTwins();
    void missingPackagesOfInstalledRecords();
    void closuresFollowCyclesAndStopAtSeeds();
    void closureOfALongChainNeedsNoDeepStack();
    void installationDirectoryTextDefaultsToPackagesDir();
};

void tst_PackageList::findsNamesExactly()
{
    PackageSystemPackageList list;
    // The names go in out of order, with "Zeta" after "name" although upper case sorts first, so
    // lookup must not depend on the order of insertion.
    for (const char *name : {"name", "Zeta", "alpha", "beta"})
        addRecord(list, QString::fromLatin1(name));
    QCOMPARE(list.findPackage(QStringLiteral("name"))->name, QStringLiteral("name"));
    // Another case, a mere prefix and a null string must all give null instead of a near match.
    QVERIFY(!list.findPackage(QStringLiteral("Name")));
    QVERIFY(!list.findPackage(QStringLiteral("nam")));
    QVERIFY(!list.findPackage(QString()));
    QCOMPARE(list.findPackage(QStringLiteral("Zeta"))->name, QStringLiteral("Zeta"));
    // Clearing has to empty the lookup as well as the count, or a name could still lead to a
    // dropped record.
    list.clear();
    QCOMPARE(list.count(), 0);
    QVERIFY(!list.findPackage(QStringLiteral("name")));
}

void tst_PackageList::keepsBothOrders()
{
    PackageSystemPackageList list;
    addRecord(list, QStringLiteral("b"), QStringLiteral("banana"));
    addRecord(list, QStringLiteral("C"), QStringLiteral("Apple"));
    addRecord(list, QStringLiteral("a"), QStringLiteral("cherry"));
    addRecord(list, QStringLiteral("d"), QStringLiteral("apricot"));
    // Names in plain order (upper case first), titles without regard to case.
    QCOMPARE(names(list.byName()), (QStringList{"C", "a", "b", "d"}));
    // Ignoring case, the titles run Apple, apricot, banana, cherry, which gives the names C, d, b,
    // a.
    QCOMPARE(names(list.byTitle()), (QStringList{"C", "d", "b", "a"}));
    // A title equal to known ones but for case goes before them.
    addRecord(list, QStringLiteral("e"), QStringLiteral("APPLE"));
    addRecord(list, QStringLiteral("B"), QStringLiteral("apple"));
    QCOMPARE(names(list.byName()), (QStringList{"B", "C", "a", "b", "d", "e"}));
    // The latest of the equal titles comes first: "APPLE" puts e before C, then "apple" puts B
    // before e.
    QCOMPARE(names(list.byTitle()), (QStringList{"B", "e", "C", "d", "b", "a"}));
}

void tst_PackageList::uniqueTitleOnlyForExactTwins()
{
    PackageSystemPackageList list;
    PackageSystemPackageInfo *lower
            = addRecord(list, QStringLiteral("x1"), QStringLiteral("board kit"));
    PackageSystemPackageInfo *upper
            = addRecord(list, QStringLiteral("x2"), QStringLiteral("Board Kit"));
    PackageSystemPackageInfo *other
            = addRecord(list, QStringLiteral("x3"), QStringLiteral("Other"));
    // Sorting ignores case but uniqueness does not: "board kit" and "Board Kit" are neighbours in
    // title order and still count as different.
    QVERIFY(lower->uniqueTitle);
    QVERIFY(upper->uniqueTitle);

    // The exact twin of the title that sorts second in its case-blind run still finds it.
    PackageSystemPackageInfo *twin
            = addRecord(list, QStringLiteral("x4"), QStringLiteral("board kit"));
    // Newcomers go to the front of their run, which now reads x4, x2, x1. The twin x1 is therefore
    // not next to x4, and looking at the neighbour alone would miss it. The flag must also change
    // on the older record.
    QVERIFY(!twin->uniqueTitle);
    QVERIFY(!lower->uniqueTitle);
    QVERIFY(upper->uniqueTitle);
    QVERIFY(other->uniqueTitle);

    PackageSystemPackageInfo *third
            = addRecord(list, QStringLiteral("x0"), QStringLiteral("board kit"));
    QVERIFY(!third->uniqueTitle);
    QVERIFY(upper->uniqueTitle);
}

void tst_PackageList::missingPackagesOfInstalledRecords()
{
    PackageSystemPackageList list;
    QVERIFY(list.missingPackages().isEmpty());

    PackageSystemPackageInfo *app
            = addRecord(list, QStringLiteral("app"), {}, QStringLiteral("1.00"));
    PackageSystemPackageInfo *tool
            = addRecord(list, QStringLiteral("tool"), {}, QStringLiteral("1.00"));
    PackageSystemPackageInfo *lib = addRecord(list, QStringLiteral("lib"));
    PackageSystemPackageInfo *core = addRecord(list, QStringLiteral("core"));
    PackageSystemPackageInfo *extra = addRecord(list, QStringLiteral("extra"));
    PackageSystemPackageInfo *offered = addRecord(list, QStringLiteral("offered"));
    link(app, lib);
    link(tool, lib);
    link(tool, core);
    link(app, tool);      // installed: not missing
    link(offered, extra); // the dependencies of a package that is not installed do not count
    // Both installed packages need lib, yet it is listed once. The result is ordered by name, so
    // core precedes lib although lib was linked first.
    QCOMPARE(names(list.missingPackages()), (QStringList{"core", "lib"}));

    // The versions are changed on the records without telling the list, so missingPackages() must
    // go by their present state.
    for (PackageSystemPackageInfo *record : {app, tool})
        record->installedVersion = PackageVersion();
    QVERIFY(list.missingPackages().isEmpty());
}

void tst_PackageList::closuresFollowCyclesAndStopAtSeeds()
{
    PackageSystemPackageList list;
    PackageSystemPackageInfo *a = addRecord(list, QStringLiteral("a"));
    PackageSystemPackageInfo *b = addRecord(list, QStringLiteral("b"));
    PackageSystemPackageInfo *c = addRecord(list, QStringLiteral("c"));
    PackageSystemPackageInfo *d = addRecord(list, QStringLiteral("d"));
    PackageSystemPackageInfo *e = addRecord(list, QStringLiteral("e"));
    link(a, b);
    link(b, a);
    link(b, c);
    link(c, d);
    link(e, c);

    PackageInfoSet set;
    a->collectDependencies(set);
    // The start record is in its own closure here because b leads back to it. In the next case c
    // is absent from its own result, as no link returns to it.
    QCOMPARE(names(set), (QStringList{"a", "b", "c", "d"}));

    set.clear();
    c->collectDependencies(set);
    QCOMPARE(names(set), QStringList{"d"});

    // The set has to be emptied between walks, since records left in it would act as seeds and cut
    // the next walk short.
    set.clear();
    d->collectDependents(set);
    QCOMPARE(names(set), (QStringList{"a", "b", "c", "e"}));

    // A seeded record is not walked through.
    set.clear();
    // From a the walk reaches b, then meets c already in the set and stops there, so d stays out.
    set.insert(c->name, c);
    a->collectDependencies(set);
    QCOMPARE(names(set), (QStringList{"a", "b", "c"}));
}

void tst_PackageList::closureOfALongChainNeedsNoDeepStack()
{
    // Deeper than a walk that recurses per link could go on the default stack.
    const int length = 100000;
    // The vector owns the records here and no list is involved; link() stores plain pointers that
    // stay valid as long as the vector does.
    std::vector<std::unique_ptr<PackageSystemPackageInfo>> chain(length);
    for (int i = 0; i < length; ++i) {
        chain[i] = std::make_unique<PackageSystemPackageInfo>();
        chain[i]->name = QString::number(i);
        if (i > 0)
            link(chain[i - 1].get(), chain[i].get());
    }
    PackageInfoSet set;
    chain.front()->collectDependencies(set);
    // Without a cycle the start is not collected, so 100000 records give 99999 in either
    // direction.
    QCOMPARE(set.size(), length - 1);
    set.clear();
    chain.back()->collectDependents(set);
    QCOMPARE(set.size(), length - 1);
}

void tst_PackageList::installationDirectoryTextDefaultsToPackagesDir()
{
    PackageSystemPackageInfo record;
    // An unset directory yields the default text, while a set one comes back as written, with its
    // variable unexpanded.
    QCOMPARE(record.installationDirectoryText(), QStringLiteral("$(PackagesDir)"));
    record.installationDirectory = QStringLiteral("$(AmbrelDir)/targets");
    QCOMPARE(record.installationDirectoryText(), QStringLiteral("$(AmbrelDir)/targets"));
}

// No widgets are used, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(tst_PackageList)
#include "tst_packagelist.moc"

#include "foundation/pathmap.h"

void PathMap::addMapping(const Path &from, const Path &to, bool recordRoots)
{
    fileMappings.insert(from, to);
    if (!recordRoots)
        return;
    QStringList debugParts = rootComponents(from);
    // The common tail is found without regard to case; the local root keeps its letters, or
    // the names rewritten through it would not exist on a file system that minds them.
    const QStringList localKeys = rootComponents(to);
    QStringList localParts = writtenComponents(to);
    int dropped = 0;
    while (!debugParts.isEmpty() && dropped < localKeys.size()
           && debugParts.last() == localKeys.at(localKeys.size() - 1 - dropped)) {
        debugParts.removeLast();
        localParts.removeLast();
        ++dropped;
    }
    // A debug root that is only the file system's root or a drive would claim every name.
    if (debugParts.size() < 2 || localParts.isEmpty() || dropped == 0)
        return;
    for (const RootMapping &root : qAsConst(rootMappings)) {
        if (root.first == debugParts)
            return;
    }
    rootMappings.append(qMakePair(debugParts, localParts));
}

bool PathMap::lookup(const Path &from, Path &to) const
{
    const auto found = fileMappings.constFind(from);
    if (found == fileMappings.constEnd())
        return false;
    to = found.value();
    return true;
}

QString PathMap::mapThroughRoots(const Path &path) const
{
    const QStringList parts = rootComponents(path);
    const RootMapping *best = nullptr;
    int bestCount = 0;
    for (const RootMapping &root : rootMappings) {
        if (root.first.isEmpty())
            continue;
        // The whole debug root must lead the name: sharing its first components (on Linux
        // every absolute name shares the empty first one) makes no match.
        int count = 0;
        while (count < root.first.size() && count < parts.size()
               && root.first.at(count) == parts.at(count))
            ++count;
        if (count == root.first.size() && count > bestCount) {
            best = &root;
            bestCount = count;
        }
    }
    if (!best)
        return QString();
    return (best->second + writtenComponents(path).mid(bestCount)).join(QLatin1Char('/'));
}

QStringList PathMap::toStringList() const
{
    QStringList list;
    for (auto mapping = fileMappings.cbegin(); mapping != fileMappings.cend(); ++mapping)
        list << mapping.key().toString() << mapping.value().toString();
    return list;
}

void PathMap::setFromStringList(const QStringList &list)
{
    clear();
    for (int i = 0; i + 1 < list.size(); i += 2)
        addMapping(Path(list.at(i)), Path(list.at(i + 1)), true);
}

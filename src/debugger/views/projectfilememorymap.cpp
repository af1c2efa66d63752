/*
 * Finds a project's memory map file and turns its segment elements into address ranges. segments()
 * resolves the file name for the configuration and hands it to readFile(), which loads the XML and
 * lets addSegments() walk the tree into the caller's list.
 */
#include "debugger/views/projectfilememorymap.h"
#include "debugger/addressrangelist.h"
#include "foundation/xml/xmldocument.h"
#include "foundation/xml/xmlelement.h"
#include "projects/projectsystem.h"

#include <QDir>

namespace {

// A number attribute as memory map files write them: decimal, hexadecimal after "0x", octal
// after a leading 0.
bool numberAttribute(const XMLElement *element, const char *name, quint64 &value)
{
    bool ok = false;
    // Text with anything after the number, such as "64K", fails as a whole, and so does empty
    // text.
    value = QString::fromUtf8(element->attribute(name)).trimmed().toULongLong(&ok, 0);
    return ok;
}

void addSegments(const XMLNode *node, AddressRangeList &out)
{
    for (const XMLNode *child = node->firstChild(); child; child = child->nextSibling()) {
        if (child->type() != XMLNode::Element)
            continue;
        const auto *element = static_cast<const XMLElement *>(child);
        if (element->name() == "MemorySegment") {
            quint64 start = 0;
            quint64 size = 0;
            // A segment without a start or with no bytes has no range to show.
            if (numberAttribute(element, "start", start) && numberAttribute(element, "size", size)
                && size > 0 && start <= 0xffffffffu) {
                // The end is cut to 32 bits: start 0xfffffff0 with size 0x20 would end at
                // 0x10000000f and ends at 0xffffffff.
                const quint64 last = std::min<quint64>(start + size - 1, 0xffffffffu);
                out.insert(quint32(start),
                           quint32(last),
                           0,
                           false,
                           element->attribute("name").constData());
            }
        }
        // Goes into elements of other names as well, so segments are found at any depth.
        addSegments(child, out);
    }
}

} // namespace

bool ProjectFileMemoryMap::readFile(const QString &path, AddressRangeList &out)
{
    XMLDocument document;
    if (!document.load(path) || !document.root())
        return false;
    addSegments(document.root(), out);
    // A readable file without segments still answers true.
    return true;
}

bool ProjectFileMemoryMap::segments(ProjectElement *project,
                                    const QString &configuration,
                                    AddressRangeList &out)
{
    ProjectSystem *system = ProjectSystem::instance();
    if (!system || !project || !system->memoryMapFileClass)
        return false;
    const QString file
            = system->expandedPropertyValue(project, system->memoryMapFileClass, configuration);
    if (file.isEmpty())
        return false;
    // absoluteFilePath() leaves an absolute path as it is.
    return readFile(QDir(system->projectDirectory(project)).absoluteFilePath(file), out);
}

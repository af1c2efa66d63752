#pragma once

// The outline window's builders: the code outline from the code model's symbols, the outline
// of documentation markup, the element tree of XML, memory-map and device-tree files, and the
// reader of compiled device trees.

#include "codemodel/codemodelrecords.h"

#include <QByteArray>
#include <QString>

#include <memory>

class DocumentLines;
class Q3ListView;
class Q3ListViewItem;
class QIODevice;
class XMLElement;
class XMLNode;

namespace OutlineBuilders {

// Which rows of a code outline gather into group rows.
struct CodeOptions
{
    bool groupDefines = true;
    bool groupIncludes = true;
    bool groupFileScope = true;
};

// Appends the code outline of the records, in their order, to the list.
void buildCodeOutline(Q3ListView *view,
                      const CodeModelSymbols &records,
                      const CodeOptions &options);
// The preview of a code outline: each top-level row with a documentation comment as its
// signature (functions) or text, then the comment; every inserted text escaped.
QString codeOutlineHtml(const Q3ListView *view);

// Appends the chapters, sections, subsections and tasks of a documentation markup file.
void buildMarkupOutline(Q3ListView *view, const DocumentLines &lines);

// Appends the element tree of the node and its following siblings under parent (the list's
// top level when null). memoryMap fills the register fields of element rows; plain is 1 for
// XML files, 0 for device trees.
void buildElementTree(
        Q3ListView *view, Q3ListViewItem *parent, const XMLNode *first, bool memoryMap, int plain);

// Reads a compiled device tree ("dtc -O dts" output) into an element tree: nodes become
// elements named by their first word, assignments their attributes. Null when the file holds
// no node; doctype becomes "dts-v1" when the file says so.
std::unique_ptr<XMLElement> readDeviceTree(QIODevice &file, QByteArray *doctype);

} // namespace OutlineBuilders

/*
 * Each file type is one text row, which add() splits into a name and the extensions indexed under
 * it. The row list keeps rows in the order they were added, while the index keeps the first type
 * given to an extension. The order of the rows in fill() therefore decides what typeName()
 * answers.
 */
#include "properties/filetyperegistry.h"

#include "foundation/productinfo.h"

FileTypeRegistry &FileTypeRegistry::instance()
{
    static FileTypeRegistry registry = [] {
        FileTypeRegistry made;
        made.fill(productSupportsCpp(), QString::fromUtf8(productAssemblerExtensions()));
        return made;
    }();
    return registry;
}

void FileTypeRegistry::fill(bool supportsCpp, const QString &extraAssemblerExtensions)
{
    add(QStringLiteral("C Source Files|c"));
    add(QStringLiteral("C Header Files|h"));
    add(QStringLiteral("C Files|c;h"));
    if (supportsCpp) {
        // With C++, "c" and "h" already have a type from the rows above, so this row claims the
        // other five extensions: "cpp" resolves to "C and C++ Files". The three rows after it add
        // entries but change no lookup.
        add(QStringLiteral("C and C++ Files|c;cpp;cxx;cc;h;hpp;hxx"));
        add(QStringLiteral("C++ Source Files|cpp;cxx;cc"));
        add(QStringLiteral("C++ Header Files|hpp;hxx"));
        add(QStringLiteral("C++ Files|cpp;cxx;cc;h;hpp;hxx"));
    }
    add(QStringLiteral("Text Files|txt;log"));
    if (extraAssemblerExtensions.isEmpty())
        add(QStringLiteral("Assembly Source Files|asm;s;inc"));
    else
        add(QStringLiteral("Assembly Source Files|asm;s;inc;") + extraAssemblerExtensions);
    add(QStringLiteral("Java Source Files|java"));
    add(QStringLiteral("JavaScript Files|js;jse;scr"));
    add(QStringLiteral("Web Files|htm;html;css"));
    add(QStringLiteral("XML Files|xml;xsd;xsl;xslt"));
    add(QStringLiteral("VHDL Files|vhd;vhdl;bsd;bsdl"));
    add(QStringLiteral("STAPL Files|stapl;jam"));
    add(QStringLiteral("Project Files|qvProject"));
    add(QStringLiteral("All Files|*"));
}

void FileTypeRegistry::add(const QString &row)
{
    m_entries.append(row);
    const int bar = row.indexOf(QLatin1Char('|'));
    const QString name = row.left(bar);
    // A row without a bar stays in the entries as a bare name and indexes no extension.
    if (bar < 0)
        return;
    const QStringList extensions = row.mid(bar + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &extension : extensions) {
        if (!m_typeByExtension.contains(extension))
            m_typeByExtension.insert(extension, name);
    }
}

QString FileTypeRegistry::typeName(const QString &extension) const
{
    return m_typeByExtension.value(extension, QStringLiteral("(Other Files)"));
}

QStringList FileTypeRegistry::extensions() const
{
    QStringList list = m_typeByExtension.keys();
    list.removeAll(QString());
    return list;
}

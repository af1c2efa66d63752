#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The document file types the environment names: rows of a type name and its extensions
// ("C Files|c;h"), and the type of each extension (the first row that lists it).
class FileTypeRegistry
{
public:
    // The registry of the running program, filled with the standard rows on first use.
    static FileTypeRegistry &instance();

    // An empty registry; fill() adds the standard rows for a product with or without C++.
    FileTypeRegistry() = default;
    void fill(bool supportsCpp, const QString &extraAssemblerExtensions);

    // Appends a row "name|ext;ext"; extensions already known keep their earlier type.
    void add(const QString &row);
    // The type of an extension given without its dot (exact, case-sensitive), or
    // "(Other Files)".
    QString typeName(const QString &extension) const;
    // Every known extension once, in sorted order.
    QStringList extensions() const;
    const QStringList &entries() const { return m_entries; }

private:
    QStringList m_entries;
    QMap<QString, QString> m_typeByExtension;
};

#pragma once

#include <QString>

#include <memory>
#include <vector>

class PropertyClass;
class PropertyValueList;

// The plain-text property classes of a properties dialog's read-only entries, one per row of
// a table of texts; each class is made on its first use and kept as long as the table.
class PlainPropertyClasses
{
public:
    struct Texts
    {
        const char *name;
        const char *group;
        const char *text;
        const char *description;
    };

    explicit PlainPropertyClasses(std::vector<Texts> texts);
    ~PlainPropertyClasses();

    // The class of the row `which` of the table.
    const PropertyClass *at(int which);
    // Appends an entry of the row's class with the text, unless the list holds one of it.
    void append(PropertyValueList &list, int which, const QString &text);

private:
    std::vector<Texts> m_texts;
    std::vector<std::unique_ptr<PropertyClass>> m_classes;
};

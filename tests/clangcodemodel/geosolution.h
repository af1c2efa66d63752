/*
 * Writes a small C++ project into a temporary folder, opens it in a real project system and hands
 * tests what they need to query a code model about it. make() has to succeed first; after that
 * path(), arguments() and text() refer to the files it wrote. Expected positions are found by
 * searching the source text, so tests name a piece of code instead of a line number. The folder
 * and its files go away with the object.
 */
#pragma once

// A small C++ solution written at test time: a header and two sources with a namespace, a
// class, a template, a macro, an "#if 0" block, a branch chosen by a project define, a line
// with non-ASCII text before a declaration, and an error. The header lies in include/, which
// only the project's include directories name, so that a parse without them misses it.

#include "clangcodemodel/codemodelarguments.h"
#include "projects/projectsystem.h"
#include "projects/standardprojectsystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Holds one solution for one test. The relative names below are turned into absolute ones by
// path(), which is the form the tests compare with the code model's answers.
class GeoSolution
{
public:
    static constexpr const char *header = "include/shapes.h";
    static constexpr const char *shapes = "src/shapes.cpp";
    static constexpr const char *user = "src/main.cpp";

    // Writes the files and opens the solution; false when that failed.
    bool make()
    {
        if (!m_dir.isValid())
            return false;
        // The chain stops at the first file that can't be written. Tests look these texts up by
        // substring, mostly taking the first occurrence, and also compare names, order and
        // diagnostics, so an added line can change their results even when it looks harmless: an
        // earlier "counter)" in the user's source would move several expected positions.
        const bool written
                = write(header,
                        "#pragma once\n"
                        "#define SCALE(x) ((x) * 2)\n"
                        "namespace Geo {\n"
                        "/// Area of a rectangle.\n"
                        "int area(int width, int height);\n"
                        "class Shape\n"
                        "{\n"
                        "public:\n"
                        "    Shape();\n"
                        "    virtual ~Shape();\n"
                        "    int sides() const;\n"
                        "    int colour = 0;\n"
                        "\n"
                        "protected:\n"
                        "    void grow(int by);\n"
                        "\n"
                        "private:\n"
                        "    int m_size = 0;\n"
                        "};\n"
                        "template<typename T>\n"
                        "T largest(T a, T b)\n"
                        "{\n"
                        "    return a > b ? a : b;\n"
                        "}\n"
                        "int sum(int count, ...);\n"
                        "} // namespace Geo\n")
                  && write(shapes,
                           "#include \"shapes.h\"\n"
                           "\n"
                           "int Geo::area(int width, int height)\n"
                           "{\n"
                           "    return width * height;\n"
                           "}\n"
                           "Geo::Shape::Shape() {}\n"
                           "Geo::Shape::~Shape() {}\n"
                           "int Geo::Shape::sides() const\n"
                           "{\n"
                           "    return SCALE(2) + area(1, 1);\n"
                           "}\n"
                           "void Geo::Shape::grow(int by)\n"
                           "{\n"
                           "    m_size += by;\n"
                           "}\n"
                           "#if FAST_AREA\n"
                           "int fastPath() { return 1; }\n"
                           "#else\n"
                           "int slowPath() { return 2; }\n"
                           "#endif\n"
                           "#if 0\n"
                           "int hidden() { return 0; }\n"
                           "#endif\n")
                  && write(
                          user,
                          "#include \"shapes.h\"\n"
                          "\n"
                          "/* Zähler für Größen */ static int counter = 3;\n"
                          "\n"
                          "int useAll()\n"
                          "{\n"
                          "    Geo::Shape obj;\n"
                          "    Geo::Shape *ptr = &obj;\n"
                          "    int total = Geo::area(obj.sides(), ptr->sides()) + SCALE(counter);\n"
                          "    total += Geo::largest(1, 2);\n"
                          "    total == 1;\n"
                          "    return total + undefinedName;\n"
                          "}\n")
                  && write("geo.qvProject",
                           "<!DOCTYPE Pelvane_Project_File>\n"
                           "<solution Name='Geo' version='2'>\n"
                           " <configuration Name='Debug'/>\n"
                           " <project Name='Geo'>\n"
                           "  <configuration Name='Common'"
                           " project_type='Executable'"
                           " c_user_include_directories='$(ProjectDir)/include'"
                           " c_preprocessor_definitions='FAST_AREA=1'/>\n"
                           "  <file file_name='include/shapes.h'/>\n"
                           "  <file file_name='src/shapes.cpp'/>\n"
                           "  <file file_name='src/main.cpp'/>\n"
                           " </project>\n"
                           "</solution>\n");
        if (!written)
            return false;
        // The call's outcome is read from hasSolution() afterwards, so a project file that could
        // not be opened makes make() return false.
        m_system->openSolution(path("geo.qvProject"), nullptr, nullptr, nullptr, false);
        return m_system->hasSolution();
    }

    // The cleaned path is the one spelling used for files and arguments alike; the tests compare
    // paths as plain strings.
    QString root() const { return QDir::cleanPath(m_dir.path()); }
    QString path(const QString &relative) const { return root() + QLatin1Char('/') + relative; }
    StandardProjectSystem &system() { return *m_system; }

    // The arguments the main window gives the code model for the file.
    QStringList arguments(const QString &relative)
    {
        // "Debug" is the configuration the project file declares; the include directory and
        // FAST_AREA stand in its "Common" configuration.
        return codeModelFileArguments(*m_system, path(relative), QStringLiteral("Debug"), nullptr);
    }

    // Decodes UTF-8, so positions taken from the result count characters and not bytes. A file
    // that can't be opened gives a null string, in which positionIn() finds nothing.
    QString text(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The 1-based line and character column of the nth occurrence of the needle in the text,
    // moved right by offset characters; (0, 0) when it does not occur.
    static QPair<int, int>
    positionIn(const QString &text, const QString &needle, int nth = 0, int offset = 0)
    {
        // Starting at -1 makes the first search begin at index 0. nth counts from 0, and each
        // further search begins one character after the last hit.
        int at = -1;
        for (int i = 0; i <= nth; ++i) {
            at = text.indexOf(needle, at + 1);
            if (at < 0)
                return {0, 0};
        }
        at += offset;
        // For "ab\ncd" and the needle "d", at is 4: one line end lies before it, so the line is 2;
        // that line starts at index 3, so the column is 4 - 3 + 1 = 2.
        const int line = text.left(at).count(QLatin1Char('\n')) + 1;
        const int lineStart = text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
        return {line, at - lineStart + 1};
    }
    QPair<int, int>
    position(const QString &relative, const QString &needle, int nth = 0, int offset = 0) const
    {
        return positionIn(text(relative), needle, nth, offset);
    }

private:
    // Creates the missing folders first, since include/ and src/ don't exist in a new temporary
    // folder.
    bool write(const QString &relative, const QByteArray &content)
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        // A short write, or the -1 of a failed one, differs from the size and counts as failure.
        return out.open(QIODevice::WriteOnly) && out.write(content) == content.size();
    }

    // Declared before the project system, so it is destroyed after it: the folder still exists
    // while the solution is being torn down.
    QTemporaryDir m_dir;
    std::unique_ptr<StandardProjectSystem> m_system = std::make_unique<StandardProjectSystem>();
};

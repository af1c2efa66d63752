/*
 * Checks that a file extension leads to the right type name and that rows of the form
 * "name|ext;ext" are parsed as expected, odd ones included. The first two tests read the shared
 * registry behind instance(). The others fill or extend a local registry, so what they add stays
 * out of the shared one.
 */
#include "properties/filetyperegistry.h"
#include "testregistry.h"

#include <QTest>

class tst_FileTypeRegistry : public QObject
{
    Q_OBJECT

private slots:
    void typeName_data();
    void typeName();
    void extensionsAreSortedAndUnique();
    void withoutCpp();
    void extraAssemblerExtensions();
    void oddRows();
};

// Lookup is exact: "C" and "qvproject" differ from known extensions only in case and ".c" only by
// its dot, yet all three give "(Other Files)", as does the empty string.
void tst_FileTypeRegistry::typeName_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("type");
    QTest::newRow("cpp") << "cpp"
                         << "C and C++ Files";
    QTest::newRow("hpp") << "hpp"
                         << "C and C++ Files";
    QTest::newRow("h") << "h"
                       << "C Header Files";
    QTest::newRow("c") << "c"
                       << "C Source Files";
    QTest::newRow("upper-case C") << "C"
                                  << "(Other Files)";
    QTest::newRow("with dot") << ".c"
                              << "(Other Files)";
    QTest::newRow("any") << "*"
                         << "All Files";
    QTest::newRow("log") << "log"
                         << "Text Files";
    QTest::newRow("inc") << "inc"
                         << "Assembly Source Files";
    QTest::newRow("project") << "qvProject"
                             << "Project Files";
    QTest::newRow("project lower") << "qvproject"
                                   << "(Other Files)";
    QTest::newRow("bsdl") << "bsdl"
                          << "VHDL Files";
    QTest::newRow("empty") << ""
                           << "(Other Files)";
}

void tst_FileTypeRegistry::typeName()
{
    QFETCH(QString, extension);
    QFETCH(QString, type);
    QCOMPARE(FileTypeRegistry::instance().typeName(extension), type);
}

void tst_FileTypeRegistry::extensionsAreSortedAndUnique()
{
    const QStringList extensions = FileTypeRegistry::instance().extensions();
    QStringList sorted = extensions;
    // Comparing with a sorted copy without duplicates covers both order and uniqueness at once.
    sorted.sort();
    sorted.removeDuplicates();
    QCOMPARE(extensions, sorted);
    QVERIFY(extensions.contains("*"));
    QCOMPARE(extensions.size(), 31);
    QCOMPARE(FileTypeRegistry::instance().entries().size(), 17);
    QCOMPARE(FileTypeRegistry::instance().entries().last(), QStringLiteral("All Files|*"));
}

void tst_FileTypeRegistry::withoutCpp()
{
    FileTypeRegistry registry;
    registry.fill(false, QString());
    // Four rows fewer than the 17 of the shared registry. The header type has a row of its own, so
    // "h" is still known while "cpp" is not.
    QCOMPARE(registry.entries().size(), 13);
    QCOMPARE(registry.typeName("cpp"), QStringLiteral("(Other Files)"));
    QCOMPARE(registry.typeName("h"), QStringLiteral("C Header Files"));
}

void tst_FileTypeRegistry::extraAssemblerExtensions()
{
    FileTypeRegistry registry;
    registry.fill(true, QStringLiteral("S;a51"));
    // The extra extensions are appended to the built-in ones, and "S" stands beside "s" because
    // case counts.
    QVERIFY(registry.entries().contains("Assembly Source Files|asm;s;inc;S;a51"));
    QCOMPARE(registry.typeName("a51"), QStringLiteral("Assembly Source Files"));
}

void tst_FileTypeRegistry::oddRows()
{
    FileTypeRegistry registry;
    // The empty pieces between and after the semicolons add nothing, so this row yields x and y.
    registry.add(QStringLiteral("First|x;;y;"));
    registry.add(QStringLiteral("Second|y;z"));
    registry.add(QStringLiteral("No extensions"));
    registry.add(QStringLiteral("|w"));
    // Both rows list y; the row added first keeps it.
    QCOMPARE(registry.typeName("y"), QStringLiteral("First"));
    QCOMPARE(registry.typeName("z"), QStringLiteral("Second"));
    // An empty type name is a valid result here and differs from the "(Other Files)" of an unknown
    // extension.
    QCOMPARE(registry.typeName("w"), QString());
    QCOMPARE(registry.extensions(), (QStringList{"w", "x", "y", "z"}));
    // The row without a bar counts as an entry although it adds no extension.
    QCOMPARE(registry.entries().size(), 4);
}

// The registry needs no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(tst_FileTypeRegistry)
#include "tst_filetyperegistry.moc"

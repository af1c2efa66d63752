#include "testregistry.h"

#include "clangcodemodel/libclang.h"

#include <QTemporaryDir>
#include <QTest>

// libclang is opened at the code model's first request rather than linked: a library that is
// missing, or is not libclang, leaves the code model off with a sentence that says why.
class tst_Libclang : public QObject
{
    Q_OBJECT

private slots:
    void theProgramsLibraryLoads();
    void aMissingLibraryIsNamedWithWhatToInstall();
    void aLibraryThatIsNotLibclangNamesWhatItLacks();
};

void tst_Libclang::theProgramsLibraryLoads()
{
    const Libclang &library = Libclang::instance();
    QVERIFY2(library.isLoaded(), qPrintable(library.problem()));
    QVERIFY(library.problem().isEmpty());
    CXIndex index = library.functions().clang_createIndex(0, 0);
    QVERIFY(index);
    library.functions().clang_disposeIndex(index);
}

void tst_Libclang::aMissingLibraryIsNamedWithWhatToInstall()
{
    QTemporaryDir folder;
    const QString missing = folder.path() + QStringLiteral("/libclang-missing.so");
    const Libclang library({QStringLiteral("libclang-nowhere.so.99"), missing});
    QVERIFY(!library.isLoaded());
    QVERIFY(!library.functions().clang_createIndex);
    const QString problem = library.problem();
    QVERIFY2(problem.startsWith(QStringLiteral("The C and C++ code model is off: libclang could "
                                               "not be loaded (")),
             qPrintable(problem));
    // Each place tried, with the loader's reason.
    QVERIFY2(problem.contains(QStringLiteral("libclang-nowhere.so.99")), qPrintable(problem));
    QVERIFY2(problem.contains(missing), qPrintable(problem));
    QVERIFY2(problem.endsWith(QStringLiteral("Install Debian's libclang1-14 package.")),
             qPrintable(problem));
}

void tst_Libclang::aLibraryThatIsNotLibclangNamesWhatItLacks()
{
    // zlib loads, but has none of libclang's functions.
    const Libclang library({QStringLiteral("libz.so.1")});
    QVERIFY(!library.isLoaded());
    QVERIFY(!library.functions().clang_visitChildren);
    const QString problem = library.problem();
    QVERIFY2(problem.startsWith(QStringLiteral("The C and C++ code model is off: the libclang "
                                               "found lacks clang_")),
             qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("clang_parseTranslationUnit2")), qPrintable(problem));
}

QTEST_GUILESS_MAIN(tst_Libclang)
#include "tst_libclang.moc"

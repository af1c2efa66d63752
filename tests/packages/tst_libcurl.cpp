/*
 * Checks the three outcomes of opening libcurl: it loads, no candidate opens, or one opens without
 * the needed functions. The good case uses the shared instance, while the failing cases build
 * their own Libcurl from a list of library names. In each case isLoaded() and the text of
 * problem() have to agree.
 */
#include "testregistry.h"

#include "packages/downloads/libcurl.h"

#include <QTemporaryDir>
#include <QTest>

// libcurl is opened by the first download rather than linked: a library that is missing, or is
// not libcurl, turns downloads off with a sentence that says why.
class tst_Libcurl : public QObject
{
    Q_OBJECT

private slots:
    void theProgramsLibraryLoads();
    void aMissingLibraryIsNamedWithWhatToInstall();
    void aLibraryThatIsNotLibcurlNamesWhatItLacks();
};

void tst_Libcurl::theProgramsLibraryLoads()
{
    const Libcurl &library = Libcurl::instance();
    QVERIFY2(library.isLoaded(), qPrintable(library.problem()));
    QVERIFY(library.problem().isEmpty());
    CURL *handle = library.functions().curl_easy_init();
    QVERIFY(handle);
    // The handle goes back through the same function table that created it.
    library.functions().curl_easy_cleanup(handle);
}

void tst_Libcurl::aMissingLibraryIsNamedWithWhatToInstall()
{
    QTemporaryDir folder;
    const QString missing = folder.path() + QStringLiteral("/libcurl-missing.so");
    // One candidate is a bare name, left to the system's library search, and the other a full path
    // into an empty folder. Both fail, and the message has to name both.
    const Libcurl library({QStringLiteral("libcurl-nowhere.so.99"), missing});
    QVERIFY(!library.isLoaded());
    // After a failed load the function pointer is null, so a caller has to ask isLoaded() before
    // using the table.
    QVERIFY(!library.functions().curl_easy_init);
    const QString problem = library.problem();
    QVERIFY2(problem.startsWith(QStringLiteral("Downloads are off: libcurl could not be loaded (")),
             qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("libcurl-nowhere.so.99")), qPrintable(problem));
    QVERIFY2(problem.contains(missing), qPrintable(problem));
    QVERIFY2(problem.endsWith(QStringLiteral("Install Debian's libcurl4 package.")),
             qPrintable(problem));
}

void tst_Libcurl::aLibraryThatIsNotLibcurlNamesWhatItLacks()
{
    // zlib loads, but has none of libcurl's functions.
    const Libcurl library({QStringLiteral("libz.so.1")});
    QVERIFY(!library.isLoaded());
    const QString problem = library.problem();
    QVERIFY2(problem.startsWith(
                     QStringLiteral("Downloads are off: the libcurl found lacks curl_global_init")),
             qPrintable(problem));
}

QTEST_GUILESS_MAIN(tst_Libcurl)
#include "tst_libcurl.moc"

#include "testregistry.h"

#include "foundation/service.h"
#include "packages/packagedocumentationreader.h"
#include "packages/packagesystem.h"
#include "packages/packagesystempackageinfo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Makes the folders on the way, replaces an existing file and returns false on a short write. The
// QFile closes as the function returns, so a reader that comes next sees the whole content.
bool writeDocFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The file's CRC-32 (the BZIP2 variant the installer records: polynomial 0x04C11DB7, not
// reflected, all bits set at the start and inverted at the end; 0 for no bytes) worked out
// in Python, written as the status page writes it.
QString independentCrc(const QString &path)
{
    // With -c the first argument after the script is sys.argv[1], here the path. Python integers
    // do not wrap, so the mask after the shift keeps the value at 32 bits.
    static const char script[]
            = "import sys\n"
              "data = open(sys.argv[1], 'rb').read()\n"
              "crc = 0xFFFFFFFF\n"
              "for byte in data:\n"
              "    crc ^= byte << 24\n"
              "    for _ in range(8):\n"
              "        crc = ((crc << 1) ^ (0x04C11DB7 if crc & 0x80000000 else 0))"
              " & 0xFFFFFFFF\n"
              "print('0x%08X' % ((crc ^ 0xFFFFFFFF) if data else 0))\n";
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // If Python cannot be started or takes more than a minute the result is a null string, which
    // the caller has to check before using it as a checksum.
    if (!python.waitForFinished(60000))
        return QString();
    return QString::fromLatin1(python.readAllStandardOutput()).trimmed();
}

// The page as a whole HTML document; xmllint's HTML parser must take it without a complaint.
QString lintHtml(const QString &body, const QString &title)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.html"));
    // The title is escaped here because it comes as plain text. The body goes in untouched, since
    // its markup is what is being judged.
    writeDocFile(file,
                 (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>")
                  + title.toHtmlEscaped() + QStringLiteral("</title></head><body>") + body
                  + QStringLiteral("</body></html>"))
                         .toUtf8());
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--html"), QStringLiteral("--noout"), file});
    if (!lint.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    // Judged by the error output and not by the exit code, because the HTML parser recovers from
    // many errors. A result that is not empty is a complaint, and so is the text returned on a
    // timeout.
    return QString::fromLocal8Bit(lint.readAllStandardError());
}

} // namespace

// What a package description documents, and the package pages made from it, over the real
// description reader and package list.
class tst_PackageDocumentation : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before and cleanup() after each test function, and around each row of a
    // data-driven one.
    void init();
    void cleanup();
    void filesLandInTheirGroups();
    void packagesNotInstalledOfferTheirInstallation();
    void filesElementListsInstalledFiles();
    void targetsAndKeywords();
    void releaseNotesNewestFirst();
    void packageTextsComeOutEscaped();
    void descriptionsKeepTheirFormatting_data();
    void descriptionsKeepTheirFormatting();
    void pageAddresses_data();
    void pageAddresses();
    void sameTitlesCarryTheirMajorVersion();
    void statusPageChecksEveryFile();
    void requiredPackagesMissing();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Loads a description of one package (body inside the package element).
    PackageSystemPackageInfo *load(const QByteArray &attributes,
                                   const QByteArray &body,
                                   bool installed,
                                   const QString &file = QStringLiteral("one_package.xml"));
    // Both texts start out empty, so an address that yields no page gives an empty body and title.
    // The title is handed over just when the caller asks for it.
    QString page(const QString &address, QString *title = nullptr)
    {
        QString body;
        QString shown;
        m_system->getDynamicPage(QUrl(address), body, shown);
        if (title)
            *title = shown;
        return body;
    }

    // Held by pointer so that init() can put a new folder in its place for the next test.
    std::unique_ptr<QTemporaryDir> m_dir;
    PackageDocumentationReader m_reader;
    // Given the address of m_reader and declared after it, so it is destroyed first and does not
    // outlive the reader.
    std::unique_ptr<Service<PackageContentsReader>::Registration> m_registration;
    std::unique_ptr<PackageSystem> m_system;
    // What the global pointer held before init(); kept to be put back and not owned.
    PackageSystem *m_previousSystem = nullptr;
};

void tst_PackageDocumentation::init()
{
    // The folder comes first, because path() reads m_dir and the PackageSystem below is built with
    // a path in it.
    m_dir = std::make_unique<QTemporaryDir>();
    m_registration = std::make_unique<Service<PackageContentsReader>::Registration>(&m_reader);
    m_system = std::make_unique<PackageSystem>(path(QStringLiteral("root")));
    m_previousSystem = packageSystem;
    packageSystem = m_system.get();
}

void tst_PackageDocumentation::cleanup()
{
    // The global pointer is put back before the system it points to is deleted. The rest is then
    // released in the reverse order of init().
    packageSystem = m_previousSystem;
    m_system.reset();
    m_registration.reset();
    m_dir.reset();
}

// Returns the record found under the package's name, or nullptr if the file cannot be written or
// the list cannot be loaded, which is why callers wrap it in QVERIFY. The file is written anew on
// each call, so a test that loads several packages gives them separate file names.
PackageSystemPackageInfo *tst_PackageDocumentation::load(const QByteArray &attributes,
                                                         const QByteArray &body,
                                                         bool installed,
                                                         const QString &file)
{
    const QByteArray text
            = "<packages><package " + attributes + ">" + body + "</package></packages>\n";
    if (!writeDocFile(path(file), text) || !m_system->loadPackageList(path(file), installed))
        return nullptr;
    // Takes the value of the first name=" in the attributes; the 6 skips those six characters. For
    // name="kit" title="Kit" the start is 6 and the next quote is at 9, which leaves "kit". The
    // package name therefore has to come before another attribute whose name ends in "name", such
    // as cpu_name.
    const int start = attributes.indexOf("name=\"") + 6;
    const QString name
            = QString::fromUtf8(attributes.mid(start, attributes.indexOf('"', start) - start));
    return m_system->packageList().findPackage(name);
}

void tst_PackageDocumentation::filesLandInTheirGroups()
{
    // The files are announced while the description is loaded, so the spy has to be in place
    // before load().
    QSignalSpy announced(m_system.get(), &PackageSystem::documentedFileInstalled);
    PackageSystemPackageInfo *record = load(
            "name=\"kit\" title=\"Kit\" version=\"1.0\"",
            "<file file_name=\"/opt/kit/guide.html\" title=\"Guide\"/>"
            "<file file_name=\"/opt/kit/demo.qvProject\" title=\"Demo\"/>"
            "<file file_name=\"/opt/kit/notes.txt\" title=\"Notes\"/>"
            "<file file_name=\"/opt/kit/secret.c\" title=\"Secret\" group=\"(Internal)\"/>"
            "<file file_name=\"/opt/kit/old.c\" title=\"Old\" kqb_versions=\"0.1-0.2\"/>"
            "<file file_name=\"/opt/kit/view.pdf\" title=\"Viewer\" external-viewer=\"\""
            " dependencies=\"other\"/>"
            "<link title=\"Site\" url=\"https://example.org/kit\"/>"
            "<wrapper><group title=\"Examples\"><file file_name=\"/opt/kit/blink.c\""
            " title=\"Blink\"/></group><file file_name=\"/opt/kit/after.c\" title=\"After\"/>"
            "</wrapper><file file_name=\"/opt/kit/top.c\" title=\"Top\"/>"
            "<trademark>Kit is a mark</trademark>",
            true);
    QVERIFY(record);
    const QMap<QString, QString> &groups = record->documentationGroups;
    // QMap keeps its keys sorted, so the list can be compared as it stands, and "ZZ", the group of
    // files that fit no other, comes last.
    QCOMPARE(groups.keys(),
             QStringList({"Examples", "Links", "Package Documentation", "Solution Files", "ZZ"}));
    QCOMPARE(groups.value("Package Documentation"),
             QStringLiteral(
                     "<tr><td><p><a href=\"file:////opt/kit/guide.html\">Guide</a></p></td></tr>"));
    QCOMPARE(groups.value("Solution Files"),
             QStringLiteral("<tr><td><p><a "
                            "href=\"file:////opt/kit/demo.qvProject\">Demo</a></p></td></tr>"));
    // The group holds for the elements after it at the same level, not beyond its parent.
    QVERIFY(groups.value("Examples").contains("Blink"));
    // The After entry stands outside the group element but still inside wrapper, so it stays in
    // Examples. Top comes after wrapper has closed and falls back to ZZ.
    QVERIFY(groups.value("Examples").contains("After"));
    QVERIFY(groups.value("ZZ").contains("Top"));
    // A file marked for an external viewer gets its own scheme, and the packages it depends on
    // travel in the query part of the address.
    QVERIFY(groups.value("ZZ").contains(
            "href=\"external-file:/opt/kit/view.pdf?package_dependencies=other\""));
    QVERIFY(!groups.value("ZZ").contains("Secret"));
    QVERIFY(!groups.value("ZZ").contains("Old"));
    QCOMPARE(record->trademarks, QStringList("Kit is a mark"));
    // Every listed file is announced; the link and the hidden files are not.
    QStringList titles;
    // The third argument of the signal is the title.
    for (const QList<QVariant> &signal : announced)
        titles << signal.at(2).toString();
    QCOMPARE(titles, QStringList({"Guide", "Demo", "Notes", "Viewer", "Blink", "After", "Top"}));
    // The information page shows the groups in key order, "ZZ" as "Other Files".
    const QString body = page("dynamic://packages/docs/kit");
    // ZZ is a sort key for the record; on the page the reader sees a proper heading in its place.
    QVERIFY(body.indexOf("<h3>Examples</h3>") < body.indexOf("<h3>Other Files</h3>"));
    QVERIFY(!body.contains("<h3>ZZ</h3>"));
    QVERIFY(body.endsWith("<a href=\"dynamic://packages/status/kit\">Show Package Status</a>"
                          "&nbsp;</p>"));
}

void tst_PackageDocumentation::packagesNotInstalledOfferTheirInstallation()
{
    QSignalSpy announced(m_system.get(), &PackageSystem::documentedFileInstalled);
    PackageSystemPackageInfo *record
            = load("name=\"kit\" title=\"Kit\" version=\"1.0\"",
                   "<file file_name=\"/opt/kit/guide.html\" title=\"Guide\"/>"
                   "<files wildcard=\"\"/><history><version name=\"1.0\"/></history>",
                   false);
    QVERIFY(record);
    // The guide is not on the disk yet, so its row leads to the preinstall page instead of the
    // file. A version element without a description is enough to give the Release Notes row.
    // Comparing the whole text also shows that there is no third row.
    QCOMPARE(record->documentationGroups.value("Package Documentation"),
             QStringLiteral("<tr><td><p><a href=\"dynamic://packages/preinstall/kit\">Guide</a>"
                            "</p></td></tr>"
                            "<tr><td><p><a href=\"dynamic://packages/docs/kit/history\">Release "
                            "Notes</a></p></td></tr>"));
    // Nothing is announced for a package that is not installed, although its files are listed.
    QCOMPARE(announced.count(), 0);
    QString title;
    // The page names the package by its title and puts its name into the install command.
    QCOMPARE(page("dynamic://packages/preinstall/kit", &title),
             QStringLiteral("<p>This package needs to be installed</p><p>Click <a "
                            "href=\"aw://install-package/kit\">Install Kit</a> to download and "
                            "install this package.</p>"));
    QCOMPARE(title, QStringLiteral("Kit"));
}

void tst_PackageDocumentation::filesElementListsInstalledFiles()
{
    const QString folder = path("kit");
    // The five installed files differ on purpose: a page with a title, a page that is not
    // well-formed, one that is listed but not on the disk, a source file and the description
    // itself.
    QVERIFY(writeDocFile(folder + "/doc/index.html",
                         "<html><head><title>Kit &amp; Tools</title></head><body/></html>"));
    QVERIFY(writeDocFile(folder + "/doc/broken.html", "<html><p>not closed"));
    QVERIFY(writeDocFile(folder + "/src/main.c", "int main(void) { return 0; }\n"));
    QVERIFY(writeDocFile(folder + "/kit_package.xml", "<packages/>"));
    QSignalSpy announced(m_system.get(), &PackageSystem::documentedFileInstalled);
    PackageSystemPackageInfo *record
            = load("name=\"kit\" title=\"Kit\" version=\"1.0\" installation_directory=\""
                           + folder.toUtf8() + "\"",
                   "<installed_file file_name=\"doc/index.html\"/>"
                   "<installed_file file_name=\"doc/broken.html\"/>"
                   "<installed_file file_name=\"doc/gone.html\"/>"
                   "<installed_file file_name=\"src/main.c\"/>"
                   "<installed_file file_name=\"kit_package.xml\"/>"
                   "<files wildcard=\"\"/><files wildcard=\"src/*.c\" group=\"Sources\"/>",
                   true);
    QVERIFY(record);
    // Without a group the rows go under an empty name; every existing file but the
    // description, in name order, titled by the page's own title where it has one.
    const QString rows = record->documentationGroups.value(QString());
    // broken.html cannot be parsed, so its file name stands in for the title. A single arg() call
    // replaces the three %1 marks, and the folder begins with a slash, which gives four slashes in
    // the link.
    QCOMPARE(rows,
             QStringLiteral("<tr><td><p><a href=\"file:///%1/doc/broken.html\">broken.html</a>"
                            "</p></td></tr>"
                            "<tr><td><p><a href=\"file:///%1/doc/index.html\">Kit &amp; Tools</a>"
                            "</p></td></tr>"
                            "<tr><td><p><a href=\"file:///%1/src/main.c\">main.c</a></p></td></tr>")
                     .arg(folder));
    QVERIFY(record->documentationGroups.value("Sources").contains("main.c"));
    // Every matching file is announced, listed or not.
    QStringList titles;
    for (const QList<QVariant> &signal : announced)
        titles << signal.at(2).toString();
    // The order follows the paths and not the titles: doc/index.html, shown as "Kit & Tools",
    // comes after doc/gone.html. The title is plain text here, while the row above holds it
    // escaped. main.c appears twice because both files elements match it.
    QCOMPARE(titles,
             QStringList({"broken.html",
                          "gone.html",
                          "Kit & Tools",
                          "kit_package.xml",
                          "main.c",
                          "main.c"}));
}

void tst_PackageDocumentation::targetsAndKeywords()
{
    // Two of the processors carry an alt_name, which the page and the keywords treat differently.
    PackageSystemPackageInfo *record = load(
            "name=\"chips\" title=\"Chips\" version=\"1.0\" keywords=\"own\"",
            "<targets><category name=\"Small\"><cpu name=\"A1\"/><cpu name=\"A2\"/>"
            "<cpu name=\"\" alt_name=\"A3X\"/></category>"
            "<category name=\"Large\"><cpu name=\"B1\" alt_name=\"B1-Pro\"/><cpu name=\"B2\"/>"
            "<cpu name=\"B3\"/></category></targets>",
            false);
    QVERIFY(record);
    QCOMPARE(record->documents.size(), 1);
    QCOMPARE(record->documents.first().first, QStringLiteral("Supported Targets"));
    // One heading row per category, then the names joined by commas and closed by a full stop. The
    // alternative names do not appear here.
    QCOMPARE(record->documents.first().second,
             QStringLiteral("<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\">"
                            "<td colspan=\"2\"><h3>Supported Targets</h3></td></tr>"
                            "<tr bgcolor=\"#dedede\"><td><h4>Small</h4></td></tr>"
                            "<tr><td><p>A1, A2, .</p></td></tr>"
                            "<tr bgcolor=\"#dedede\"><td><h4>Large</h4></td></tr>"
                            "<tr><td><p>B1, B2, B3.</p></td></tr></table>"));
    // The package's own keywords come first, then names and alternative names in document order,
    // turned to lower case: B1 with the alt_name B1-Pro gives "b1" and "b1-pro".
    QCOMPARE(record->keywords, QStringList({"own", "a1", "a2", "a3x", "b1", "b1-pro", "b2", "b3"}));
    QVERIFY(record->documentationGroups.value("Package Documentation")
                    .contains("dynamic://packages/docs/chips/Supported%20Targets"));
    QString title;
    // The link above has the space as %20 and this address has it plain; both have to lead to the
    // same entry.
    QCOMPARE(page("dynamic://packages/docs/chips/Supported Targets", &title),
             record->documents.first().second);
    QCOMPARE(title, QStringLiteral("Chips - Supported Targets"));
}

void tst_PackageDocumentation::releaseNotesNewestFirst()
{
    // The versions are listed out of order, and 1.2 and 1.10 are there because comparing them as
    // text would rank them the wrong way round.
    PackageSystemPackageInfo *record
            = load("name=\"kit\" title=\"Kit\" version=\"2.0\"",
                   "<history><version name=\"1.2\"><description>Fixed <b>USB</b>.</description>"
                   "<description>Faster.</description></version>"
                   "<version name=\"2.0\"><description>New API.</description></version>"
                   "<version name=\"1.10\"/></history>",
                   false);
    QVERIFY(record);
    const QString notes = record->releaseNotes;
    QVERIFY(notes.startsWith("<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\">"
                             "<td colspan=\"2\"><h3>Release Notes</h3></td></tr>"));
    // The minor number is written with two digits, so 1.2 becomes 1.02 and ranks below 1.10. The
    // order is 2.00, 1.10, 1.02.
    QVERIFY(notes.indexOf("<h4>2.00</h4>") < notes.indexOf("<h4>1.10</h4>"));
    QVERIFY(notes.indexOf("<h4>1.10</h4>") < notes.indexOf("<h4>1.02</h4>"));
    // Each description has a row of its own in the table, and its formatting is kept.
    QVERIFY(notes.contains("<tr><td></td><td>Fixed <b>USB</b>.</td></tr>"));
    // In the map by version the two descriptions are joined with a space, under the padded form of
    // the number.
    QCOMPARE(record->releaseNotesByVersion.value("1.02"),
             QStringLiteral("Fixed <b>USB</b>. Faster."));
    // A version without a description has a heading in the table but no entry in the map.
    QVERIFY(!record->releaseNotesByVersion.contains("1.10"));
    QString title;
    QCOMPARE(page("dynamic://packages/docs/kit/history", &title), notes);
    QCOMPARE(title, QStringLiteral("Kit - Release Notes"));
}

void tst_PackageDocumentation::packageTextsComeOutEscaped()
{
    // The XML parser undoes one level of escaping, so the title reaches the reader as a real
    // script tag and the file name with real quotes. The pages have to escape them again when they
    // write them out.
    PackageSystemPackageInfo *record = load(
            "name=\"evil\" title=\"&lt;script&gt;alert(1)&lt;/script&gt;\" version=\"1.0\""
            " description=\"&lt;img src=x onerror=alert(2)&gt;\" author=\"A &amp; B\"",
            "<file file_name=\"/opt/a&quot;onclick=&quot;x.html\" title=\"&lt;b&gt;bold\"/>"
            "<link title=\"Run\" url=\"javascript:alert(3)\"/>"
            "<link title=\"Do\" url=\"aw://install-package/other\"/>"
            "<documentation><section name=\"Guide\"><p onclick=\"alert(4)\">Read "
            "<a href=\"javascript:alert(5)\">this</a> and <a href=\"https://example.org\">that"
            "</a></p><script>alert(6)</script><style>p{}</style><iframe src=\"https://x\"/>"
            "<custom>kept <i>text</i></custom></section></documentation>"
            "<history><version name=\"1.0\"><description>Bad <script>alert(7)</script>"
            "<b onmouseover=\"alert(8)\">bold</b></description></version></history>",
            true);
    QVERIFY(record);
    QString all;
    // Covers the information page, a documentation section, the history, the status page and the
    // two package lists, since each puts package texts together in its own way.
    for (const QString &address : {QStringLiteral("dynamic://packages/docs/evil"),
                                   QStringLiteral("dynamic://packages/docs/evil/Guide"),
                                   QStringLiteral("dynamic://packages/docs/evil/history"),
                                   QStringLiteral("dynamic://packages/status/evil"),
                                   QStringLiteral("dynamic://packages/all"),
                                   QStringLiteral("dynamic://packages")}) {
        QString title;
        const QString body = page(address, &title);
        QVERIFY2(!body.isEmpty(), qPrintable(address));
        // Leftover markup or an open quote from a package text would break the page's structure,
        // which the parser reports.
        const QString complaints = lintHtml(body, title);
        QVERIFY2(complaints.isEmpty(), qPrintable(address + ": " + complaints));
        // The bodies are joined so that the checks below cover the six pages at once.
        all += body;
    }
    QVERIFY(all.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    QVERIFY(all.contains("&lt;img src=x onerror=alert(2)&gt;"));
    QVERIFY(all.contains("A &amp; B"));
    // The handler names are searched together with their quote. The file name legitimately leaves
    // onclick= in the page, but followed by an escaped quote, which does not match.
    for (const char *forbidden : {"<script",
                                  "javascript:",
                                  "onclick=\"",
                                  "onmouseover=\"",
                                  "<style",
                                  "<iframe",
                                  "aw://install-package/other",
                                  "<custom"}) {
        QVERIFY2(!all.contains(QLatin1String(forbidden)), forbidden);
    }
    QVERIFY(all.contains("<a href=\"https://example.org\">that</a>"));
    // An unknown element loses its tags but keeps its content, formatting included.
    QVERIFY(all.contains("kept <i>text</i>"));
    // The handler is dropped from the b element while the element itself stays.
    QVERIFY(all.contains("<b>bold</b>"));
}

// A description is HTML: the one the reader makes up for a processor's package shows its
// name in bold, a server's keeps plain formatting and safe links, and anything else is
// dropped or shown as text.
void tst_PackageDocumentation::descriptionsKeepTheirFormatting_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QString>("shown");
    // Gives no description, so the text is made from the manufacturer and the processor name.
    // Inside the bold element & and < are escaped, while > is written as it is.
    QTest::newRow("made up for a processor")
            << QByteArray("type=\"cpu\" cpu_manufacturer=\"Acme &amp; Co\" "
                          "cpu_name=\"X&lt;1&gt;\"")
            << "<p>This package contains project templates and system files for the <b>Acme "
               "&amp; Co X&lt;1></b>.</p>";
    // Tag names come out in lower case, so B becomes b, and the empty br element is kept.
    QTest::newRow("plain formatting")
            << QByteArray("description=\"Fast &lt;i&gt;and&lt;/i&gt; &lt;B&gt;small&lt;/B&gt;"
                          "&lt;br/&gt;tools\"")
            << "<p>Fast <i>and</i> <b>small</b><br/>tools</p>";
    // A script goes together with its content. A link to a command keeps its text but loses its
    // address, which leaves a bare a element.
    QTest::newRow("scripts, handlers and commands dropped")
            << QByteArray("description=\"&lt;b onclick=&quot;alert(1)&quot;&gt;bold&lt;/b&gt;"
                          "&lt;script&gt;alert(2)&lt;/script&gt; "
                          "&lt;a href=&quot;aw://install-package/other&quot;&gt;go&lt;/a&gt; "
                          "&lt;a href=&quot;https://example.org&quot;&gt;site&lt;/a&gt;\"")
            << "<p><b>bold</b> <a>go</a> <a href=\"https://example.org\">site</a></p>";
    // The unclosed br means the text cannot be parsed as XML, so the whole of it is shown as text
    // and not just the part at fault.
    QTest::newRow("not well-formed")
            << QByteArray("description=\"one &lt;br&gt; two &amp;nbsp; &lt;img src=x&gt;\"")
            << "<p>one &lt;br&gt; two &amp;nbsp; &lt;img src=x&gt;</p>";
    // Well-formed, but 5000 levels deep, so it is shown as text like the row before. The start of
    // that text is enough for the check, which searches for a part of the page.
    QTest::newRow("nested too deep")
            << "description=\"" + QByteArray("&lt;b&gt;").repeated(5000) + "x"
                       + QByteArray("&lt;/b&gt;").repeated(5000) + "\""
            << "<p>&lt;b&gt;&lt;b&gt;";
    // Well-formed as well, yet a document type is not accepted, so the entity is not expanded and
    // &a; appears as written.
    QTest::newRow("a document type")
            << QByteArray("description=\"&lt;!DOCTYPE x [&lt;!ENTITY a &quot;b&quot;&gt;]&gt;"
                          "&lt;x&gt;&amp;a;&lt;/x&gt;\"")
            << "<p>&lt;!DOCTYPE x [&lt;!ENTITY a "
               "&quot;b&quot;&gt;]&gt;&lt;x&gt;&amp;a;&lt;/x&gt;</p>";
}

void tst_PackageDocumentation::descriptionsKeepTheirFormatting()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QString, shown);
    // The name goes in front of the row's attributes: load() takes the first name=" it meets, and
    // cpu_name=" contains the same characters.
    QVERIFY(load("name=\"kit\" version=\"1.0\" " + attributes, QByteArray(), true));
    const QString body = page(QStringLiteral("dynamic://packages/docs/kit"));
    QVERIFY2(body.contains(shown), qPrintable(body));
    // Whatever became of the description, the finished page has to parse without a complaint.
    QCOMPARE(lintHtml(body, QStringLiteral("kit")), QString());
}

void tst_PackageDocumentation::pageAddresses_data()
{
    // A null title marks an address that has to leave both the title and the body untouched.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("contains");
    QTest::newRow("root") << "dynamic://packages"
                          << "Installed Packages"
                          << "The following support packages have been installed.  Click";
    // A first part that is not known leads to the list of installed packages instead of an error.
    QTest::newRow("unknown first part") << "dynamic://packages/whatever"
                                        << "Installed Packages"
                                        << "<a href=\"dynamic://packages/docs/kit\">Kit</a>";
    // Further parts after "all" are ignored.
    QTest::newRow("all") << "dynamic://packages/all/more"
                         << "All Packages"
                         << "<h3>Latest Version</h3>";
    QTest::newRow("information") << "dynamic://packages/docs/kit"
                                 << "Kit"
                                 << "<p>Tools</p>";
    // Version 1.0 is installed and the other list offers 1.5, so the page offers the update.
    QTest::newRow("update offered") << "dynamic://packages/all"
                                    << "All Packages"
                                    << "<a href=\"aw://update-package/kit\">Update Available</a>";
    QTest::newRow("docs alone") << "dynamic://packages/docs" << QString() << QString();
    QTest::newRow("unknown package") << "dynamic://packages/docs/none" << QString() << QString();
    // The page gets its title although the package has no such entry. The null text to search for
    // is found in any body, so this row tests the title alone.
    QTest::newRow("unknown entry") << "dynamic://packages/docs/kit/none"
                                   << "Kit - none" << QString();
    // Unlike "all", a status address with a part too many yields nothing.
    QTest::newRow("status too long") << "dynamic://packages/status/kit/x" << QString() << QString();
    QTest::newRow("status") << "dynamic://packages/status/kit"
                            << "Kit - Status"
                            << "<h3>Installed Files</h3>";
    QTest::newRow("preinstall without name")
            << "dynamic://packages/preinstall" << QString() << QString();
}

void tst_PackageDocumentation::pageAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, title);
    QFETCH(QString, contains);
    QVERIFY(load("name=\"kit\" title=\"Kit\" version=\"1.0\" description=\"Tools\"", "", true));
    // The same package again, from a list of packages that are not installed and with a higher
    // version.
    QVERIFY(load("name=\"kit\" title=\"Kit\" version=\"1.5\"", "", false, "list.xml"));
    // Both texts are filled beforehand to show what the call does to them: the title is replaced,
    // the body is added to.
    QString shown = QStringLiteral("unchanged");
    QString body = QStringLiteral("before:");
    m_system->getDynamicPage(QUrl(address), body, shown);
    // isNull() and not isEmpty(), because the rows without a page give a default QString as their
    // title.
    if (title.isNull()) {
        QCOMPARE(body, QStringLiteral("before:"));
        QCOMPARE(shown, QStringLiteral("unchanged"));
        return;
    }
    QCOMPARE(shown, title);
    QVERIFY2(body.contains(contains), qPrintable(body));
    QVERIFY(body.startsWith(QLatin1String("before:")));
}

void tst_PackageDocumentation::sameTitlesCarryTheirMajorVersion()
{
    // Two packages with different names share the title "Kit", so the pages add the major version
    // to tell them apart: 1.0 gives v1 and 2.3 gives v2.
    QVERIFY(load("name=\"v1\" title=\"Kit\" version=\"1.0\"", "<history/>", true));
    QVERIFY(load("name=\"v2\" title=\"Kit\" version=\"2.3\"", "", false, "list.xml"));
    QString title;
    page("dynamic://packages/docs/v1", &title);
    QCOMPARE(title, QStringLiteral("Kit v1"));
    page("dynamic://packages/docs/v2", &title);
    QCOMPARE(title, QStringLiteral("Kit v2"));
    page("dynamic://packages/docs/v1/history", &title);
    // The release notes page uses the plain title, without the version.
    QCOMPARE(title, QStringLiteral("Kit - Release Notes"));
    // Nothing installed in a fresh list: the hint and the link to all packages stay.
    m_system = std::make_unique<PackageSystem>(path(QStringLiteral("empty")));
    packageSystem = m_system.get();
    const QString body = page("dynamic://packages");
    QVERIFY(body.startsWith("<p><br/>No packages are currently installed.</p>"));
    QVERIFY(body.contains("<a href=\"aw://manage-packages\">Tools > Package Manager</a>"));
    QVERIFY(body.endsWith("Show All Packages</a>&nbsp;</p>"));
}

void tst_PackageDocumentation::statusPageChecksEveryFile()
{
    const QString folder = path("kit");
    QVERIFY(writeDocFile(folder + "/a.c", "int a;\n"));
    QVERIFY(writeDocFile(folder + "/b.c", "int b;\n"));
    QVERIFY(writeDocFile(folder + "/kit_package.xml", "<packages/>"));
    // The checksums are worked out apart from the code under test and then put into the
    // description as the recorded ones.
    const QString crcA = independentCrc(folder + "/a.c");
    const QString crcB = independentCrc(folder + "/b.c");
    // Eight hexadecimal digits after "0x" make 10 characters. Without this check a failed Python
    // run would surface further down as a puzzling difference in the page.
    QVERIFY2(crcA.startsWith("0x") && crcA.size() == 10, qPrintable(crcA));
    const QByteArray files = "<installed_file file_name=\"a.c\" crc32=\"" + crcA.toLatin1()
                             + "\"/><installed_file file_name=\"b.c\" crc32=\"" + crcB.toLatin1()
                             + "\"/><installed_file file_name=\"kit_package.xml\"/>";
    QVERIFY(load("name=\"kit\" title=\"Kit\" version=\"1.0\" author=\"Dev\" "
                 "installation_directory=\""
                         + folder.toUtf8() + "\"",
                 files,
                 true));
    QString body = page("dynamic://packages/status/kit");
    // On this page the link holds the bare path, without the file: scheme of the information page.
    QVERIFY2(body.contains(QStringLiteral("<tr><td><p><a href=\"%1/a.c\">a.c</a></p></td><td>OK"
                                          "</td><td>%2</td></tr>\n")
                                   .arg(folder, crcA)),
             qPrintable(body));
    // The description is listed among the installed files but is not shown.
    QVERIFY(!body.contains("kit_package.xml"));
    QVERIFY(!body.contains("(modified)"));
    QVERIFY(body.contains("<tr><td><p><b>Author</b></p></td><td>Dev</td></tr>\n"));

    // The files change after the package was loaded, and the description is not loaded again. The
    // status page therefore has to read the disk each time it is asked for.
    QVERIFY(writeDocFile(folder + "/a.c", "int changed;\n"));
    QVERIFY(QFile::remove(folder + "/b.c"));
    body = page("dynamic://packages/status/kit");
    // The checksum shown is that of the changed file and not the recorded one.
    QVERIFY(body.contains(
            QStringLiteral("<td><font color=\"#ff0000\">Modified</font></td><td>%1</td>")
                    .arg(independentCrc(folder + "/a.c"))));
    // A file that is gone has no checksum to show, so that cell stays empty.
    QVERIFY(body.contains("b.c</a></p></td><td><font color=\"#ff0000\">Removed</font></td><td>"
                          "</td></tr>"));
    // One changed or removed file marks the package as modified, next to its version, and 1.0 is
    // written as 1.00.
    QVERIFY(body.contains("1.00 <font color=\"#ff0000\">(modified)</font></td></tr>\n"));
}

void tst_PackageDocumentation::requiredPackagesMissing()
{
    // base is known from a list but not installed. app, which is installed, and tool, which is
    // not, both depend on it.
    QVERIFY(load("name=\"base\" title=\"Base Support\" version=\"1.0\"", "", false, "list.xml"));
    QVERIFY(load("name=\"app\" title=\"App\" version=\"1.0\" dependencies=\"base\"", "", true));
    QVERIFY(load("name=\"tool\" title=\"Tool\" version=\"1.0\" dependencies=\"base\"",
                 "",
                 false,
                 "list2.xml"));
    // The warning stands at the very top of the page and names the needed package by its title and
    // not by its name.
    QVERIFY(page("dynamic://packages/docs/app")
                    .startsWith("<p><font color=\"#ff0000\"><b>Warning:</b></font> The following "
                                "required packages have not been installed:<ul><li>Base "
                                "Support</li></ul></p>"));
    QVERIFY(page("dynamic://packages/status/app")
                    .contains("<h3>Required Packages</h3></td></tr><tr><td><p><a "
                              "href=\"dynamic://packages/docs/base\">Base Support</a></p></td>"
                              "<td><font color=\"#ff0000\">Not Installed</font></td></tr>"));
    // A package that is not installed warns of nothing and lists the same package plainly.
    QVERIFY(!page("dynamic://packages/docs/tool").contains("Warning"));
    // The same words as for app, but without the red font.
    QVERIFY(page("dynamic://packages/status/tool")
                    .contains("Base Support</a></p></td><td>Not Installed</td></tr>"));
    // base names no dependencies itself; app and tool are the ones that name it.
    QVERIFY(page("dynamic://packages/status/base").contains("<h3>Associated Packages</h3>"));
}

// Unlike the guiless variant, this sets up a GUI application when the test is linked with Qt Gui
// or Widgets.
QTEST_MAIN(tst_PackageDocumentation)
#include "tst_packagedocumentation.moc"

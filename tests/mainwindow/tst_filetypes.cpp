// The main window's document types on the assembled environment, offscreen: which type a file
// has (by its extension in any case, an XML file by the document type it declares), and what
// opening, editing and running it does.
#include "testpaths.h"
#include "testregistry.h"
#include "windowtesting.h"

#include "../support/ambrelrun.h"
#include "../support/boxanswerer.h"
#include "../support/testfiles.h"
#include "debugger/views/disassemblycodeedit2.h"
#include "editors/codeedit.h"
#include "mainwindow/ambrelwindow.h"
#include "mainwindow/filetypes.h"
#include "mainwindow/windows/ambrelstatusbar.h"
#include "output/bookmark.h"
#include "startup/environmentstartup.h"
#include "widgets/imagecatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// What a file of a row is made of.
enum class TypeRowFile {
    Solution, // a copy of the sample solution, in its own folder
    Program,  // a copy of an installed program
    Text,     // a line of text
    PlainXml, // XML that declares no document type
    OtherXml, // XML that declares a document type of no registered kind
    Missing   // no file at all
};

// What opening the file gives.
enum class TypeRowOpened {
    Text,        // a code editor with the file's text
    Solution,    // the solution loaded, no editor
    Disassembly, // the static disassembly view
    Nothing      // no editor, the reason in the status bar
};

Q_DECLARE_METATYPE(TypeRowFile)
Q_DECLARE_METATYPE(TypeRowOpened)

class tst_FileTypes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aFileOpensAsItsTypeSays_data();
    void aFileOpensAsItsTypeSays();
    void anEditorOfTheFileIsReused();
    void theEditorIconIsTheTypesPicture();
    void sourcesCompileThroughTheirType_data();
    void sourcesCompileThroughTheirType();
    void aLinkShowsTheTypeItsFileDeclares_data();
    void aLinkShowsTheTypeItsFileDeclares();
    void scriptsOfNoEngineNeverRun_data();
    void scriptsOfNoEngineNeverRun();

private:
    // Makes the file of the row in a folder of its own; its path.
    QString makeFile(TypeRowFile content, const QString &name);

    QTemporaryDir m_folder;
    int m_rows = 0;
    std::unique_ptr<AmbrelWindow> m_window;
};

void tst_FileTypes::init()
{
    QVERIFY(m_folder.isValid());
    m_window = startAssembledWindow(m_folder.path());
    QVERIFY(m_window);
}

void tst_FileTypes::cleanup()
{
    m_window.reset();
    EnvironmentStartup::stop();
}

QString tst_FileTypes::makeFile(TypeRowFile content, const QString &name)
{
    const QString folder = m_folder.path() + QStringLiteral("/row%1").arg(++m_rows);
    if (!QDir().mkpath(folder))
        return QString();
    const QString path = folder + QLatin1Char('/') + name;
    switch (content) {
    case TypeRowFile::Solution:
        if (!AmbrelRun::copyTree(AmbrelRun::blinkySolution, folder)
            || !QFile::copy(folder + QStringLiteral("/blinky.qvProject"), path))
            return QString();
        break;
    case TypeRowFile::Program: {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("true"));
        if (program.isEmpty() || !QFile::copy(program, path))
            return QString();
        break;
    }
    case TypeRowFile::Text:
        if (!writeBytes(path, "int main(void) { return 0; }\n"))
            return QString();
        break;
    case TypeRowFile::PlainXml:
        if (!writeBytes(path,
                        "<?xml version=\"1.0\"?>\n<solution Name=\"Pelvane_Project_File\"/>\n"))
            return QString();
        break;
    case TypeRowFile::OtherXml:
        if (!writeBytes(path, "<?xml version=\"1.0\"?>\n<!DOCTYPE html>\n<html/>\n"))
            return QString();
        break;
    case TypeRowFile::Missing:
        break;
    }
    return path;
}

void tst_FileTypes::aFileOpensAsItsTypeSays_data()
{
    QTest::addColumn<TypeRowFile>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind"); // 0: no type
    QTest::addColumn<TypeRowOpened>("opened");

    const int solution = FileType::Solution;
    const int program = FileType::Program;
    QTest::newRow("solution") << TypeRowFile::Solution << "copy.qvProject" << solution
                              << TypeRowOpened::Solution;
    QTest::newRow("solution, upper-case extension")
            << TypeRowFile::Solution << "COPY.QVPROJECT" << solution << TypeRowOpened::Solution;
    QTest::newRow("xml declaring the solution type")
            << TypeRowFile::Solution << "copy.xml" << solution << TypeRowOpened::Solution;
    QTest::newRow("XML declaring the solution type")
            << TypeRowFile::Solution << "copy.XML" << solution << TypeRowOpened::Solution;
    QTest::newRow("xml declaring no type")
            << TypeRowFile::PlainXml << "plain.xml" << 0 << TypeRowOpened::Text;
    QTest::newRow("xml declaring another type")
            << TypeRowFile::OtherXml << "page.xml" << 0 << TypeRowOpened::Text;
    QTest::newRow("program") << TypeRowFile::Program << "blink.elf" << program
                             << TypeRowOpened::Disassembly;
    QTest::newRow("program, upper-case extension")
            << TypeRowFile::Program << "BLINK.ELF" << program << TypeRowOpened::Disassembly;
    QTest::newRow("text named as a program")
            << TypeRowFile::Text << "fake.elf" << program << TypeRowOpened::Nothing;
    QTest::newRow("missing program")
            << TypeRowFile::Missing << "gone.elf" << program << TypeRowOpened::Nothing;
    QTest::newRow("missing xml") << TypeRowFile::Missing << "gone.xml" << 0
                                 << TypeRowOpened::Nothing;
    QTest::newRow("C source") << TypeRowFile::Text << "main.c" << int(FileType::Document)
                              << TypeRowOpened::Text;
    QTest::newRow("unknown extension")
            << TypeRowFile::Text << "notes.zzq" << 0 << TypeRowOpened::Text;
    QTest::newRow("no extension") << TypeRowFile::Text << "README" << 0 << TypeRowOpened::Text;
}

void tst_FileTypes::aFileOpensAsItsTypeSays()
{
    QFETCH(TypeRowFile, content);
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(TypeRowOpened, opened);
    const QString path = makeFile(content, name);
    QVERIFY(!path.isEmpty());
    const QByteArray before = readBytes(path);

    const FileType *type = m_window->fileTypeFor(Path(path));
    QCOMPARE(type ? type->kind() : 0, kind);

    Edit *editor = m_window->openFile(Path(path));
    switch (opened) {
    case TypeRowOpened::Text:
        QVERIFY(dynamic_cast<CodeEdit *>(editor));
        QVERIFY(!dynamic_cast<DisassemblyCodeEdit2 *>(editor));
        QCOMPARE(static_cast<CodeEdit *>(editor)->text().toUtf8(), before);
        break;
    case TypeRowOpened::Solution:
        QVERIFY(!editor);
        QVERIFY(m_window->editorList().isEmpty());
        QCOMPARE(m_window->solutionPath(), path);
        break;
    case TypeRowOpened::Disassembly: {
        auto *view = dynamic_cast<DisassemblyCodeEdit2 *>(editor);
        QVERIFY(view);
        QVERIFY(!view->entries().isEmpty());
        QCOMPARE(m_window->findEditor(Path(path)), editor);
        break;
    }
    case TypeRowOpened::Nothing:
        QVERIFY(!editor);
        QVERIFY(m_window->editorList().isEmpty());
        QVERIFY(m_window->solutionPath().isEmpty());
        QVERIFY2(m_window->ambrelStatusBar()->lastMessage().contains(name),
                 qPrintable(m_window->ambrelStatusBar()->lastMessage()));
        break;
    }
    // A solution loads again; any other file is refused, naming it, and neither loads nor
    // builds.
    const bool solution = kind == FileType::Solution;
    QCOMPARE(m_window->loadFile(Path(path)), solution);
    QCOMPARE(m_window->solutionPath(), solution ? path : QString());
    if (!solution) {
        QVERIFY(m_window->ambrelStatusBar()->lastMessage().contains(name));
        QVERIFY(!m_window->buildFile(Path(path)));
        QVERIFY(m_window->solutionPath().isEmpty());
    }
    // No registered type edits its files; the file itself is never changed by opening it.
    QVERIFY(!m_window->editFile(Path(path)));
    QCOMPARE(readBytes(path), before);
    QCOMPARE(QFileInfo::exists(path), content != TypeRowFile::Missing);
}

// A file shown already is brought forward, not opened again: the solution file open as text
// stays text, and a program's disassembly is made once.
void tst_FileTypes::anEditorOfTheFileIsReused()
{
    const QString solution = makeFile(TypeRowFile::Solution, QStringLiteral("copy.qvProject"));
    QVERIFY(!solution.isEmpty());
    CodeEdit *text = m_window->openTextFile(Path(solution));
    QVERIFY(text);
    QCOMPARE(m_window->openFile(Path(solution)), static_cast<Edit *>(text));
    QVERIFY(m_window->solutionPath().isEmpty());

    const QString program = makeFile(TypeRowFile::Program, QStringLiteral("blink.elf"));
    QVERIFY(!program.isEmpty());
    Edit *view = m_window->openFile(Path(program));
    QVERIFY(dynamic_cast<DisassemblyCodeEdit2 *>(view));
    QCOMPARE(m_window->openFile(Path(program)), view);
    QCOMPARE(m_window->editorList().size(), 2);
}

// Opened as text, a file of a registered type shows that type's picture; any other file the
// document picture, and a picture the caller gives wins.
void tst_FileTypes::theEditorIconIsTheTypesPicture()
{
    const auto shows = [](CodeEdit *editor, const QPixmap &picture) {
        return editor && editor->windowIcon().pixmap(picture.size()).toImage() == picture.toImage();
    };
    const QString solution = makeFile(TypeRowFile::Solution, QStringLiteral("copy.qvProject"));
    const QString source = makeFile(TypeRowFile::Text, QStringLiteral("main.c"));
    const QString other = makeFile(TypeRowFile::Solution, QStringLiteral("other.qvProject"));
    QVERIFY(!solution.isEmpty() && !source.isEmpty() && !other.isEmpty());
    QVERIFY(shows(m_window->openTextFile(Path(solution)), *projectFilePixmap()));
    QVERIFY(shows(m_window->openTextFile(Path(source)), *documentPixmap()));
    QVERIFY(shows(m_window->openTextFile(Path(other), Edit::Modifiable, QString(), *chipPixmap()),
                  *chipPixmap()));
    // An editor opened for a file the debugger names shows the picture of that name's type.
    const QString debugged = makeFile(TypeRowFile::Solution, QStringLiteral("debugged.qvProject"));
    const QString header = makeFile(TypeRowFile::Text, QStringLiteral("debugged.h"));
    QVERIFY(!debugged.isEmpty() && !header.isEmpty());
    QVERIFY(shows(m_window->getDebugEditor(debugged, Path(debugged), 1), *projectFilePixmap()));
    QVERIFY(shows(m_window->getDebugEditor(header, Path(header), 1), *documentPixmap()));
}

void tst_FileTypes::sourcesCompileThroughTheirType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("compiles");
    QTest::newRow("C") << "main.c" << true;
    QTest::newRow("C++") << "main.cpp" << true;
    QTest::newRow("C++, other spelling") << "main.cc" << true;
    QTest::newRow("C++, upper-case C") << "main.C" << true;
    QTest::newRow("assembly run through the preprocessor") << "start.S" << true;
    QTest::newRow("assembly") << "start.asm" << true;
    QTest::newRow("header") << "main.h" << false;
    QTest::newRow("text") << "notes.txt" << false;
}

// Compile File reaches a source through its document type; the type compiles it as a file
// of the solution, so one that is none is refused, naming it, and nothing is built.
void tst_FileTypes::sourcesCompileThroughTheirType()
{
    QFETCH(QString, name);
    QFETCH(bool, compiles);
    const QString path = makeFile(TypeRowFile::Text, name);
    QVERIFY(!path.isEmpty());
    const FileType *type = m_window->fileTypeFor(Path(path));
    QCOMPARE(type && type->compile, compiles);
    if (!compiles)
        return;
    QVERIFY(!type->view && !type->edit && !type->run);
    QVERIFY(!m_window->compileFile(Path(path)));
    QVERIFY(!type->compile(Path(path)));
}

void tst_FileTypes::aLinkShowsTheTypeItsFileDeclares_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qint64>("size");    // the file's size; 0 for its head alone, -1 a pipe
    QTest::addColumn<QString>("prefix"); // put before the path: "file://" or a web address
    QTest::addColumn<bool>("solution");  // the solution's picture, else the plain rule's

    const QByteArray declared("<?xml version=\"1.0\"?>\n<!DOCTYPE Pelvane_Project_File>\n");
    QTest::newRow("declared") << "a.XML" << declared << qint64(0) << QString() << true;
    QTest::newRow("declared, file address")
            << "a.XML" << declared << qint64(0) << QStringLiteral("file://") << true;
    QTest::newRow("huge file: only the head is read")
            << "huge.XML" << declared << (qint64(6) << 30) << QString() << true;
    QTest::newRow("damaged declaration")
            << "a.XML" << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE") << qint64(0) << QString()
            << false;
    QTest::newRow("binary bytes") << "a.XML" << QByteArray("\0\xff<!\0DOCTYPE \xfe", 14)
                                  << qint64(0) << QString() << false;
    QTest::newRow("a pipe is never read")
            << "pipe.XML" << QByteArray() << qint64(-1) << QString() << false;
    QTest::newRow("web address: the extension alone")
            << "blinky.qvProject" << QByteArray() << qint64(0)
            << QStringLiteral("http://mirror.example") << true;
    QTest::newRow("web address: no file is read")
            << "a.XML" << declared << qint64(0) << QStringLiteral("http://mirror.example") << false;
}

// A link's icon is the picture of the document type the window has for its location: an XML
// file by the type its first bytes declare, read without reading the whole file or waiting
// on a pipe; anything it cannot tell falls back to the plain rule.
void tst_FileTypes::aLinkShowsTheTypeItsFileDeclares()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, head);
    QFETCH(qint64, size);
    QFETCH(QString, prefix);
    QFETCH(bool, solution);
    const QString folder = m_folder.path() + QStringLiteral("/links%1").arg(++m_rows);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + name;
    if (size < 0) {
        QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {path}) == 0);
    } else {
        QVERIFY(writeBytes(path, head));
        if (size > 0)
            QVERIFY(QFile::resize(path, size)); // sparse: nothing is written
    }
    const auto iconOf = [](const QString &location) {
        Bookmark link;
        link.location = location;
        return link.choosePixmap(1).toImage();
    };
    // The plain rule: what a link to the same kind of file that declares nothing shows.
    const QString plain = folder + QStringLiteral("/plain.XML");
    QVERIFY(writeBytes(plain, "<?xml version=\"1.0\"?>\n<solution/>\n"));
    const QImage expected = solution ? projectFilePixmap()->toImage() : iconOf(plain);
    QVERIFY(iconOf(plain) != projectFilePixmap()->toImage());
    const QString location = prefix.startsWith(QLatin1String("http"))
                                     ? QString(prefix + QLatin1Char('/') + name)
                                     : QString(prefix + path);
    QCOMPARE(iconOf(location), expected);
}

void tst_FileTypes::scriptsOfNoEngineNeverRun_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("shell script") << "touch.sh" << QByteArray("#!/bin/sh\ntouch \"$0.ran\"\n");
    QTest::newRow("script without extension")
            << "touch" << QByteArray("#!/bin/sh\ntouch \"$0.ran\"\n");
    QTest::newRow("python") << "touch.py"
                            << QByteArray("#!/usr/bin/env python3\nopen(__file__ + '.ran', 'w')\n");
    QTest::newRow("solution") << "blinky.qvProject"
                              << QByteArray("<!DOCTYPE Pelvane_Project_File>\n");
}

// No registered type runs a file: every run is refused with the reason, and nothing starts,
// also for a file that would run itself.
void tst_FileTypes::scriptsOfNoEngineNeverRun()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    const QString path = m_folder.path() + QLatin1Char('/') + name;
    QVERIFY(writeBytes(path, text));
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner));

    BoxAnswerer answers({QStringLiteral("OK")});
    m_window->runFile(Path(path));
    QCOMPARE(answers.captions.size(), 1);
    QVERIFY(answers.captions.value(0).endsWith(QStringLiteral(" - Script System")));
    QCOMPARE(answers.headings, QStringList(QStringLiteral("Can't run script")));
    QVERIFY2(answers.messages.value(0).contains(path), qPrintable(answers.messages.value(0)));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".ran")));
    QVERIFY(m_window->editorList().isEmpty());
    QVERIFY(m_window->solutionPath().isEmpty());
}

QTEST_MAIN(tst_FileTypes)
#include "tst_filetypes.moc"

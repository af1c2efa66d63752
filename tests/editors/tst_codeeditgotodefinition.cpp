// Go to definition and declaration in the started environment, answered by the libclang code
// model that the start-up registers: a call goes to the function's definition in the same file,
// go to declaration finds a function in its header, an include directive opens
// the header, and the function chooser lists the functions the model reported.

#include "codemodel/codemodel.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "foundation/trace.h"
#include "output/bookmark.h"
#include "properties/userdirectories.h"
#include "search/codeeditfindmethoddialog.h"
#include "startup/environmentstartup.h"
#include "testregistry.h"
#include "widgets/ambrellistbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

class tst_CodeEditGotoDefinition : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theCodeModelAnswersTheGotoRequests();

private:
    QTemporaryDir m_user;
    QTemporaryDir m_dir;
};

namespace {

class VisitingMainWindow : public NullEditorMainWindow
{
public:
    QString directory;
    QStringList visits;
    QStringList located;

    CodeEdit *goToBookmarkWithSnapback(const Bookmark &bookmark) override
    {
        visits << QStringLiteral("%1:%2:%3")
                          .arg(QFileInfo(bookmark.location).fileName())
                          .arg(bookmark.line)
                          .arg(bookmark.column);
        return nullptr;
    }
    void locateBookmark(const Bookmark &bookmark) override { located << bookmark.title; }
    QStringList codeModelArguments(CodeEdit *editor) const override
    {
        return {QStringLiteral("-working-directory=") + directory, editor->fileName().toString()};
    }
    CodeModelUnsavedFiles unsavedFiles(CodeEdit *editor) const override
    {
        return {{editor->fileName().toString(), editor->text()}};
    }
};

bool writeSourceFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

void tst_CodeEditGotoDefinition::initTestCase()
{
    QVERIFY(m_user.isValid() && m_dir.isValid());
    qputenv("DREVON_ROOT_USER_DIR", QFile::encodeName(m_user.filePath(QStringLiteral("user"))));
    forgetRootUserDirectory();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    traceOutputPath = "stderr";
    QVERIFY(EnvironmentStartup::start());
}

void tst_CodeEditGotoDefinition::cleanupTestCase()
{
    EnvironmentStartup::stop();
}

void tst_CodeEditGotoDefinition::theCodeModelAnswersTheGotoRequests()
{
    CodeModel *model = Service<CodeModel>::registered();
    QVERIFY2(model, "the start-up registers the libclang code model");
    QVERIFY(writeSourceFile(m_dir.filePath(QStringLiteral("util.h")), "int add(int a, int b);\n"));
    const QString main = m_dir.filePath(QStringLiteral("main.c"));
    QVERIFY(writeSourceFile(main,
                            "#include \"util.h\"\n"
                            "\n"
                            "static int twice(int a)\n"
                            "{\n"
                            "    return add(a, a);\n"
                            "}\n"
                            "\n"
                            "int main(void)\n"
                            "{\n"
                            "    return twice(2);\n"
                            "}\n"));
    VisitingMainWindow window;
    window.directory = QDir::cleanPath(m_dir.path());
    const Service<EditorMainWindow>::Registration registered(&window);
    CodeEdit editor;
    QVERIFY(editor.load(Path(main), QString()));

    // The call of a function of this file: its definition.
    editor.setCaretPosition({9, 12});
    editor.goToDefinition();
    QTRY_COMPARE_WITH_TIMEOUT(window.visits, QStringList{"main.c:3:12"}, 60000);
    // A function only declared: its declaration in the header.
    editor.setCaretPosition({4, 12});
    editor.goToDeclaration();
    QTRY_COMPARE_WITH_TIMEOUT(window.visits.size(), 2, 60000);
    QCOMPARE(window.visits.last(), QStringLiteral("util.h:1:5"));
    QVERIFY(window.located.isEmpty());

    // The code model's lists of the file: the include opens the header, and the chooser
    // lists the functions.
    QTRY_VERIFY_WITH_TIMEOUT(!model->isBusy(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT((editor.refreshSkippedRanges(), !editor.includeList().isEmpty()),
                             60000);
    editor.setCaretPosition({0, 3});
    editor.goToDefinition();
    QCOMPARE(window.visits.last(), QStringLiteral("util.h:1:-1"));
    editor.findMethod();
    auto *chooser = editor.findChild<CodeEditFindMethodDialog *>();
    QVERIFY(chooser);
    QCOMPARE(chooser->listBox()->count(), 2u);
}

QTEST_MAIN(tst_CodeEditGotoDefinition)
#include "tst_codeeditgotodefinition.moc"

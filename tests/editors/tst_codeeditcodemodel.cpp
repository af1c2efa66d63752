// The code editor's requests to the code model, against a fake model that records what it
// is asked and answers when the test says: skipped ranges are asked for only while the model
// is idle, polled until they arrive, copied into the editor and dropped when the text
// changes; an editor that goes away with a request out cancels it; no model, no requests.

#include "codemodel/codemodel.h"
#include "editors/codeedit.h"
#include "editors/editormainwindow.h"
#include "foundation/path.h"
#include "foundation/service.h"
#include "testregistry.h"

#include <QTest>

#include <climits>
#include <memory>

class tst_CodeEditCodeModel : public QObject
{
    Q_OBJECT

private slots:
    void skippedRangesFollowThePollProtocol();
    void aChangedTextDropsThePendingAnswer();
    void aClosingEditorCancelsItsRequest();
    void withoutACodeModelNothingIsAsked();
    void theAnswerServesTheMovementCommands();
};

namespace {

class RecordingCodeModel : public CodeModel
{
public:
    bool busy = false;
    int requests = 0;
    int cancels = 0;
    int polls = 0;
    QString file;
    int lineCount = -1;
    QStringList arguments;
    CodeModelUnsavedFiles unsaved;
    std::weak_ptr<CodeModelLineRanges> ranges;
    std::weak_ptr<CodeModelNamedLines> includes;
    std::weak_ptr<CodeModelNamedLines> functions;
    bool arrived = true;

    bool isBusy() const override { return busy; }
    void cancel() override
    {
        ++cancels;
        busy = false;
        arrived = true;
    }
    void requestSkippedRanges(const CodeModelUnsavedFiles &unsavedFiles,
                              const QStringList &args,
                              const QString &filePath,
                              int lines,
                              const std::shared_ptr<CodeModelLineRanges> &skippedRanges,
                              const std::shared_ptr<CodeModelNamedLines> &includeLines,
                              const std::shared_ptr<CodeModelNamedLines> &functionLines) override
    {
        ++requests;
        unsaved = unsavedFiles;
        arguments = args;
        file = filePath;
        lineCount = lines;
        ranges = skippedRanges;
        includes = includeLines;
        functions = functionLines;
        busy = true;
        arrived = false;
    }
    bool skippedRangesArrived() override
    {
        ++polls;
        return arrived;
    }
    // The parse is done: the answer goes into the caller's lists, if it still has them.
    void answer()
    {
        if (auto list = ranges.lock())
            *list = {{3, 5}, {9, 9}};
        if (auto list = includes.lock())
            *list = {{1, QStringLiteral("stdio.h")}};
        if (auto list = functions.lock())
            *list = {{7, QStringLiteral("main")}};
        busy = false;
        arrived = true;
    }
};

class ArgumentsMainWindow : public NullEditorMainWindow
{
public:
    QStringList codeModelArguments(CodeEdit *editor) const override
    {
        return {QStringLiteral("-DDEMO"), editor->fileName().toString()};
    }
    CodeModelUnsavedFiles unsavedFiles(CodeEdit *editor) const override
    {
        return {{editor->fileName().toString(), editor->text()}};
    }
};

std::unique_ptr<CodeEdit> sourceEditor()
{
    auto editor = std::make_unique<CodeEdit>();
    editor->setFileName(Path("/src/demo.c"));
    editor->setText(QStringLiteral("#include <stdio.h>\n#if 0\nx\n#endif\nint main()\n{\n}\n"));
    return editor;
}

} // namespace

void tst_CodeEditCodeModel::skippedRangesFollowThePollProtocol()
{
    RecordingCodeModel model;
    ArgumentsMainWindow mainWindow;
    const Service<CodeModel>::Registration registered(&model);
    const Service<EditorMainWindow>::Registration window(&mainWindow);
    const auto editor = sourceEditor();

    // Busy with someone else's work: nothing is sent, the editor tries again later.
    model.busy = true;
    QVERIFY(!editor->refreshSkippedRanges());
    QCOMPARE(model.requests, 0);

    model.busy = false;
    QVERIFY(!editor->refreshSkippedRanges());
    QCOMPARE(model.requests, 1);
    QCOMPARE(model.file, QStringLiteral("/src/demo.c"));
    QCOMPARE(model.lineCount, 8);
    QCOMPARE(model.arguments, (QStringList{"-DDEMO", "/src/demo.c"}));
    QCOMPARE(model.unsaved.size(), 1);
    QCOMPARE(model.unsaved.first().contents, editor->text());
    QCOMPARE(CodeEdit::codeModelRequestOwner(), editor.get());

    // While the model works the polls send nothing new.
    for (int i = 0; i < 5; ++i)
        QVERIFY(!editor->refreshSkippedRanges());
    QCOMPARE(model.requests, 1);

    model.answer();
    QVERIFY(editor->refreshSkippedRanges());
    QCOMPARE(editor->skippedRanges().size(), 2);
    QCOMPARE(editor->skippedRanges().at(0).first, 3);
    QCOMPARE(editor->skippedRanges().at(0).last, 5);
    QCOMPARE(editor->includeList().first().name, QStringLiteral("stdio.h"));
    QCOMPARE(editor->functionList().first().line, 7);
    QCOMPARE(CodeEdit::codeModelRequestOwner(), nullptr);
    // The records are the editor's own copies: the model's lists are gone.
    QVERIFY(model.ranges.expired());
}

void tst_CodeEditCodeModel::aChangedTextDropsThePendingAnswer()
{
    RecordingCodeModel model;
    const Service<CodeModel>::Registration registered(&model);
    const auto editor = sourceEditor();
    QVERIFY(!editor->refreshSkippedRanges());
    QCOMPARE(model.requests, 1);
    editor->model().insertText({0, 0}, QStringLiteral("// new first line\n"));
    QCOMPARE(CodeEdit::codeModelRequestOwner(), nullptr);
    // The answer for the older text finds no list to go into and is never taken.
    QVERIFY(model.ranges.expired());
    model.answer();
    QVERIFY(!editor->refreshSkippedRanges());
    QVERIFY(editor->skippedRanges().isEmpty());
    QCOMPARE(model.requests, 2);
    QCOMPARE(model.lineCount, 9);
}

void tst_CodeEditCodeModel::aClosingEditorCancelsItsRequest()
{
    RecordingCodeModel model;
    const Service<CodeModel>::Registration registered(&model);
    auto first = sourceEditor();
    auto second = sourceEditor();
    QVERIFY(!first->refreshSkippedRanges());
    second.reset();
    QCOMPARE(model.cancels, 0);
    first.reset();
    QCOMPARE(model.cancels, 1);
    QCOMPARE(CodeEdit::codeModelRequestOwner(), nullptr);
}

void tst_CodeEditCodeModel::withoutACodeModelNothingIsAsked()
{
    QVERIFY(!Service<CodeModel>::registered());
    const auto editor = sourceEditor();
    QVERIFY(!editor->refreshSkippedRanges());
    QVERIFY(editor->skippedRanges().isEmpty());
    QCOMPARE(CodeEdit::codeModelRequestOwner(), nullptr);
}

void tst_CodeEditCodeModel::theAnswerServesTheMovementCommands()
{
    // The function list gives the next and previous function (its lines count from 1, the
    // caret's from 0); the skipped ranges tell the delimiter search which lines to pass over.
    RecordingCodeModel model;
    const Service<CodeModel>::Registration registered(&model);
    const auto editor = sourceEditor();
    QVERIFY(!editor->refreshSkippedRanges());
    model.answer();
    QVERIFY(editor->refreshSkippedRanges());
    QCOMPARE(editor->functionLine(true), 6);
    QCOMPARE(editor->functionLine(false), -1);
    editor->setCaretPosition({6, 0});
    QCOMPARE(editor->functionLine(true), INT_MAX);
    QCOMPARE(editor->functionLine(false), -1);
    editor->setCaretPosition({7, 0});
    QCOMPARE(editor->functionLine(false), 6);
    const CodeEditModel &document = editor->model();
    QVERIFY(!document.isSkippedLine(2));
    QVERIFY(document.isSkippedLine(3));
    QVERIFY(document.isSkippedLine(5));
    QVERIFY(!document.isSkippedLine(6));
    QVERIFY(document.isSkippedLine(9));
}

QTEST_MAIN(tst_CodeEditCodeModel)
#include "tst_codeeditcodemodel.moc"

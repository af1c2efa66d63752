// Documents of hostile sizes: a line of a megabyte, a million lines, odd characters. The
// editing model edits them, undoes the edits, and keeps its heap near the size of the text.

#include "editcore/codeeditmodel.h"
#include "editcore/codeedittransaction.h"
#include "testregistry.h"

#include <QTest>

#include <malloc.h>

// These tests load extreme text into the editing model, edit it at computed positions, and compare
// line counts, lengths and text against hand-worked values. They finish by undoing everything and
// comparing with the loaded text. The million-line test also samples the heap around the model's
// lifetime.
class tst_LargeDocuments : public QObject
{
    Q_OBJECT

private slots:
    void aMegabyteLine();
    void aMillionLines();
    void oddCharactersSurviveEditingAndUndo();
};

namespace {

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // Blocks that malloc maps directly are counted apart from the arena, so both figures are
    // added; large strings would otherwise be missed.
    return info.uordblks + info.hblkhd;
}

} // namespace

void tst_LargeDocuments::aMegabyteLine()
{
    const QString line(1 << 20, QLatin1Char('a'));
    CodeEditModel model;
    model.setTabSize(4);
    model.setText(line);
    model.insertText({0, 500000}, QStringLiteral("\tmiddle\n"));
    QCOMPARE(model.lineCount(), 2);
    QCOMPARE(model.lines().lineLength(0), 500007);
    // The tab sits at column 500000, a multiple of 4, so it fills four columns: 500000 + 4 + 6 =
    // 500010.
    QCOMPARE(model.visualPosition({0, 500007}).column, 500010);
    model.setCaretPosition({1, 1 << 20});
    // A column past the end is clamped to the line's length, here 548576.
    QCOMPARE(model.caret().column, (1 << 20) - 500000);
    model.deleteText({0, 10}, {1, 10});
    QCOMPARE(model.lines().lineLength(0), (1 << 20) - 500000);
    model.undoAll();
    QCOMPARE(model.text(), line);
}

void tst_LargeDocuments::aMillionLines()
{
    QString text;
    text.reserve(11 * 1000000);
    for (int i = 0; i < 1000000; ++i)
        text += QStringLiteral("line %1\n").arg(i % 10000, 4, 10, QLatin1Char('0'));
    // Sampled after the text is built, so the test's own copy is not charged to the model.
    const size_t before = heapInUse();
    {
        CodeEditModel model;
        model.setText(text);
        QCOMPARE(model.lineCount(), 1000001);
        // Each line costs its text and a small record, nothing in proportion to the document.
        const size_t perLine = (heapInUse() - before) / 1000001;
        QVERIFY2(perLine < 160, qPrintable(QString::number(perLine)));

        model.setCaretPosition({999999, 0});
        model.insertText({0, 0}, QStringLiteral("first\nsecond\n"));
        QCOMPARE(model.lineCount(), 1000003);
        QCOMPARE(model.lines().lineText(1000001), QStringLiteral("line 9999"));
        model.deleteText({10, 0}, {999990, 0});
        QCOMPARE(model.lineCount(), 23);
        QCOMPARE(model.lines().lineText(10), QStringLiteral("line 9988"));
        model.undoAll();
        QCOMPARE(model.lineCount(), 1000001);
        QCOMPARE(model.text(), text);
    }
    // Nothing of it stays behind.
    QVERIFY(heapInUse() < before + (1 << 20));
}

void tst_LargeDocuments::oddCharactersSurviveEditingAndUndo()
{
    // The tab separates the two surrogate halves, so neither forms a valid pair.
    const QString odd = QString(QChar(0)) + QChar(0xD83D) + QStringLiteral("\t") + QChar(0xDE00)
                        + QChar(0xDFFF) + QChar(0xFFFF) + QChar(0xFDD0);
    CodeEditModel model;
    model.setText(QStringLiteral("plain\nline"));
    model.insertText({1, 2}, odd + QLatin1Char('\n') + odd);
    model.setSelection({1, 3}, {2, 4});
    model.replaceSelection(QString(QChar(0xD800)));
    model.overwriteText(QString(QChar(0)));
    QVERIFY(model.text().contains(QChar(0xD800)));
    QVERIFY(!model.getSelectedText().contains(QLatin1Char('\n')));
    CodeEditModel::visualizeWhitespace(model.lines().lineText(1), 4, true);
    model.undoAll();
    QCOMPARE(model.text(), QStringLiteral("plain\nline"));
}

QTEST_GUILESS_MAIN(tst_LargeDocuments)
#include "tst_largedocuments.moc"

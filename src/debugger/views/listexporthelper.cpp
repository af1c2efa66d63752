/*
 * Turns a list view's rows into lines of aligned text, for a new editor or the clipboard.
 * measure() has to run before lineOf() and lines(), because the padding and even the number of
 * columns come from its results; both exports call it themselves, so the text fits the list as it
 * is at that moment.
 */
#include "debugger/views/listexporthelper.h"

#include "compat/q3listview.h"
#include "compat/q3listviewitem.h"
#include "compat/q3listviewitemiterator.h"
#include "editors/codeedit.h"
#include "foundation/service.h"
#include "widgets/mainwindowinterface.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace {

constexpr int exportIndent = 4;

} // namespace

ListExportHelper::ListExportHelper(Q3ListView *view)
    : m_view(view)
{}

// Starts from zero each time; without a view everything stays at zero and lines() is empty.
void ListExportHelper::measure()
{
    // As many widths as the list has columns, however many that is.
    columnWidths = QVector<int>(m_view ? m_view->columns() : 0, 0);
    rowCount = 0;
    deepestLevel = 0;
    if (!m_view)
        return;
    for (Q3ListViewItemIterator it(m_view); it.current(); ++it) {
        Q3ListViewItem *row = it.current();
        ++rowCount;
        deepestLevel = qMax(deepestLevel, row->depth());
        for (int column = 0; column < columnWidths.size(); ++column)
            columnWidths[column] = qMax(columnWidths[column], row->text(column).size());
    }
}

// Column 0 gets the same total length at each level: with a widest text of 10 and a deepest level
// of 2, a level-1 row has 4 blanks before and 4 after its padded text, and column 1 starts at
// offset 10 + 8 + 4 = 22.
QString ListExportHelper::lineOf(Q3ListViewItem *row) const
{
    QString line;
    const int level = row->depth();
    for (int column = 0; column < columnWidths.size(); ++column) {
        QString text = row->text(column).leftJustified(columnWidths[column], QLatin1Char(' '));
        if (column == 0) {
            text.prepend(QString(level * exportIndent, QLatin1Char(' ')));
            text.append(QString(qMax(deepestLevel - level, 0) * exportIndent, QLatin1Char(' ')));
        }
        line += text;
        line += QString(exportIndent, QLatin1Char(' '));
    }
    return line;
}

QStringList ListExportHelper::lines() const
{
    QStringList result;
    if (!m_view)
        return result;
    for (Q3ListViewItemIterator it(m_view); it.current(); ++it)
        result << lineOf(it.current());
    return result;
}

QString exportedListName(const QDateTime &when)
{
    return QLocale::c().toString(when, QStringLiteral("dd-MMM-yy hh-mm-ss"))
           + QStringLiteral(".txt");
}

void exportListAsText(ListExportHelper &helper)
{
    helper.measure();
    const QString name = exportedListName(QDateTime::currentDateTime());
    CodeEdit *editor = Service<MainWindowInterface>::get().createNewTextEdit(name);
    if (editor)
        editor->setText(helper.lines());
}

void copyListToClipboard(ListExportHelper &helper)
{
    helper.measure();
    QString text;
    for (const QString &line : helper.lines())
        text += line + QLatin1Char('\n');
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

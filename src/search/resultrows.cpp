/*
 * Helpers for result lists kept in a build log: they trim a source line for its row, add the
 * closing row, word the summary and filter the rows by a field's text. They keep no state of their
 * own; filter() changes the visibility of the rows and the status of the field.
 */
#include "search/resultrows.h"

#include "compat/q3listview.h"
#include "editcore/punctuationprovider.h"
#include "output/buildlog.h"
#include "output/buildlogitem.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"

namespace ResultRows {

// Drops the indent and moves the highlight with it; position counts from 0 in the untrimmed line.
Trimmed trimLine(const QString &line, int position, int length)
{
    int indent = 0;
    while (indent < line.size() && line.at(indent).isSpace())
        ++indent;
    Trimmed result;
    result.text = line.mid(indent);
    result.start = position - indent;
    result.length = length;
    // A highlight that begins in the indent loses that part: with indent 4, position 2 and length
    // 4, the start becomes 0 and the length 2.
    if (result.start < 0) {
        result.length += result.start;
        result.start = 0;
    }
    // Nothing is left to highlight, which a start of -1 stands for.
    if (result.length <= 0) {
        result.start = -1;
        result.length = 0;
    }
    return result;
}

// The row is a group that is closed at once, so it has no children.
BuildLogItem *addClosingRow(BuildLog *log, bool interrupted)
{
    BuildLogItem *row = log->beginGroup(interrupted ? QStringLiteral("Find interrupted")
                                                    : QStringLiteral("Find complete"),
                                        BuildLogItem::BoldText);
    log->endGroup(QString(), QString());
    log->setGradient(row,
                     AmbrelLinearGradient(interrupted ? AmbrelLinearGradient::Failed
                                                      : AmbrelLinearGradient::Completed));
    return row;
}

// Three matches in two files read "3 matches in 2 files" after the state and dash. Without matches
// the files are left out.
QString summary(const QString &state, int matches, int files, bool withFiles)
{
    QString text = state + QLatin1Char(' ') + PunctuationProvider::instance().longDash()
                   + QLatin1Char(' ');
    if (matches == 0)
        return text + QStringLiteral("no matches");
    text += QStringLiteral("%1 match").arg(matches);
    if (matches > 1)
        text += QLatin1String("es");
    if (withFiles) {
        text += QStringLiteral(" in %1 file").arg(files);
        if (files > 1)
            text += QLatin1Char('s');
    }
    return text;
}

// Hides the rows that lack the field's text, ignoring case, and returns how many. With flat the
// top rows are the results; otherwise their children are, and a top row shows only while one of
// its children does.
int filter(BuildLog *log, AmbrelLineEdit *field, bool flat)
{
    // Outer spaces are dropped and inner runs become one space, so a field of blanks shows every
    // result.
    const QString text = field->text().simplified().toLower();
    const auto shows = [&text](Q3ListViewItem *row) {
        return text.isEmpty() || row->text(0).toLower().contains(text);
    };
    int shown = 0;
    int results = 0;
    int hidden = 0;
    for (Q3ListViewItem *top = log->listView()->firstChild(); top; top = top->nextSibling()) {
        if (flat) {
            const bool visible = shows(top);
            top->setVisible(visible);
            ++results;
            visible ? ++shown : ++hidden;
            continue;
        }
        bool any = false;
        for (Q3ListViewItem *row = top->firstChild(); row; row = row->nextSibling()) {
            const bool visible = shows(row);
            row->setVisible(visible);
            ++results;
            if (visible) {
                ++shown;
                any = true;
            } else {
                ++hidden;
            }
        }
        top->setVisible(any);
    }
    // Without a filter text or without results there is nothing to report, so an old status is
    // cleared.
    if (text.isEmpty() || results == 0)
        field->setStatus(QString());
    else if (shown > 0)
        field->setStatus(QStringLiteral("%1 submatches").arg(shown));
    else
        field->setStatus(QStringLiteral("No match"), AmbrelLinearGradient(3841));
    return hidden;
}

} // namespace ResultRows

// Printing a page of the code editor: the document's lines in the printer fonts and the colour
// scheme's pens, on the painter that the print job handed to initPrint.

#include "editors/codeedit.h"

#include "editcore/editorcolorscheme.h"
#include "editcore/syntaxhighlighter.h"

#include <QFontMetrics>
#include <QPainter>

int CodeEdit::printPage(int page)
{
    const int perPage = m_linesPerPage;
    if (!m_printPainter || perPage <= 0)
        return perPage;
    QPainter &painter = *m_printPainter;
    const EditorColorScheme &scheme = EditorColorScheme::current();
    CodeEditLineList &document = m_model->lines();
    // Rows past the document's end stay empty, so that the last page is a full page too.
    const qint64 first = qint64(page) * perPage;
    for (int row = 0; row < perPage; ++row) {
        const qint64 line = first + row;
        if (line < 0 || line >= lineCount())
            continue;
        // The screen's styled text: the lexer's runs, or the plain line in style 0.
        const QChar *styled = document.styledText(int(line), m_model->tabSize(), m_viewWhitespace);
        if (!styled)
            continue;
        const int baseline = row * m_printLineHeight + m_printAscent;
        int x = 0;
        StyledTextReader reader(styled);
        StyledTextReader::Run run;
        while (reader.next(run)) {
            const EditorColorRole &style = scheme.roles[size_t(
                    run.style < EditorColorScheme::RoleCount ? run.style : 0)];
            const QFont &font = m_printFonts[StyledText::fontVariant(style.flags, run.flags)];
            const QString text(run.text, run.length);
            painter.setFont(font);
            painter.setPen(style.foreground.isValid() ? style.foreground : QColor(Qt::black));
            painter.drawText(x, baseline, text);
            x += QFontMetrics(font, painter.device()).horizontalAdvance(text);
        }
    }
    return perPage;
}

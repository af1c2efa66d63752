// The code editor's geometry: visible rows, scroll bars, the editor font with its style
// variants and metrics, text size zoom, tab size, the shared scroll margins, the numbering
// mode, the status text and the preparation of printing.

#include "editors/codeedit.h"

#include "compat/q3frame.h"
#include "properties/environmentoptions.h"
#include "properties/environmentsettings.h"
#include "widgets/ambrelscrollbar.h"
#include "widgets/textformatting.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace {} // namespace

QFont CodeEdit::defaultFont(int pointSize)
{
    // Looked up once: each lookup has the font configuration resolve the names, and every
    // editor asks as it is made and as it loads its file.
    static const QString family = [] {
        const QFontDatabase database;
        for (const char *name : {"Consolas", "Monospace", "Courier New", "courier"}) {
            if (database.hasFamily(QLatin1String(name)))
                return QString::fromLatin1(name);
        }
        // "Monospace" is the system's alias of its fixed-pitch face.
        return QStringLiteral("Monospace");
    }();
    QFont font(family, pointSize);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QScrollBar *CodeEdit::horizontalScrollBar() const
{
    return m_horizontalScrollBar;
}

QScrollBar *CodeEdit::verticalScrollBar() const
{
    return m_verticalScrollBar;
}

int CodeEdit::textLeft() const
{
    if (m_iconMarginWidth == 0)
        return 0;
    if (m_lineNumberingMode == 0)
        return m_iconMarginWidth;
    if (m_lineNumberingMode == 5)
        return m_iconMarginWidth + addressWidth() * m_digitWidth + 5;
    const int lines = lineCount();
    const int digits = lines < 1000 ? 3 : (lines < 10000 ? 4 : 5);
    return digits * m_digitWidth + m_iconMarginWidth + 5;
}

int CodeEdit::textAreaWidth() const
{
    const int bar
            = m_verticalScrollBar && m_showVerticalScrollBar ? m_verticalScrollBar->width() : 0;
    return width() - textLeft() - bar;
}

void CodeEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The horizontal bar's height counts whether the bar shows or not.
    m_model->setVisibleLines((height() - m_horizontalScrollBar->height()) / m_lineHeight);
    layoutScrollBars();
}

void CodeEdit::layoutScrollBars()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (m_showHorizontalScrollBar) {
        m_horizontalScrollBar->setFixedWidth(
                std::max(width() - (m_showVerticalScrollBar ? extent : 0), 0));
        m_horizontalScrollBar->move(0, height() - m_horizontalScrollBar->height());
    }
    if (m_showVerticalScrollBar) {
        m_verticalScrollBar->setFixedHeight(
                std::max(height() - (m_showHorizontalScrollBar ? extent : 0), 0));
        m_verticalScrollBar->move(width() - m_verticalScrollBar->width(), 0);
        updateScrollRange();
    }
    if (m_showHorizontalScrollBar && m_showVerticalScrollBar) {
        m_cornerFrame->move(width() - extent, height() - extent);
        m_cornerFrame->show();
    } else {
        m_cornerFrame->hide();
    }
    m_horizontalScrollBar->setVisible(m_showHorizontalScrollBar);
    m_verticalScrollBar->setVisible(m_showVerticalScrollBar);
}

void CodeEdit::updateScrollRange()
{
    const QSignalBlocker blocker(m_verticalScrollBar);
    m_verticalScrollBar->setRange(0, std::max(0, lineCount() - visibleLines()));
    m_verticalScrollBar->setPageStep(std::max(visibleLines(), 1));
    m_verticalScrollBar->setValue(topLine());
}

void CodeEdit::applyTextSizeStrategy(QFont &font) const
{
    if (m_antiAliasingThreshold == 0)
        font.setStyleStrategy(QFont::PreferAntialias);
    else if (font.pointSize() < m_antiAliasingThreshold)
        font.setStyleStrategy(QFont::NoAntialias);
    else
        font.setStyleStrategy(QFont::PreferDefault);
}

void CodeEdit::applyFont(const QFont &font)
{
    m_textFont = font;
    applyTextSizeStrategy(m_textFont);
    updateFontMetrics();
    m_model->setVisibleLines((height() - m_horizontalScrollBar->height()) / m_lineHeight);
    layoutScrollBars();
    m_model->requestFullRepaint();
}

void CodeEdit::setFont(const QFont &font)
{
    applyFont(font);
    if (m_textSizePopup) {
        // The zoom slider follows; the size is not kept until the user says so.
        if (auto *slider = m_textSizePopup->findChild<QSlider *>())
            slider->setValue(font.pointSize());
        return;
    }
    if (EnvironmentPropertyValue *option = environmentOption(EnvironmentOption::EditorFont))
        option->setValue(m_textFont.toString());
}

void CodeEdit::updateFontMetrics()
{
    QWidget::setFont(m_textFont);
    for (int i = 0; i < 8; ++i) {
        QFont variant = m_textFont;
        variant.setWeight((i & 1) ? QFont::Bold : QFont::Normal);
        variant.setItalic((i & 2) != 0);
        variant.setUnderline((i & 4) != 0);
        m_styleFonts[i] = variant;
    }
    int height = 1;
    int ascent = 0;
    int descent = 0;
    for (const int i : {0, 1, 2, 4}) {
        const QFontMetrics metrics(m_styleFonts[i]);
        height = std::max(height, metrics.lineSpacing());
        ascent = std::max(ascent, metrics.ascent());
        descent = std::max(descent, metrics.descent());
    }
    // A font with a negative leading (DejaVu Sans Mono) has a line spacing below its ascent
    // and descent: a row that short lets the next row's background cover the underscores.
    m_lineHeight = std::max(height, ascent + descent);
    m_ascent = ascent;
    const int blank = QFontMetrics(m_styleFonts[0]).horizontalAdvance(QLatin1Char(' '));
    m_charWidth = std::max(blank, 1);
    if (m_fontPitch == QLatin1String("Fixed Pitch")) {
        m_fixedPitch = true;
    } else if (m_fontPitch.isEmpty() || m_fontPitch == QLatin1String("Auto")) {
        // A family the font database does not mark as fixed-pitch (Debian's default monospace
        // face, reached through the "Monospace" alias, is one) still counts when its narrowest
        // and widest letters advance alike; a proportional family never passes that.
        const QFontInfo info(m_styleFonts[0]);
        const QFontMetricsF probe(m_styleFonts[0]);
        const qreal cell = probe.horizontalAdvance(QLatin1Char(' '));
        bool same = QFontDatabase().isFixedPitch(info.family()) || info.fixedPitch();
        if (!same) {
            same = true;
            for (const char c : {'i', 'l', '.', 'W', 'M', 'm', '_'})
                same = same && probe.horizontalAdvance(QLatin1Char(c)) == cell;
        }
        for (const int i : {1, 2, 4})
            same = same
                   && QFontMetrics(m_styleFonts[i]).horizontalAdvance(QLatin1Char(' ')) == blank;
        m_fixedPitch = same;
    } else {
        m_fixedPitch = false;
    }
    m_lineNumberFont = m_textFont;
    m_lineNumberFont.setPointSizeF(m_textFont.pointSizeF() * 0.9);
    m_digitWidth = std::max(QFontMetrics(m_lineNumberFont).horizontalAdvance(QLatin1Char('0')), 1);
}

void CodeEdit::setFontSize(int pointSize)
{
    QFont font = QWidget::font();
    font.setPointSize(pointSize);
    setFont(font);
}

// A zoom lasts until the size is saved or restored: it does not become the editor font
// option, and option changes leave it alone.
void CodeEdit::increaseTextSize()
{
    QFont font = QWidget::font();
    // At the limit the size stays, but it still counts as chosen.
    if (font.pointSize() < 36)
        font.setPointSize(font.pointSize() + 1);
    m_fontSizeOverridden = true;
    applyFont(font);
    // An open zoom slider shows the size.
    if (QSlider *slider = m_textSizePopup ? m_textSizePopup->findChild<QSlider *>() : nullptr) {
        const QSignalBlocker blocker(slider);
        slider->setValue(font.pointSize());
    }
}

void CodeEdit::decreaseTextSize()
{
    QFont font = QWidget::font();
    if (font.pointSize() > 6)
        font.setPointSize(font.pointSize() - 1);
    m_fontSizeOverridden = true;
    applyFont(font);
    // An open zoom slider shows the size.
    if (QSlider *slider = m_textSizePopup ? m_textSizePopup->findChild<QSlider *>() : nullptr) {
        const QSignalBlocker blocker(slider);
        slider->setValue(font.pointSize());
    }
}

void CodeEdit::saveTextSize()
{
    QWidget *popup = QApplication::activePopupWidget();
    if (!popup)
        return;
    if (EnvironmentPropertyValue *option = environmentOption(EnvironmentOption::EditorFont))
        option->setValue(QWidget::font().toString());
    popup->close();
}

void CodeEdit::restoreTextSize()
{
    EnvironmentPropertyValue *option = environmentOption(EnvironmentOption::EditorFont);
    m_fontSizeOverridden = false;
    setFont(option ? option->toFont(defaultFont(10)) : defaultFont(10));
}

void CodeEdit::setTabSize(int tabSize)
{
    m_model->setTabSize(tabSize);
}

void CodeEdit::setMarginsEnabled(bool enabled)
{
    CodeEditModel::scrollMargins().enabled = enabled;
}

void CodeEdit::setTopMargin(int rows)
{
    CodeEditModel::scrollMargins().top = rows;
}

void CodeEdit::setBottomMargin(int rows)
{
    CodeEditModel::scrollMargins().bottom = rows;
}

void CodeEdit::setLeftMargin(int columns)
{
    CodeEditModel::scrollMargins().left = columns;
}

void CodeEdit::setRightMargin(int columns)
{
    CodeEditModel::scrollMargins().right = columns;
}

void CodeEdit::setLineNumberingMode(int mode)
{
    m_lineNumberingMode = mode;
    if (EnvironmentPropertyValue *option
        = environmentOption(EnvironmentOption::EditorLineNumbering))
        option->setValue(mode);
    update();
}

void CodeEdit::viewWhitespace()
{
    m_viewWhitespace = !m_viewWhitespace;
    if (EnvironmentPropertyValue *option
        = environmentOption(EnvironmentOption::EditorViewWhitespace))
        option->setBool(m_viewWhitespace);
    m_model->requestFullRepaint();
}

QString CodeEdit::statusText() const
{
    const CodeEditModel &model = *m_model;
    const auto number = [](qint64 value) {
        return formatThousands(value, false);
    };
    if (!model.hasSelection()) {
        const CodeBufferPosition caret = model.caret();
        return QStringLiteral("Ln %1 Col %2")
                .arg(number(caret.line + 1), number(model.visualPosition(caret).column + 1));
    }
    const CodeBufferPosition anchor = model.anchor();
    const CodeBufferPosition end = model.selectionEnd();
    const int lines = std::abs(anchor.line - end.line) + 1;
    if (model.selectionMode() == CodeEditModel::BlockSelection) {
        return QStringLiteral("Lns %1 Cols %2")
                .arg(number(lines), number(std::abs(anchor.column - end.column)));
    }
    const CodeEditSelection selection(anchor, end);
    const CodeBufferPosition &from = selection.begin();
    const CodeBufferPosition &to = selection.end();
    const CodeEditLineList &document = model.lines();
    if (!document.record(from.line))
        return QString();
    qint64 characters = 0;
    if (from.line == to.line) {
        characters = to.column - from.column;
    } else {
        characters = std::max(document.lineLength(from.line) - from.column, 0);
        for (int line = from.line + 1; line < to.line; ++line)
            characters += document.lineLength(line);
        characters += to.column;
    }
    return QStringLiteral("Lns %1 Chs %2").arg(number(lines), number(characters));
}

QByteArray CodeEdit::toCString(int *length) const
{
    // UTF-8, so that every character of the document survives (an 8-bit code page would
    // lose what it cannot show); the array's data ends with a NUL of its own.
    QByteArray result;
    const CodeEditLineList &document = m_model->lines();
    for (int line = 0; line < document.count(); ++line) {
        result += document.lineText(line).toUtf8();
        result += '\n';
    }
    if (length)
        *length = result.size();
    return result;
}

void CodeEdit::initPrint(QPainter *painter)
{
    m_printPainter = painter;
    if (painter)
        painter->setFont(m_smallFont);
    // Measured on the job's device: a printer's resolution is not the screen's.
    QPaintDevice *device = painter ? painter->device() : nullptr;
    const QFontMetrics small(m_smallFont, device);
    m_printLineHeight = small.lineSpacing();
    m_printAscent = small.ascent();
    int printDescent = small.descent();
    for (int i = 0; i < 8; ++i) {
        QFont variant = m_smallFont;
        variant.setWeight((i & 1) ? 75 : 50);
        variant.setItalic((i & 2) != 0);
        variant.setUnderline((i & 4) != 0);
        m_printFonts[i] = variant;
        const QFontMetrics metrics(variant, device);
        m_printLineHeight = std::max(m_printLineHeight, metrics.lineSpacing());
        m_printAscent = std::max(m_printAscent, metrics.ascent());
        printDescent = std::max(printDescent, metrics.descent());
    }
    m_printLineHeight = std::max(m_printLineHeight, m_printAscent + printDescent);
}

void CodeEdit::beginPrint(const PageLayout &layout)
{
    m_pageLayout = layout;
    // The same count as pageCount divides by, so that the pages hold every line.
    m_linesPerPage = m_printLineHeight > 0 ? (layout.page.height() + 1) / m_printLineHeight : 0;
}

int CodeEdit::pageCount() const
{
    // Before the print preparation there are no pages (rather than a division by zero).
    if (m_printLineHeight <= 0)
        return 0;
    const int perPage = (m_pageLayout.page.height() + 1) / m_printLineHeight;
    if (perPage <= 0)
        return 0;
    return (lineCount() + perPage - 1) / perPage;
}

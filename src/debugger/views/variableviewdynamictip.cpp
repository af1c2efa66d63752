/*
 * Builds the rich-text tip for the variable row under the mouse and hands it to the tool tip base
 * with the row's rectangle. The text is put together from two optional parts, the number formats
 * and the detail rows, under a heading made from the row's key. An empty text means that no tip is
 * shown.
 */
#include "debugger/views/variableviewdynamictip.h"

#include "debugger/views/variableformat.h"
#include "debugger/views/variableview.h"
#include "debugger/views/variableviewitem.h"
#include "script/expressions/expressionvalue.h"

#include <QWidget>

namespace {

// Expression and type texts are C and C++ ("std::vector<int>", "a<b&&c"): rich text must
// not read them as markup.
QString escapedTipText(const QString &text)
{
    QString escaped = text;
    // The ampersand goes first: "a<b" becomes "a&lt;b", whereas replacing it last would turn that
    // into "a&amp;lt;b".
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return escaped;
}

QString tipRow(const char *label, const QString &text)
{
    // Both arguments go into one arg call, so a "%1" or "%2" inside the label or text is not
    // substituted again.
    return QStringLiteral("<tr><td align=\"right\"><b>%1</b></td><td>%2</td></tr>")
            .arg(QLatin1String(label), text);
}

} // namespace

VariableViewDynamicTip::VariableViewDynamicTip(QWidget *viewport)
    : QTx::ToolTip(viewport)
    , m_viewport(viewport)
{}

QString VariableViewDynamicTip::tipText(const VariableViewItem *row)
{
    if (!row || !dataTipFormatsEnabled())
        return QString();
    QString numbers;
    const int kind = row->value.kind();
    // A failed row holds a placeholder value, so its number is not formatted.
    if (row->state != VariableViewItem::Failed
        && (kind == ExpressionValue::Signed || kind == ExpressionValue::Unsigned))
        numbers = formatNumberTip(row->value);
    QString details;
    if (!row->key().isEmpty()) {
        const QString address = escapedTipText(row->text(2));
        if (!address.isEmpty())
            details += tipRow("Address:&nbsp;", address);
        const QString size = QString::number(row->byteSize);
        if (size != QLatin1String("0"))
            details += tipRow("Size:&nbsp;", size);
        const QString type = escapedTipText(row->typeText);
        if (!type.isEmpty())
            details += tipRow("Type:&nbsp;", type);
    }
    if (numbers.isEmpty() && details.isEmpty())
        return QString();
    QString table = numbers;
    // The blank row separates the two parts, so it is added only when both exist.
    if (!numbers.isEmpty() && !details.isEmpty())
        table += QLatin1String("<tr><td/><td/></tr>");
    table += details;
    return QLatin1String("<center><b>&nbsp;&nbsp;&nbsp;<u>") + escapedTipText(row->key())
           + QLatin1String("</u>&nbsp;&nbsp;&nbsp;</b></center><p><table border=\"0\" "
                           "cellpadding=\"0\" cellspacing=\"0\">")
           + table + QLatin1String("</table></p><p></p>");
}

void VariableViewDynamicTip::maybeTip(const QPoint &point)
{
    auto *view = qobject_cast<VariableView *>(m_viewport->parentWidget());
    if (!view)
        return;
    // Where there is no variable row the cast gives null; tipText answers that with an empty text,
    // so itemRect never gets a null row.
    auto *row = dynamic_cast<VariableViewItem *>(view->itemAt(point));
    const QString text = tipText(row);
    if (!text.isEmpty())
        tip(view->itemRect(row), text);
}

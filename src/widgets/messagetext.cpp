#include "widgets/messagetext.h"

namespace MessageText {

QString escaped(const QString &outsideText)
{
    return outsideText.toHtmlEscaped();
}

QString compose(const QString &format, const QStringList &outsideTexts)
{
    QString result;
    result.reserve(format.size());
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('%') && i + 1 < format.size() && format.at(i + 1).isDigit()) {
            int end = i + 1;
            int number = 0;
            while (end < format.size() && format.at(end).isDigit() && number < 100)
                number = number * 10 + format.at(end++).digitValue();
            if (number >= 1 && number <= outsideTexts.size()) {
                result += escaped(outsideTexts.at(number - 1));
                i = end - 1;
                continue;
            }
        }
        result += c;
    }
    return result;
}

} // namespace MessageText

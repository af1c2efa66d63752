/*
 * Renders the bytes of load-file sections as hexadecimal text with escapes for shading. The
 * section walk adds headings and separators around the dump of each section, and everything is
 * appended to the caller's list.
 */
#include "output/diff/hexdump.h"

#include "foundation/loadfile/loadfileinterface.h"
#include "foundation/textutils.h"

void hexDumpLines(const uchar *data,
                  quint32 address,
                  quint32 size,
                  int bytesPerLine,
                  int addressDigits,
                  QStringList &lines)
{
    // Zero would make the remainder below divide by zero.
    if (bytesPerLine <= 0)
        return;
    static const char digits[] = "0123456789ABCDEF";
    QString line;
    quint32 lineIndex = 0;
    for (quint32 offset = 0; offset < size; ++offset) {
        // At 16 bytes a line, 20 bytes start lines at offsets 0 and 16; the second holds four
        // bytes and is not padded. Starting a line first stores the finished one, of which there
        // is none at offset 0.
        if (offset % quint32(bytesPerLine) == 0) {
            if (!line.isEmpty())
                lines.append(line);
            // The first line of a section is shaded, and every other one after it.
            line = QLatin1String(lineIndex++ % 2 == 0 ? "\033[45m" : "\033[47m");
            // Addresses wrap at 32 bits as the target's do.
            line += QStringLiteral("%1")
                            .arg(quint32(address + offset), addressDigits, 16, QLatin1Char('0'))
                            .toUpper();
            line += QLatin1Char(':');
        }
        const uchar byte = data[offset];
        line += QLatin1Char(' ');
        line += QLatin1Char(digits[byte >> 4]);
        line += QLatin1Char(digits[byte & 0xf]);
    }
    // The last line, full or partial, is still pending here; a size of 0 leaves none.
    if (!line.isEmpty())
        lines.append(line);
}

void formatSections(const LoadFileSections &sections,
                    int bytesPerLine,
                    int addressDigits,
                    QStringList &lines)
{
    QByteArray lastName;
    for (int i = 0; i < sections.count(); ++i) {
        const LoadFileSectionInterface *section = sections.at(i);
        const QByteArray name = section->name();
        // Only neighbouring sections share a heading: names A, A, B, A give three.
        if (name != lastName) {
            // The name comes from the file: its control characters are shown, not obeyed.
            lines.append(QStringLiteral("\033[1;46;37m") + shownText(QString::fromUtf8(name))
                         + QStringLiteral("\033[22;30m"));
            lastName = name;
        }
        hexDumpLines(section->data(),
                     section->address(),
                     section->size(),
                     bytesPerLine,
                     addressDigits,
                     lines);
        // Also returns the background to code 47 after a last line that may have set 45.
        lines.append(QStringLiteral("\033[47m"));
    }
}

#pragma once

#include "editcore/textfilecoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Loads bytes as a document in each way the editor chooses a codec and saves the lines back.
// Whenever the load reported nothing (every byte decoded, one kind of line ending) and the save
// could write every character, the saved bytes must be the loaded ones; otherwise loading the
// saved bytes with the same codec must give the same lines. The fuzz target aborts on a
// fault; the editcore tests replay the corpus through the same function.
namespace TextFileFuzzing {

struct Mode
{
    const char *name;
    const char *codecName;
    bool detectEncoding;
    const char *defaultEncoding;
    int configuredLineEnding;
};

// Detection on and off, a default encoding and codecs named by the caller: Qt's generic
// UTF-16 (whose byte order the mark decides), and multibyte and stateful ones, iconv's
// included.
inline const Mode modes[] = {
        {"detection", "", true, "Default", TextFileCoding::Lf},
        {"locale", "", false, "Default", TextFileCoding::CrLf},
        {"default Shift-JIS", "", false, "Shift-JIS", TextFileCoding::Lf},
        {"UTF-16 named", "UTF-16", false, "Default", TextFileCoding::Cr},
        {"UTF-8 named", "UTF-8", true, "Default", TextFileCoding::Lf},
        {"ISO-2022-JP named", "ISO-2022-JP", true, "Default", TextFileCoding::Lf},
        {"TSCII named", "TSCII", false, "Default", TextFileCoding::Lf},
        {"GB18030 named", "GB18030", false, "Default", TextFileCoding::Lf},
};

// What went wrong with the bytes, or an empty string.
inline QString roundTripFault(const QByteArray &bytes)
{
    using namespace TextFileCoding;
    for (const Mode &mode : modes) {
        ReadOptions options;
        options.codecName = QString::fromLatin1(mode.codecName);
        options.detectEncoding = mode.detectEncoding;
        options.defaultEncoding = QString::fromLatin1(mode.defaultEncoding);
        options.configuredLineEnding = mode.configuredLineEnding;
        const DecodedText loaded = decode(bytes, options);
        const QString where = QString::fromLatin1(mode.name) + QLatin1String(": ");
        if (!loaded.codec)
            return where + QLatin1String("no codec for ") + loaded.codecName;
        if (loaded.lines.isEmpty())
            return where + QLatin1String("no lines");
        int unencodable = 0;
        const QByteArray saved = encodeLines(
                loaded.lines, loaded.codec, loaded.byteOrderMark, loaded.lineEnding, &unencodable);
        if (loaded.undecodable > 0 || unencodable > 0)
            continue;
        if (!loaded.inconsistentLineEndings) {
            if (saved != bytes)
                return where + QLatin1String("saved bytes differ: ")
                       + QString::fromLatin1(saved.toHex(' ')) + QLatin1String(" from ")
                       + QString::fromLatin1(bytes.toHex(' '));
            continue;
        }
        ReadOptions again;
        again.codecName = loaded.codecName;
        again.detectEncoding = false;
        const DecodedText reloaded = decode(saved, again);
        if (reloaded.lines != loaded.lines || reloaded.undecodable != 0
            || reloaded.inconsistentLineEndings)
            return where
                   + QStringLiteral("saved lines read back differently (%1 lines against %2, "
                                    "%3 undecodable, %4) from ")
                             .arg(reloaded.lines.size())
                             .arg(loaded.lines.size())
                             .arg(reloaded.undecodable)
                             .arg(reloaded.inconsistentLineEndings ? "mixed endings" : "one ending")
                   + QString::fromLatin1(bytes.toHex(' '));
    }
    return QString();
}

} // namespace TextFileFuzzing

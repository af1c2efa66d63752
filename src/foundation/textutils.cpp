/*
 * Converts texts between the forms that markup, base64, digests, XML input and display need. The
 * functions keep no state and return new values, except appendShown(), which extends the caller's
 * string and is the base of shownText(). Two separate treatments of control characters exist:
 * shownCharacter() swaps one for one and keeps the length, while captionText() writes longer
 * escapes.
 */
#include "foundation/textutils.h"

#include "foundation/checksums.h"

#include <QDomNode>
#include <QRegExp>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>

QString escapeHtml(const QString &text)
{
    QString result = text;
    // The ampersand goes first; replaced later, it would also hit the entities just written and
    // turn "&lt;" into "&amp;lt;".
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    result.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    result.replace(QChar(0x00B7), QLatin1String("&middot;"));
    return result;
}

QString unescapeHtml(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("&lt;"), QLatin1String("<"));
    result.replace(QLatin1String("&gt;"), QLatin1String(">"));
    result.replace(QLatin1String("&quot;"), QLatin1String("\""));
    result.replace(QLatin1String("&apos;"), QLatin1String("'"));
    result.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    result.replace(QLatin1String("&middot;"), QString(QChar(0x00B7)));
    // With "&amp;" last, "&amp;lt;" comes back as the text "&lt;" and is not unescaped a second
    // time to "<".
    result.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return result;
}

QByteArray base64Decode(const QString &text)
{
    const QByteArray encoded = text.toLatin1();
    const int size = base64DecodedSize(encoded.constData());
    if (size <= 0)
        return QByteArray();
    QByteArray decoded(size, '\0');
    base64DecodeBuffer(reinterpret_cast<uchar *>(decoded.data()), encoded.constData(), size);
    return decoded;
}

QString base64Encode(const QByteArray &data)
{
    QByteArray encoded(base64EncodedSize(data.size()), '\0');
    base64EncodeBuffer(
            encoded.data(), reinterpret_cast<const uchar *>(data.constData()), data.size());
    // The buffer is read up to its first zero byte, so a terminator or spare room within the
    // computed size does not get into the text.
    return QString::fromLatin1(encoded.constData());
}

QString textMd5(const QString &text)
{
    // Characters beyond U+00FF have no Latin-1 byte and are not preserved, so texts that differ
    // only in them can share a digest.
    const QByteArray bytes = text.toLatin1();
    MD5Sum sum(bytes.constData(), quint32(bytes.size()));
    return QString::fromLatin1(sum.hexDigest());
}

QString domChildrenText(const QDomNode &node)
{
    QString result;
    QTextStream stream(&result);
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        child.save(stream, 0);
    stream.flush();
    return result;
}

QString pairValue(const QList<QPair<QString, QString>> &pairs, const QString &key)
{
    for (const QPair<QString, QString> &pair : pairs) {
        if (pair.first == key)
            return pair.second;
    }
    return QString();
}

QString decodeXmlText(const QByteArray &bytes)
{
    QTextCodec *codec = QTextCodec::codecForUtfText(bytes, nullptr);
    if (!codec && bytes.trimmed().startsWith("<?xml")) {
        // The encoding is looked for only ahead of the first "?>", so an attribute named encoding
        // further down the document is not mistaken for the declaration.
        const int end = bytes.indexOf("?>");
        QRegExp declared(QStringLiteral("\\sencoding\\s*=\\s*[\"']([^\"']+)[\"']"));
        if (end > 0 && declared.indexIn(QString::fromLatin1(bytes.left(end))) >= 0)
            codec = QTextCodec::codecForName(declared.cap(1).toLatin1());
    }
    // An encoding name unknown to Qt yields a null codec, which lands in the same UTF-8 fallback
    // as a missing declaration.
    return (codec ? codec : QTextCodec::codecForName("UTF-8"))->toUnicode(bytes);
}

QChar shownCharacter(QChar c)
{
    const ushort u = c.unicode();
    if (u == '\t')
        return c;
    // The control pictures follow the order of the codes, so escape, 0x1B, becomes 0x241B. DEL
    // lies outside that run and is handled separately.
    if (u < 0x20)
        return QChar(ushort(0x2400 + u));
    if (u == 0x7F)
        return QChar(ushort(0x2421));
    return c;
}

void appendShown(QString &to, QStringView text)
{
    const int start = to.size();
    to.append(text.data(), int(text.size()));
    // The pointer is taken only after the append, which may move the string's storage. Text before
    // start is left untouched.
    QChar *data = to.data() + start;
    for (int i = 0; i < int(text.size()); ++i)
        data[i] = shownCharacter(data[i]);
}

QString shownText(QStringView text)
{
    QString result;
    appendShown(result, text);
    return result;
}

QString captionText(const QString &text)
{
    const auto isControl = [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F;
    };
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    // An escape character becomes "\x1B". Backslashes already in the text are not doubled, so the
    // caption is for display and cannot be reliably turned back.
    QString caption;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (!isControl(c))
            caption += c;
        else if (u == '\n')
            caption += QLatin1String("\\n");
        else if (u == '\r')
            caption += QLatin1String("\\r");
        else if (u == '\t')
            caption += QLatin1String("\\t");
        else
            caption += QLatin1String("\\x")
                       + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return caption;
}

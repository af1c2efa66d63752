/*
 * Runs the global script functions: evaluating text, loading script files, and reading and testing
 * numbers. The native id of the called function picks the branch in call, and the result replaces
 * arguments[0], so that slot has to exist even when the argument count is 0. Loading asks
 * findLoadFile for a path, which it seeks in the load directories in the order they were added,
 * and then evaluates the file's text in the same context.
 */
#include "script/javascript/esnativeglobal.h"

#include "script/javascript/escontext.h"
#include "script/javascript/esconversions.h"
#include "script/javascript/esexception.h"
#include "script/javascript/esnativeerror.h"
#include "script/javascript/esobject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

ESNativeGlobal::ESNativeGlobal()
    : ESClass("global")
{}

ESNativeGlobal::~ESNativeGlobal() = default;

void ESNativeGlobal::addLoadDirectory(const QString &directory)
{
    m_loadDirectories.append(directory);
}

namespace {

// The first part of the text when split at spaces, empty parts dropped.
QString firstWord(ESContext *context, const ESValue &value)
{
    // Only the space character separates words: "  12 px" gives "12", while a tab stays part of
    // its word.
    const QStringList parts = toString(context, value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.first();
}

double parseInteger(ESContext *context, const ESValue &text, const ESValue &radixValue)
{
    const QString word = firstWord(context, text);
    int radix;
    if (radixValue.isUndefined()) {
        // "0x" has to be tested before "0", since both match "0x1F". A leading zero alone means
        // octal, so "017" gives 15.
        if (word.startsWith(QLatin1String("0x")))
            radix = 16;
        else if (word.startsWith(QLatin1Char('0')))
            radix = 8;
        else
            radix = 10;
    } else {
        // An explicit radix overrides the prefix test; 0 passes the check below and leaves the
        // choice to Qt.
        radix = toInt32(context, radixValue);
    }
    // Qt's conversion knows no radix outside 2 to 36 (0 meaning its own choice).
    if (radix != 0 && (radix < 2 || radix > 36))
        return std::nan("");
    bool ok = false;
    // Qt accepts the "0x" prefix itself in base 16, so "0x1F" gives 31 without being stripped
    // first.
    const int value = word.toInt(&ok, radix);
    return ok ? double(value) : std::nan("");
}

} // namespace

bool ESNativeGlobal::findLoadFile(const QString &name, QString *path) const
{
    // A name only ever reaches files under a load directory: "..", absolute names and links
    // that lead elsewhere are refused.
    if (name.isEmpty())
        return false;
    for (const QString &directory : m_loadDirectories) {
        // The canonical path is empty for a directory that does not exist, which is then skipped.
        // It also has links resolved, so that it can be compared with the resolved file path
        // below.
        const QString root = QDir(directory).canonicalPath();
        if (root.isEmpty())
            continue;
        const QFileInfo candidate(root + QLatin1Char('/') + name);
        const QString resolved = candidate.canonicalFilePath();
        if (resolved.isEmpty() || !QFileInfo(resolved).isFile())
            continue;
        // The prefix must end in a slash: with the root /a/lib, a bare comparison would also
        // accept /a/library/x.js.
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if (!resolved.startsWith(prefix))
            continue;
        // Opening is tried here so that an unreadable file does not end the search: the next
        // directory gets its turn.
        QFile file(resolved);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        *path = candidate.absoluteFilePath();
        return true;
    }
    return false;
}

void ESNativeGlobal::call(
        ESContext *context, ESObject *function, ESObject *, int argumentCount, ESValue *arguments)
{
    const ESValue first = argumentCount > 0 ? arguments[0] : ESValue();
    switch (function->nativeId) {
    case Eval: {
        const ESValue text = context->unwrapPrimitive(first);
        // A value that is not text after unwrapping is its own result; nothing is evaluated.
        if (!text.isString()) {
            arguments[0] = text;
            return;
        }
        const ESResult result = context->evaluate(QString(), text.stringText());
        arguments[0] = result.kind == ESResult::Normal ? result.value : ESValue();
        return;
    }
    case Load: {
        QString path;
        if (!findLoadFile(toString(context, first), &path)) {
            arguments[0] = booleanValue(false);
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            arguments[0] = booleanValue(false);
            return;
        }
        // Each byte becomes one character, so no byte sequence is rejected.
        const QString source = QString::fromLatin1(file.readAll());
        file.close();
        const ESResult result = context->evaluate(path, source);
        // Unlike eval, load passes an abnormal end of the script on to its caller, so a result of
        // false means that the file was not found or not opened.
        if (result.kind != ESResult::Normal)
            throw ESException(result.value);
        arguments[0] = booleanValue(true);
        return;
    }
    case ParseInt:
        arguments[0] = ESValue::fromNumber(
                parseInteger(context, first, argumentCount > 1 ? arguments[1] : ESValue()));
        return;
    case ParseFloat: {
        // Read in double precision: a number read in single precision and widened differs
        // from the literal with the same digits.
        bool ok = false;
        const double value = firstWord(context, first).toDouble(&ok);
        arguments[0] = ESValue::fromNumber(ok ? value : std::nan(""));
        return;
    }
    case IsNaN:
        arguments[0] = booleanValue(std::isnan(numberValue(context, first)));
        return;
    case IsFinite:
        arguments[0] = booleanValue(std::isfinite(numberValue(context, first)));
        return;
    default:
        context->throwError(context->errorClass(), QStringLiteral("bad signature in builtin call"));
    }
}

ESObject *ESNativeGlobal::construct(ESContext *context, ESObject *, int, ESValue *)
{
    // No return follows, because throwError is relied on to leave by an exception.
    context->throwError(context->errorClass(),
                        QStringLiteral("bad signature in builtin construct"));
}

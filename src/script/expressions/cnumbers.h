#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Reading and writing numbers the way C literals and printf write them, independent of the
// process locale so that a decimal point stays a point.
namespace CNumbers {

qint64 parseCInteger(const QByteArray &text);
quint64 parseCUnsigned(const QByteArray &text);
// strtod of the text in the C locale; *consumed receives the number of characters used.
double parseCDouble(const QByteArray &text, int *consumed = nullptr);

QString formatDouble(double value, const QString &format);
QString formatSigned(qint64 value, int radix);
QString formatUnsigned(quint64 value, int radix);

} // namespace CNumbers

using CNumbers::formatDouble;
using CNumbers::formatSigned;
using CNumbers::formatUnsigned;
using CNumbers::parseCInteger;
using CNumbers::parseCUnsigned;

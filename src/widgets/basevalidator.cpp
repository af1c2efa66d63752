/*
 * Classifies typed text by reading it in the chosen base and comparing the number with the limits.
 */
#include "widgets/basevalidator.h"

BaseValidator::BaseValidator(QObject *parent)
    : QIntValidator(parent)
{}

BaseValidator::BaseValidator(int bottom, int top, QObject *parent)
    : QIntValidator(bottom, top, parent)
{}

QValidator::State BaseValidator::validate(QString &input, int &) const
{
    if (input.isEmpty())
        return Intermediate;
    bool ok = false;
    qint64 value = input.toInt(&ok, base);
    // FFFFFFFF does not fit toInt, is read as 4294967295 and is compared as -1.
    if (!ok && base == 16) {
        const uint address = input.toUInt(&ok, base);
        value = qint32(address);
    }
    if (!ok)
        return Invalid;
    return value >= bottom() && value <= top() ? Acceptable : Intermediate;
}

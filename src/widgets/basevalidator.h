#pragma once

#include <QIntValidator>

// An integer validator that parses in a chosen number base.
class BaseValidator : public QIntValidator
{
    Q_OBJECT

public:
    explicit BaseValidator(QObject *parent = nullptr);
    BaseValidator(int bottom, int top, QObject *parent = nullptr);

    // In base 16 the whole unsigned 32-bit range is read, so that every address from
    // 0x80000000 up is a number; such a value counts as its 32-bit pattern.
    State validate(QString &input, int &position) const override;

    int base = 10;
};

#pragma once

#include <QValidator>

// Lets only safe file-name characters through: letters, digits, '_', ' ', '.' and '-'. A name
// made only of dots would name the folder itself or its parent, so it is never acceptable.
class FileNameValidator : public QValidator
{
public:
    explicit FileNameValidator(QObject *parent = nullptr, const char *name = nullptr);

    State validate(QString &input, int &position) const override;
};

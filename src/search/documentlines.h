#pragma once

#include <QString>
#include <QStringList>

#include <utility>

// The lines of a document, as far as the search choosers read them: the code editor gives its
// own, tests give a list of texts.
class DocumentLines
{
public:
    virtual ~DocumentLines();

    virtual int lineCount() const = 0;
    // The text of a 0-based line; only called for lines that exist.
    virtual QString lineText(int index) const = 0;
};

// Lines held in a list of texts.
class StringListLines : public DocumentLines
{
public:
    explicit StringListLines(QStringList lines)
        : m_lines(std::move(lines))
    {}

    int lineCount() const override { return m_lines.size(); }
    QString lineText(int index) const override { return m_lines.at(index); }

private:
    QStringList m_lines;
};

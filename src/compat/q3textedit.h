#pragma once

#include <QTextEdit>

// A text editor with Qt 3's constructor and text format switch: text() and setText()
// work in rich text unless the format is plain text.
class Q3TextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit Q3TextEdit(QWidget *parent = nullptr, const char *name = nullptr);
    Q3TextEdit(const QString &text, const QString &context = QString(),
               QWidget *parent = nullptr, const char *name = nullptr);
    ~Q3TextEdit() override;

    void setTextFormat(Qt::TextFormat format) { m_format = format; }
    Qt::TextFormat textFormat() const { return m_format; }
    QString text() const;
    void setText(const QString &text);
    int length() const { return toPlainText().size(); }

private:
    Qt::TextFormat m_format = Qt::AutoText;
};

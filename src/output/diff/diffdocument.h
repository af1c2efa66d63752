#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class DiffDisplayWidget;
class QLineEdit;

// The file comparison document: two file-name fields above the compared files. Return in
// one field moves to the other and compares again.
class DiffDocument : public QWidget
{
    Q_OBJECT

public:
    explicit DiffDocument(QWidget *parent = nullptr, const char *name = nullptr);

    DiffDisplayWidget *display() const { return m_display; }
    QWidget *leftSelector() const { return m_leftSelector; }
    QWidget *rightSelector() const { return m_rightSelector; }
    QString leftFileName() const;
    QString rightFileName() const;

    // The lines of a text file as the comparison takes them: split at "\n" with empty parts
    // kept (a last newline gives a last empty line), none for an empty file. False for
    // anything but a readable regular file of at most 512 MiB.
    static bool readLines(const QString &fileName, QStringList &lines);

signals:
    void note(const QString &text);
    void message(const QString &text);

public slots:
    void setLeftFileName(const QString &name);
    void setRightFileName(const QString &name);
    void refresh();
    // Compares the two named files when both names are given and both files can be read;
    // otherwise changes nothing.
    void recompare();
    void nextDifference();
    void prevDifference();
    void viewSideBySide();
    void viewAboveAndBelow();
    void swapFiles();
    void focusLeftEdit();
    void focusRightEdit();

private:
    DiffDisplayWidget *m_display = nullptr;
    QWidget *m_leftSelector = nullptr;
    QWidget *m_rightSelector = nullptr;
    QLineEdit *m_leftEdit = nullptr;
    QLineEdit *m_rightEdit = nullptr;
};

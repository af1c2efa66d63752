#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// The open and save dialogs of the framework. Keeps an ordered list of file filters
// (numbered from 1, "All Files" first), the number of the filter the user chose last and the
// directory of the file chosen last, so that one object asked several times opens where the
// user left off.
class FileDialog : public QObject
{
    Q_OBJECT

public:
    struct Filter
    {
        QString pattern; // one or more patterns separated by ';'
        QString description;
    };

    // What is asked of the system dialog.
    struct Request
    {
        bool mustExist = false;
        bool several = false;
        bool save = false;
        QList<Filter> filters; // those offered, in list order
        int filterIndex = 0;   // number of the filter selected at the start
        QString directory;
        QString fileName; // empty when there is none or it is too long
        QString caption;
        QString okText;
        QWidget *owner = nullptr;
    };

    // What the system dialog answered.
    struct Answer
    {
        QStringList files;     // full names
        QString chosenPattern; // the pattern of the filter in use when the user accepted
    };

    explicit FileDialog(QObject *parent = nullptr, const char *name = nullptr);
    ~FileDialog() override;

    void addFilter(const QString &pattern, const QString &description);
    int findFilter(const QString &pattern) const;

    QStringList run(bool mustExist,
                    bool several,
                    bool save,
                    const QString &directory,
                    const QString &fileName,
                    const QString &caption,
                    const QString &okText);
    QString getFileName(bool mustExist,
                        bool save,
                        const QString &directory,
                        const QString &fileName,
                        const QString &caption,
                        const QString &okText);
    QStringList getFileNames(bool mustExist,
                             bool save,
                             const QString &directory,
                             const QString &fileName,
                             const QString &caption,
                             const QString &okText);

    QList<Filter> filters;
    int filterIndex = 2;
    QString lastDirectory;

protected:
    // Shows the system dialog and returns false when it was cancelled or failed.
    virtual bool execDialog(const Request &request, Answer &answer);

private:
    void rememberPattern(const QString &pattern);
};

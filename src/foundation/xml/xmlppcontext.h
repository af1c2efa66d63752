#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// What one preprocessor run remembers across its recursion: the files being included, the
// fragments being put, the folder that included files must stay in, and what the run has made
// so far. They guard against files that would make the run recurse without end, reach files it
// has no business with, or grow from a few bytes into more than memory holds.
class XmlPPContext
{
public:
    // What includes, loops, fragments and macro expansion may add to a document in one run.
    // Real files stay far below; a few nested fragments or includes that repeat each other
    // would otherwise multiply a file of some kilobytes into millions of elements. A project
    // element takes some 430 bytes: the nodes are about 90 MB at most.
    static constexpr qint64 MaximumOutputNodes = 200000;
    static constexpr qint64 MaximumOutputBytes = qint64(64) << 20;

    // Thrown when a run would make more than its budget; the message says which limit.
    struct BudgetExceeded
    {
        QString message;
    };

    // The top file is the first open file. With confine set, includes must name a relative path
    // that stays in the top file's folder (content that came from elsewhere, such as packages).
    XmlPPContext(const QString &topFile, bool confine);

    // The path an include names: relative to the folder of the file that includes it.
    static QString resolve(const QString &written, const QString &currentFile);

    // Empty when the file may be included, otherwise the message that says why not.
    QString includeRefusal(const QString &written, const QString &path) const;
    // The files from the one that is open already under the path's name down to the path
    // itself, when including it would include a file in itself; empty otherwise.
    QStringList includeCycle(const QString &path) const;
    void enterInclude(const QString &path);
    void leaveInclude();

    // Helpers both engines share.
    // A "," list with empty items dropped.
    static QStringList commaList(const QString &text);
    // Looking a condition's variable up defines it (empty) when it was not defined.
    static QString lookupDefining(QMap<QString, QString> &variables, const QString &name);
    // The preprocessor's own message form.
    static QString message(const QString &text);

    // False when the fragment is already being put (it would put itself for ever).
    bool enterFragment(const QString &name);
    void leaveFragment();

    // Counts nodes and bytes made against the budget; throws BudgetExceeded past it.
    void spend(qint64 nodes, qint64 bytes);
    // Throws BudgetExceeded when an expansion that may make that many characters would not fit
    // in what is left of the budget.
    void affordExpansion(qint64 characters) const;

private:
    [[noreturn]] static void exceeded(const QString &what);

    static QString identity(const QString &path);

    QStringList m_openFiles;
    QStringList m_openFragments;
    QString m_root;
    qint64 m_nodesMade = 0;
    qint64 m_bytesMade = 0;
};

#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// What one preprocessor run remembers across its recursion: the files being included, the
// fragments being put, and the folder that included files must stay in. Both guard against
// files that would make the run recurse without end or reach files it has no business with.
class XmlPPContext
{
public:
    // The top file is the first open file. With confine set, includes must name a relative path
    // that stays in the top file's folder (content that came from elsewhere, such as packages).
    XmlPPContext(const QString &topFile, bool confine);

    // The path an include names: relative to the folder of the file that includes it.
    static QString resolve(const QString &written, const QString &currentFile);

    // Empty when the file may be included, otherwise the message that says why not.
    QString includeRefusal(const QString &written, const QString &path) const;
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

private:
    static QString identity(const QString &path);

    QStringList m_openFiles;
    QStringList m_openFragments;
    QString m_root;
};

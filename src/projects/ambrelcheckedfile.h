#pragma once

#include <QFile>
#include <QString>

// Asks before a file the user named is written: whether an existing file may be replaced and
// whether a missing directory may be made. True when the caller may open path with mode; a
// mode without writing passes at once. With rememberAnswer the replace question follows the
// environment option that controls it: while that option is off, the answer is "Yes" without
// a box.
bool confirmWriteTarget(const QString &path, QIODevice::OpenMode mode, bool rememberAnswer);

// A file whose open asks those questions first.
class AmbrelCheckedFile : public QFile
{
    Q_OBJECT

public:
    using QFile::QFile;

    using QFile::open;
    // False, without opening, when the user refused.
    virtual bool open(QIODevice::OpenMode mode, bool rememberAnswer);
};

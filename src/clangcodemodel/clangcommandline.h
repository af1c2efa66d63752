#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A code model request's compiler arguments taken apart: the working directory they name, the
// file to parse and what libclang gets besides that file. Input files are taken out (libclang
// parses one file, given on its own), and so are the options that would make the parse write
// files (-o, -M..., -save-temps) or load code (-fplugin, -Xclang -load), since the arguments
// come from project files.
struct ClangCommandLine
{
    // From "-working-directory=" or "-working-directory" and the next argument; else the
    // process's current directory. Absolute and cleaned.
    QString workingDirectory;
    // The given path, else the last input file of the arguments; absolute against the working
    // directory, cleaned. Empty when there is none.
    QString mainFile;
    // UTF-8, for libclang.
    QList<QByteArray> arguments;

    static ClangCommandLine make(const QStringList &arguments, const QString &filePath);
    // A path against the working directory, absolute and cleaned, with '/' separators.
    QString absolutePath(const QString &path) const;
};

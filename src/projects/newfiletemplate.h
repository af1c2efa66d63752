#pragma once

#include "projects/macroexpander.h"

#include <QObject>
#include <QPixmap>
#include <QString>

class ProjectElement;

// One entry of the new-file dialog: its texts and picture, and the step that creates the
// file. The environment registers the templates; the dialog's list owns them.
class NewFileTemplate : public QObject
{
    Q_OBJECT

public:
    NewFileTemplate(const QString &identifier,
                    const QString &name,
                    const QString &description,
                    const QString &extension,
                    const QPixmap &pixmap,
                    QObject *parent = nullptr);
    ~NewFileTemplate() override;

    // Null for a template the new-file dialog does not offer.
    virtual QString identifier() const;
    virtual QString name() const;
    virtual QString description() const;
    // Without the dot; may be empty.
    virtual QString extension() const;
    virtual QPixmap pixmap() const;

    // Creates the file as an empty file and opens it in an editor. With a project explorer
    // item, the file is first added to that item's project and its directory is made; the new
    // file element is returned, or null when the explorer did not add it. Without an item the
    // result is null. Replacing an existing file and making a missing directory are asked
    // first; when the user declines, nothing is written but the path is still opened. The
    // macro table is for templates that fill the file from a text with macros.
    virtual ProjectElement *
    create(void *projectItem, const QString &filePath, const MacroExpander::Table &macros);

protected:
    // Writes the empty file after asking, then opens the path in an editor.
    static void createEmptyFileAndOpen(const QString &filePath);

private:
    QString m_identifier;
    QString m_name;
    QString m_description;
    QString m_extension;
    QPixmap m_pixmap;
};

// A template that creates files outside any project and remembers the last one it made.
class MyNewFileTemplate : public NewFileTemplate
{
    Q_OBJECT

public:
    using NewFileTemplate::NewFileTemplate;

    // Ignores the item: the file is made on the path as given; always null.
    ProjectElement *
    create(void *projectItem, const QString &filePath, const MacroExpander::Table &macros) override;

    QString lastFile() const { return m_lastFile; }

private:
    QString m_lastFile;
};

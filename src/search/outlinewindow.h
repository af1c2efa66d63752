#pragma once

#include "codemodel/codemodelrecords.h"
#include "foundation/path.h"
#include "properties/ambreldockwindow.h"
#include "search/outlinebuilders.h"

#include <QMetaObject>
#include <QPointer>
#include <QTextBrowser>
#include <QWidget>

#include <memory>

class AmbrelListView;
class CodeEdit;
class Edit;
class OutlineListViewItem;
class Q3ListViewItem;
class QAction;
class QStackedWidget;
class RegisterMapView;

// The preview of the outline window: generated or user-written HTML shown as rich text only.
// It runs no script and loads nothing (no images, style sheets or links from files or the
// network), so that a previewed document can reach nothing of the environment.
class OutlinePreview : public QTextBrowser
{
    Q_OBJECT

public:
    explicit OutlinePreview(QWidget *parent = nullptr);

    // The content, with no base address and an empty title.
    void setContent(const QString &html);
    QString content() const { return m_content; }

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QString m_content;
};

// The window that shows the structure of the file in the active editor: the code outline of
// C and C++ files from the code model, the chapters of documentation markup, the element tree
// of HTML, XML, project and memory-map files and of compiled device trees. It marks the row of
// the caret's line; a row leads to its line. A second page previews the file: its HTML, the
// documentation of a code outline, or a memory map's registers.
class OutlineWindow : public AmbrelDockWindow
{
    Q_OBJECT

public:
    explicit OutlineWindow(QWidget *parent = nullptr, const char *name = nullptr);
    ~OutlineWindow() override;

    // Rebuilds the outline for the file; an empty path or a hidden window only clears it.
    void setActiveFile(const Path &file);

    Path currentFile() const { return m_file; }
    bool isParsePending() const { return m_parsePending; }
    AmbrelListView *listView() const { return m_listView; }
    OutlinePreview *htmlView() const { return m_htmlView; }
    RegisterMapView *registerMapView() const { return m_registerMap; }
    QWidget *currentPreview() const { return m_currentPreview; }
    QStackedWidget *pages() const { return m_pages; }
    QAction *structureAction() const { return m_structureAction; }
    QAction *previewAction() const { return m_previewAction; }
    // How many outlines were built since the window was made.
    int buildCount() const { return m_builds; }

    // 1: rebuild when the file is saved.
    void setUpdateMode(int mode) { m_updateMode = mode; }
    void setCodeOptions(const OutlineBuilders::CodeOptions &options) { m_options = options; }

public slots:
    void editingFinished();
    void editorSaved(Edit *editor);
    void codeEditChanged(CodeEdit *editor);
    void viewStructureToggled(bool on);
    void viewPreviewToggled(bool on);
    void refresh();
    void syncStructure();
    void doubleClicked(Q3ListViewItem *item);
    void itemPressed(Q3ListViewItem *item, const QPoint &point, int column);

signals:
    // An outline was built (for tests and the window's users).
    void outlineBuilt();

protected:
    // A hidden window builds no outline; shown, it builds that of the current editor.
    void showEvent(QShowEvent *event) override;

private:
    bool buildCodeOutline();
    bool buildXmlOutline(const QString &suffix);
    bool buildDeviceTree();
    void buildMarkup();
    void goToRow(OutlineListViewItem *row);
    CodeEdit *openEditor() const;

    QStackedWidget *m_pages = nullptr;
    AmbrelListView *m_listView = nullptr;
    OutlinePreview *m_htmlView = nullptr;
    RegisterMapView *m_registerMap = nullptr;
    QWidget *m_currentPreview = nullptr;
    QAction *m_structureAction = nullptr;
    QAction *m_previewAction = nullptr;
    Path m_file;
    std::shared_ptr<CodeModelSymbols> m_symbols;
    bool m_parsePending = false;
    // The code model was busy when the outline was asked for: the next refresh asks again.
    bool m_waitingForModel = false;
    int m_updateMode = 1;
    OutlineBuilders::CodeOptions m_options;
    int m_builds = 0;
    QPointer<CodeEdit> m_editor;
    QMetaObject::Connection m_savedConnection;
    QMetaObject::Connection m_finishedConnection;
};

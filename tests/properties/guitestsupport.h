#pragma once

#include "properties/propertiesmainwindow.h"
#include "widgets/mainwindowinterface.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// The main window and code editor as the actions and the GUI builder see them, recording
// what they are asked to do. Register with Service<MainWindowInterface> and
// Service<PropertiesMainWindow>.
class RecordingEditor : public CodeTemplateEditor
{
public:
    void beginEdit(int kind) override { calls << QStringLiteral("begin %1").arg(kind); }
    void deselect() override { calls << QStringLiteral("deselect"); }
    void expandTemplate(const QString &text) override { calls << QStringLiteral("expand ") + text; }
    void endEdit() override { calls << QStringLiteral("end"); }

    // One list serves all four calls, so their order can be compared too: "begin 1", "expand x",
    // "end".
    QStringList calls;
};

class RecordingMainWindow : public NullMainWindowInterface, public NullPropertiesMainWindow
{
public:
    QWidget *proxyFocusWidget() const override { return proxyFocus; }
    QWidget *currentEdit() const override { return editWidget; }
    CodeTemplateEditor *currentCodeEdit() const override { return codeEdit; }
    void openFile(const Path &file, int modifierState) override
    {
        opened << QStringLiteral("open %1 %2").arg(file.filePath()).arg(modifierState);
    }
    void openTextFile(const Path &file,
                      int modifierState,
                      const QByteArray &codecName,
                      const QPixmap *picture,
                      QWidget *windowGroup) override
    {
        // The last three values only tell whether the argument was null, 1 for null and 0
        // otherwise.
        opened << QStringLiteral("text %1 %2 %3 %4 %5")
                          .arg(file.filePath())
                          .arg(modifierState)
                          .arg(codecName.isNull())
                          .arg(picture == nullptr)
                          .arg(windowGroup == nullptr);
    }
    void showStatusMessage(const QString &text) override { statusMessages << text; }
    void
    perspectiveToolbarProperty(QWidget *toolBar, const QString &perspective, bool shown) override
    {
        perspectives << qMakePair(toolBar, perspective + (shown ? "+" : "-"));
    }

    // A QPointer turns null when its widget is deleted, so the getter never returns a dangling
    // pointer.
    QPointer<QWidget> proxyFocus;
    QPointer<QWidget> editWidget;
    // Not owned: the editor set here must outlive its use.
    CodeTemplateEditor *codeEdit = nullptr;
    QStringList opened;
    QStringList statusMessages;
    QList<QPair<QWidget *, QString>> perspectives;
};

#pragma once

#include "debugger/views/variableview.h"
#include "debugger/views/variablewindow.h"
#include "foundation/path.h"
#include "projects/sessionfile.h"

#include <QList>
#include <QPointer>
#include <QString>

class QComboBox;
class QTimer;

// The view of user watches (the watch window's and the quick watch's): a refresh evaluates
// every top-level row again in its own source context, so a watch that fails stays and is
// retried, and only members, elements and pointees that went away are deleted.
class WatchVariableView : public VariableView
{
    Q_OBJECT

public:
    explicit WatchVariableView(QWidget *parent = nullptr);

    void refresh(const void *frame) override;

private:
    int m_refreshDepth = 0;
    int m_savedSortColumn = -1;
    bool m_savedSortAscending = true;
};

// The watch window: expressions the user typed into its edit row or added from the code
// editor, the registers window or the symbols window, each evaluated in the file and line it
// was added from. The watches follow line edits of their file, are kept in the environment's
// settings from one run to the next and with each solution's session, and can be refreshed on a
// timer while the target runs.
class WatchWindow : public VariableWindow, public SessionParticipant
{
    Q_OBJECT

public:
    explicit WatchWindow(QWidget *parent = nullptr);
    ~WatchWindow() override;

    // The program's watch window (the first made and not yet deleted), or null.
    static WatchWindow *instance();

    WatchVariableView *watchView() const;
    QComboBox *periodCombo() const { return m_periodCombo; }
    QTimer *refreshTimer() const { return m_refreshTimer; }
    // The refresh period of a combo index, 0 for off.
    static int periodOfIndex(int index);

    // Adds a watch, or selects the top-level watch that has the key already.
    void addWatch(const Path &file, int line, const QString &name, const QString &key);
    // Removes the first top-level watch whose expression is the text.
    void removeWatch(const Path &file, int line, const QString &expression);
    // Re-reads the watches kept in the settings (the window does so when it is made).
    void loadWatches();

    // The session's watches, one element each with its expression, key, and the file (relative
    // to the session's folder) and line it was added from. Loading replaces every watch.
    void clear() override;
    void
    save(QDomDocument &document, QDomElement &element, const QString &sessionDirectory) override;
    void load(QDomDocument &document,
              const QDomElement &element,
              const QString &sessionDirectory) override;

public slots:
    void editorLinesChanged(const Path &file, int line, int delta);
    void timerUpdate();
    void renamedItem(Q3ListViewItem *item, int column, const QString &text);
    void clickedItem(Q3ListViewItem *item, const QPoint &point, int column);
    void comboActivated(int index);
    // Writes the watches to the settings.
    void saveWatches();

private:
    struct WatchEntry
    {
        int line = 0;
        Path file;
        QString name;
        QString key;
    };
    QList<WatchEntry> watchEntries() const;
    // The first top-level watch (a row with an expression) of the key, or null.
    VariableViewItem *watchOfKey(const QString &key) const;
    // The first top-level row without an expression other than the row being retyped, or null
    // (always null while the watches are read back).
    VariableViewItem *firstEditRow() const;
    // Every watch replaced by the entries, then written to the settings.
    void replaceWatches(const QList<WatchEntry> &entries);

    QPointer<VariableViewItem> m_pendingRow;
    QString m_lastClickedText;
    QTimer *m_refreshTimer;
    QComboBox *m_periodCombo;
    bool m_loading = false;
};

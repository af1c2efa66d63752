/*
 * Declares a combo box with two stores: the list box, which answers for the entries, and the
 * inherited model, which mirrors them for the closed display. Q3ListBox is a friend so that it can
 * report changes made directly to it. Functions such as count, insertItem and removeItem hide
 * non-virtual ones of QComboBox, so a call through a QComboBox pointer reaches Qt's version and
 * bypasses the list box.
 */
#pragma once

#include <QComboBox>

class Q3ListBox;

// A combo box whose entries live in a Q3ListBox: listBox() gives the list box, entries
// added there (including self-painting ones) show in the combo, and the list box itself is
// the drop-down. Entries are addressed by index, with Qt 3's names.
class Q3ComboBox : public QComboBox
{
    Q_OBJECT

public:
    // Where a text confirmed with Return goes; entries added by the program are not affected.
    enum Policy { NoInsertion, AtTop, AtCurrent, AtBottom, AfterCurrent, BeforeCurrent };

    explicit Q3ComboBox(QWidget *parent = nullptr, const char *name = nullptr);
    Q3ComboBox(bool readWrite, QWidget *parent = nullptr, const char *name = nullptr);
    ~Q3ComboBox() override;

    int count() const;
    void insertStringList(const QStringList &list, int index = -1);
    void insertItem(const QString &text, int index = -1);
    void insertItem(const QPixmap &pixmap, int index = -1);
    void insertItem(const QPixmap &pixmap, const QString &text, int index = -1);
    void removeItem(int index);
    void changeItem(const QString &text, int index);
    void changeItem(const QPixmap &pixmap, const QString &text, int index);

    int currentItem() const;
    virtual void setCurrentItem(int index);
    QString currentText() const;
    virtual void setCurrentText(const QString &text);
    QString text(int index) const;
    const QPixmap *pixmap(int index) const;

    // The combo owns the list box it is given and deletes the one before, so pointers to the old
    // one become invalid.
    virtual void setListBox(Q3ListBox *listBox);
    Q3ListBox *listBox() const { return m_listBox; }

    void setInsertionPolicy(Policy policy) { m_policy = policy; }
    Policy insertionPolicy() const { return m_policy; }
    // Checked only for typed texts; insertItem adds an equal text regardless.
    void setDuplicatesEnabled(bool enable) { m_duplicates = enable; }
    bool duplicatesEnabled() const { return m_duplicates; }
    void setAutoResize(bool enable) { m_autoResize = enable; }
    bool autoResize() const { return m_autoResize; }
    void setSizeLimit(int rows) { setMaxVisibleItems(rows); }
    int sizeLimit() const { return maxVisibleItems(); }
    void setAutoCompletion(bool enable) { setAutoCompletionEnabled(enable); }
    bool autoCompletion() const { return m_autoCompletion; }
    void setAutoCompletionEnabled(bool enable);

    void showPopup() override;
    void hidePopup() override;
    // The same as showPopup: the Qt 3 name.
    void popup() { showPopup(); }

public slots:
    void clear();
    void clearEdit();
    void setEditText(const QString &text);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    friend class Q3ListBox;
    void init();
    void listBoxChanged();
    void listBoxItemInserted(int index);
    void listBoxItemRemoved(int index);
    void syncModel() const;
    void choose(int index);
    void editReturnPressed();

    Q3ListBox *m_listBox = nullptr;
    Policy m_policy = AtBottom;
    bool m_duplicates = true;
    bool m_autoResize = false;
    bool m_autoCompletion = false;
    // Mutable because const getters such as currentText bring the model up to date on demand.
    mutable bool m_modelDirty = false;
    // True while a queued sync is pending, so that no second one is posted.
    bool m_syncScheduled = false;
};

#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class EnvironmentPropertyValue;
class PropertyHistoryComboBox;
class QHBoxLayout;
class QToolButton;

// A find or replace text field: an editable combo box over a history option, newest entry
// first, with a button that opens a menu of regular-expression pieces to insert at the cursor.
// The button shows only while the regular-expression option is on, and follows it live.
class FindComboBox : public QWidget
{
    Q_OBJECT

public:
    // One entry of the insert menu; an empty label makes a separator. After the text is
    // inserted the cursor moves by the adjustment, so that it can land inside a bracket pair.
    struct InsertItem
    {
        QString label;
        QString text;
        int cursorAdjustment = 0;
    };

    // Neither option is owned; both must outlive the combo box. Without a history option (no
    // environment) the combo box keeps its history in memory only. keepEmpty is passed to the
    // history combo box and lets an empty text into the history. An object name ending in
    // ":flat" gives a flat insert button.
    FindComboBox(EnvironmentPropertyValue *history,
                 EnvironmentPropertyValue *regularExpression,
                 QWidget *parent = nullptr,
                 bool keepEmpty = false,
                 const char *name = nullptr);
    ~FindComboBox() override;

    PropertyHistoryComboBox *comboBox() const { return m_comboBox; }
    QToolButton *insertButton() const { return m_insertButton; }
    EnvironmentPropertyValue *history() const { return m_history; }
    bool keepsEmpty() const { return m_keepEmpty; }
    QString currentText() const;
    void setCurrentText(const QString &text);

    const QList<InsertItem> &insertItems() const { return m_insertItems; }
    void addInsertItem(const QString &label, const QString &text, int cursorAdjustment = 0);

signals:
    void textChanged(const QString &text);

public slots:
    // The placeholder text of the field.
    void setDescription(const QString &text);
    // Opens the insert menu at the button's right edge and inserts the item chosen.
    void buttonClicked();
    // Inserts the item with that index at the cursor.
    void shortcutSelected(int index);
    void regexpPropertyChanged();

private:
    std::unique_ptr<EnvironmentPropertyValue> m_ownHistory;
    EnvironmentPropertyValue *m_history;
    EnvironmentPropertyValue *m_regularExpression;
    bool m_keepEmpty;
    QHBoxLayout *m_layout = nullptr;
    PropertyHistoryComboBox *m_comboBox = nullptr;
    QToolButton *m_insertButton = nullptr;
    QList<InsertItem> m_insertItems;
};

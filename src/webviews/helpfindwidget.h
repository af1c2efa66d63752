#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

// The help view's find bar: the text to find and whether case matters.
class HelpFindWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HelpFindWidget(QWidget *parent = nullptr);
    ~HelpFindWidget() override;

    QLineEdit *lineEdit() const { return m_text; }
    QCheckBox *caseSensitiveBox() const { return m_caseSensitive; }
    QString text() const;
    bool caseSensitive() const;

signals:
    void find();
    void findNext();
    void findPrevious();

public slots:
    // Hides the bar, gives the focus back to the view and searches again (with no text).
    void cancelFind();
    void settingChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_text;
    QCheckBox *m_caseSensitive;
};

#pragma once

#include <QRadioButton>
#include <QString>

// One installed product version the user can choose. The version is kept as the text the
// package layer shows for it (major number, ".", two-digit minor number, revision letter).
struct AmbrelChooserEntry
{
    QString product;
    QString version;
};

// A radio button standing for one choice entry.
class AmbrelChooserRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    AmbrelChooserRadioButton(const QString &text,
                             const AmbrelChooserEntry *entry,
                             QWidget *parent = nullptr);

    const AmbrelChooserEntry *entry() const { return m_entry; }

private:
    const AmbrelChooserEntry *m_entry;
};

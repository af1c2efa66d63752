#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

// The title header of the help view: the page title and, above it, the trail of contents
// entries that lead to the page, from the top of the contents down, each a link.
class HelpHeader : public QWidget
{
    Q_OBJECT

public:
    explicit HelpHeader(QWidget *parent = nullptr);
    ~HelpHeader() override;

    void setTitle(const QString &title);
    QString title() const;
    // Address and title pairs from the page's own contents entry up to its top-level entry,
    // as the help contents give them.
    void setTrail(const QStringList &trail);
    QStringList trail() const { return m_trail; }
    // The trail as the header shows it: the entries above the page's own, from the top down,
    // joined by " > "; entries with an address are links to it.
    static QString trailHtml(const QStringList &trail);

signals:
    void linkClicked(const QString &address);
    void linkHighlighted(const QString &address);

private:
    QLabel *m_trailLabel;
    QLabel *m_titleLabel;
    QStringList m_trail;
};

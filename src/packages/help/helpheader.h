#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

// The title header of the help view: the page title and, above it, the trail of contents
// entries that lead to the page, each a link.
class HelpHeader : public QWidget
{
    Q_OBJECT

public:
    explicit HelpHeader(QWidget *parent = nullptr);
    ~HelpHeader() override;

    void setTitle(const QString &title);
    QString title() const;
    // Address and title pairs, from the top of the contents down.
    void setTrail(const QStringList &trail);
    QStringList trail() const { return m_trail; }

signals:
    void linkClicked(const QString &address);
    void linkHighlighted(const QString &address);

private:
    QLabel *m_trailLabel;
    QLabel *m_titleLabel;
    QStringList m_trail;
};

#pragma once

#include <QPixmap>
#include <QString>
#include <QToolButton>

// A link-style button with a picture and a one-line label, as the dashboard shows for updates
// and projects. The link text is not shown: the owner reads it when the button is clicked.
class PackageUpdateButton : public QToolButton
{
    Q_OBJECT

public:
    PackageUpdateButton(const QPixmap &pixmap,
                        QWidget *parent,
                        const QString &label,
                        const QString &link);

    QString link() const { return m_link; }
    QString label() const { return m_label; }
    // The label as painted at the current width: shortened with "..." when it does not fit.
    QString shownLabel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool underlineOnHover = true;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect labelRect() const;

    QString m_link;
    QString m_label;
    QPixmap m_pixmap;
};

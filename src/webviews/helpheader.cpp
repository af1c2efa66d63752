#include "webviews/helpheader.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

HelpHeader::HelpHeader(QWidget *parent)
    : QWidget(parent)
    , m_trailLabel(new QLabel(this))
    , m_titleLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("helpHeader"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
    setPalette(colours);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    m_trailLabel->setObjectName(QStringLiteral("helpTrail"));
    m_trailLabel->setTextFormat(Qt::RichText);
    m_trailLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_trailLabel->hide();
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_trailLabel);
    layout->addWidget(m_titleLabel);
    connect(m_trailLabel, &QLabel::linkActivated, this, &HelpHeader::linkClicked);
    connect(m_trailLabel, &QLabel::linkHovered, this, &HelpHeader::linkHighlighted);
}

HelpHeader::~HelpHeader() = default;

void HelpHeader::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

QString HelpHeader::title() const
{
    return m_titleLabel->text();
}

void HelpHeader::setTrail(const QStringList &trail)
{
    m_trail = trail;
    m_trailLabel->setText(trailHtml(trail));
    m_trailLabel->setVisible(!m_trailLabel->text().isEmpty());
}

QString HelpHeader::trailHtml(const QStringList &trail)
{
    // The pairs run from the page's own entry up to its book. The title below names the page
    // itself, so the trail holds the entries above it, read from the book down; each is a
    // link, but for an entry without an address (a group of files).
    QStringList steps;
    for (int i = 2; i + 1 < trail.size(); i += 2) {
        const QString &address = trail.at(i);
        const QString title = trail.at(i + 1).toHtmlEscaped();
        steps.prepend(address.isEmpty() ? title
                                        : QStringLiteral("<a href=\"%1\">%2</a>")
                                                  .arg(address.toHtmlEscaped(), title));
    }
    return steps.join(QStringLiteral(" &gt; "));
}

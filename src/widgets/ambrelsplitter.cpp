#include "widgets/ambrelsplitter.h"

#include "widgets/classnames.h"
#include "widgets/kitservices.h"

#include <QEvent>
#include <QStringList>

AmbrelSplitter::AmbrelSplitter(QWidget *parent, const char *name)
    : AmbrelSplitter(Qt::Horizontal, parent, name)
{}

AmbrelSplitter::AmbrelSplitter(Qt::Orientation orientation, QWidget *parent, const char *name)
    : QSplitter(orientation, parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setOpaqueResize(true);
    setChildrenCollapsible(false);
}

AmbrelSplitter::~AmbrelSplitter()
{
    // A splitter that never reached the screen was never laid out: its sizes are all 0 and
    // would wipe out the sizes the user left last time.
    if (!m_perKeyMode && m_everShown)
        saveSplitterState(QString());
}

void AmbrelSplitter::setDefaultProportions(const QList<float> &proportions)
{
    m_defaultProportions = proportions;
}

QWidget *AmbrelSplitter::container() const
{
    QWidget *widget = parentWidget();
    if (!widget)
        return const_cast<AmbrelSplitter *>(this);
    // The main window's floating panels belong to a layer above the kit, so they are
    // recognised by class name.
    while (!widget->inherits("QDialog") && !widget->inherits(ClassName::HUD)
           && widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

QString AmbrelSplitter::settingsKey(const QString &key) const
{
    const QString containerName = container()->objectName();
    if (m_perKeyMode)
        return QStringLiteral("Environment/%1/Splitters/%2/%3")
                .arg(containerName, objectName(), key);
    return QStringLiteral("Environment/%1/Splitters/%2").arg(containerName, objectName());
}

KitServices::LayoutValue *AmbrelSplitter::splitterStateValue(const QString &key)
{
    const auto found = m_stateValues.find(key);
    if (found != m_stateValues.end())
        return found->second.get();
    KitServices::LayoutValueDefinition valueDefinition;
    valueDefinition.name = settingsKey(key);
    std::unique_ptr<KitServices::LayoutValue> value
            = KitServices::createLayoutValue(valueDefinition);
    if (!value)
        return nullptr;
    KitServices::LayoutValue *made = value.get();
    m_stateValues.emplace(key, std::move(value));
    return made;
}

void AmbrelSplitter::saveSplitterState(const QString &key)
{
    KitServices::LayoutValue *value = splitterStateValue(key);
    if (!value)
        return;
    QStringList parts;
    for (int size : sizes())
        parts << QString::number(size);
    value->setValue(parts.join(QLatin1Char(',')));
}

void AmbrelSplitter::restoreSplitterState(const QString &key)
{
    KitServices::LayoutValue *value = splitterStateValue(key);
    const QString text = value ? value->value() : QString();
    QList<int> newSizes;
    // A damaged or hand-edited text (not a number, a negative size, a size per pane missing
    // or too many) counts as nothing stored.
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        if (!ok || size < 0 || size > 1000000) {
            newSizes.clear();
            break;
        }
        newSizes << size;
    }
    if (newSizes.size() != count())
        newSizes.clear();
    // Sizes kept on another screen keep their shares here: a pane left narrow on a small
    // screen is not left narrow on a large one.
    const int extent = orientation() == Qt::Vertical ? height() : width();
    long long total = 0;
    for (int size : newSizes)
        total += size;
    if (total > 0 && extent > 0) {
        for (int &size : newSizes)
            size = int(double(size) * extent / double(total));
    }
    if (newSizes.isEmpty()) {
        if (m_defaultProportions.isEmpty())
            return;
        for (float proportion : m_defaultProportions)
            newSizes << int(float(extent + 1) * proportion);
    }
    setSizes(newSizes);
}

bool AmbrelSplitter::event(QEvent *e)
{
    if (e->type() == QEvent::Show)
        m_everShown = true;
    if (e->type() == QEvent::ShowToParent) {
        if (!m_perKeyMode)
            restoreSplitterState(QString());
    } else if (e->type() == QEvent::LayoutRequest && isVisible()) {
        bool anyShown = false;
        for (QObject *object : children()) {
            if (object->isWidgetType() && static_cast<QWidget *>(object)->isVisible()) {
                anyShown = true;
                break;
            }
        }
        if (!anyShown) {
            emit allWidgetsHidden();
            hide();
        }
    }
    return QSplitter::event(e);
}

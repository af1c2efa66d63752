#include "widgets/kitservices.h"

#include <QPointer>
#include <QStringList>

namespace KitServices {

namespace {
struct Registry
{
    Settings *settings = nullptr;
    MessageLookup messageLookup;
    QPointer<MainWindow> mainWindow;
    TargetSelectionMaker targetSelectionMaker;
};

Registry &registry()
{
    static Registry r;
    return r;
}
} // namespace

LayoutValue::~LayoutValue() = default;

QRect LayoutValue::toRect() const
{
    return rectFromText(value());
}

void LayoutValue::setRect(const QRect &rect)
{
    setValue(textFromRect(rect));
}

QRect LayoutValue::rectFromText(const QString &text)
{
    if (text.isNull())
        return QRect();
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return QRect();
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok, 10);
        if (!ok)
            return QRect();
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QString LayoutValue::textFromRect(const QRect &rect)
{
    return QStringLiteral("%1,%2,%3,%4")
            .arg(rect.left())
            .arg(rect.top())
            .arg(rect.width())
            .arg(rect.height());
}

Settings::~Settings() = default;

void setSettings(Settings *settings)
{
    registry().settings = settings;
}

Settings *settings()
{
    return registry().settings;
}

std::unique_ptr<LayoutValue> createLayoutValue(const LayoutValueDefinition &valueDefinition)
{
    if (Settings *s = registry().settings)
        return s->createValue(valueDefinition);
    return nullptr;
}

void setMessageLookup(MessageLookup lookup)
{
    registry().messageLookup = std::move(lookup);
}

QString message(const QString &key)
{
    if (registry().messageLookup)
        return registry().messageLookup(key);
    return QString();
}

QString objectMessageKey(const QString &objectName, const QString &suffix)
{
    return objectName.section(QLatin1Char(':'), 0, 0) + suffix;
}

MainWindow::~MainWindow() = default;

void setMainWindow(MainWindow *mainWindow)
{
    registry().mainWindow = mainWindow;
}

MainWindow *mainWindow()
{
    return registry().mainWindow.data();
}

void setTargetSelectionMaker(TargetSelectionMaker maker)
{
    registry().targetSelectionMaker = std::move(maker);
}

QWidget *
makeTargetSelection(const PropertyClass *propertyClass, QWidget *parent, Qt::WindowFlags flags)
{
    if (registry().targetSelectionMaker)
        return registry().targetSelectionMaker(propertyClass, parent, flags);
    return nullptr;
}

} // namespace KitServices

#include "widgets/kitservices.h"

#include <QPointer>
#include <QStringList>

namespace KitServices {

namespace {
struct KitRegistry
{
    Settings *settings = nullptr;
    MessageLookup messageLookup;
    QPointer<MainWindow> mainWindow;
    TargetSelectionMaker targetSelectionMaker;
};

KitRegistry &kitRegistry()
{
    static KitRegistry r;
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
    kitRegistry().settings = settings;
}

Settings *settings()
{
    return kitRegistry().settings;
}

std::unique_ptr<LayoutValue> createLayoutValue(const LayoutValueDefinition &valueDefinition)
{
    if (Settings *s = kitRegistry().settings)
        return s->createValue(valueDefinition);
    return nullptr;
}

void setMessageLookup(MessageLookup lookup)
{
    kitRegistry().messageLookup = std::move(lookup);
}

QString message(const QString &key)
{
    if (kitRegistry().messageLookup)
        return kitRegistry().messageLookup(key);
    return QString();
}

QString objectMessageKey(const QString &objectName, const QString &suffix)
{
    return objectName.section(QLatin1Char(':'), 0, 0) + suffix;
}

MainWindow::~MainWindow() = default;

void setMainWindow(MainWindow *mainWindow)
{
    kitRegistry().mainWindow = mainWindow;
}

MainWindow *mainWindow()
{
    return kitRegistry().mainWindow.data();
}

void setTargetSelectionMaker(TargetSelectionMaker maker)
{
    kitRegistry().targetSelectionMaker = std::move(maker);
}

QWidget *
makeTargetSelection(const PropertyClass *propertyClass, QWidget *parent, Qt::WindowFlags flags)
{
    if (kitRegistry().targetSelectionMaker)
        return kitRegistry().targetSelectionMaker(propertyClass, parent, flags);
    return nullptr;
}

} // namespace KitServices

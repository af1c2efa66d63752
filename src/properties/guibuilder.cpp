#include "properties/guibuilder.h"

#include <QFile>
#include <QXmlStreamReader>

GUIBuilder *guiBuilder = nullptr;

GUIBuilder::GUIBuilder(QObject *parent)
    : QObject(parent)
{}

GUIBuilder::~GUIBuilder()
{
    if (guiBuilder == this)
        guiBuilder = nullptr;
}

QString GUIBuilder::message(const QString &key) const
{
    const auto it = m_messages.constFind(key);
    return it == m_messages.constEnd() ? QString() : it.value();
}

void GUIBuilder::setMessage(const QString &key, const QString &text)
{
    m_messages.insert(key, text);
}

bool GUIBuilder::loadMessages(const QString &fileName, QString *errorText)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    if (!loadMessagesFromData(file.readAll(), errorText)) {
        if (errorText)
            *errorText = QStringLiteral("%1: %2").arg(fileName, *errorText);
        return false;
    }
    return true;
}

bool GUIBuilder::loadMessagesFromData(const QByteArray &data, QString *errorText)
{
    // Read everything first, so that a damaged file leaves the table as it was.
    MessageTable read;
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("messages")) {
        if (!xml.hasError())
            xml.raiseError(QStringLiteral("the root element is not \"messages\""));
    } else {
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("message")) {
                xml.skipCurrentElement();
                continue;
            }
            const QString key = xml.attributes().value(QLatin1String("key")).toString();
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!key.isEmpty())
                read.insert(key, text);
        }
    }
    if (xml.hasError()) {
        if (errorText) {
            *errorText = QStringLiteral("line %1, column %2: %3")
                                 .arg(xml.lineNumber())
                                 .arg(xml.columnNumber())
                                 .arg(xml.errorString());
        }
        return false;
    }
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        m_messages.insert(it.key(), it.value());
    return true;
}

#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// The builder of menus, tool bars, strips and panels from the GUI description, and owner of
// the GUI message table: the user-visible texts of actions, property classes, named menus and
// dialogs and the main window's messages, looked up by key.
class GUIBuilder : public QObject
{
    Q_OBJECT

public:
    using MessageTable = QMap<QString, QString>;

    explicit GUIBuilder(QObject *parent = nullptr);
    ~GUIBuilder() override;

    // The text stored for the key (keys compare case-sensitively), or a null text.
    QString message(const QString &key) const;
    const MessageTable &messages() const { return m_messages; }

    // Adds the messages of a message file; a key given again replaces the earlier text.
    // A file that cannot be read or is not well-formed adds nothing and gives false with the
    // reason in errorText. The form:
    //   <messages><message key="find-dialog.caption">Find</message> ...</messages>
    bool loadMessages(const QString &fileName, QString *errorText = nullptr);
    bool loadMessagesFromData(const QByteArray &data, QString *errorText = nullptr);
    void setMessage(const QString &key, const QString &text);

private:
    MessageTable m_messages;
};

// The one builder of the running environment, set by the environment's start-up; null in a
// run that made none.
extern GUIBuilder *guiBuilder;

#pragma once

#include <QObject>
#include <QVariant>

// A signal that can be connected and fired on its own, carrying an optional value.
class Q3Signal : public QObject
{
    Q_OBJECT

public:
    explicit Q3Signal(QObject *parent = nullptr, const char *name = nullptr);
    ~Q3Signal() override;

    // member is a SLOT() or SIGNAL() taking no argument or a QVariant.
    bool connect(const QObject *receiver, const char *member);
    bool disconnect(const QObject *receiver, const char *member = nullptr);
    void activate();
    void setValue(const QVariant &value) { m_value = value; }
    QVariant value() const { return m_value; }

signals:
    void signal(const QVariant &value);

private:
    QVariant m_value;
};

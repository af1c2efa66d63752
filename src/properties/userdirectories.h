#pragma once

#include <QMap>
#include <QString>

// The product configuration: settings of the installed product as a whole, filled by the
// environment's start-up. Made on first use; empty until something fills it.
class ProductConfiguration
{
public:
    static ProductConfiguration &instance();

    bool isLoaded() const { return m_loaded; }
    void setLoaded(bool loaded) { m_loaded = loaded; }
    bool contains(const QString &key) const { return m_values.contains(key); }
    QString value(const QString &key) const { return m_values.value(key); }
    void setValue(const QString &key, const QString &value) { m_values.insert(key, value); }
    void clear() { m_values.clear(); }

private:
    ProductConfiguration() = default;

    bool m_loaded = false;
    QMap<QString, QString> m_values;
};

// The root of the user's data: the product configuration's "root-user-dir", else the
// variable DREVON_ROOT_USER_DIR, else the vendor's folder in the local application data.
// Kept for the rest of the run once it is not empty.
QString rootUserDirectory();
// rootUserDirectory() followed by "/KORVEL Quillbay/v3".
QString userDataDirectory();
// userDataDirectory() followed by "/downloads".
QString userDownloadsDirectory();

// Forgets the kept root directory, for a start-up that begins anew (tests).
void forgetRootUserDirectory();

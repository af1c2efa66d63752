#pragma once

#include "foundation/settingsfile.h"
#include "properties/environmentoptions.h"
#include "properties/propertyvalue.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct FindParameters;
class EnvironmentPropertyValue;
class EnvironmentSettings;

// The settings object of the running environment, set by the environment's start-up.
extern EnvironmentSettings *environmentSettings;
// The option at a position of the running environment's table; null without settings, for an
// empty slot or a position outside the table.
EnvironmentPropertyValue *environmentOption(int position);

// An environment option or remembered window state: a property value kept in one of the
// environment's two settings stores, read once and written back on every change.
class EnvironmentPropertyValue : public QObject, public PropertyValue
{
    Q_OBJECT

public:
    // A value of the given settings object (the environment's by default), registered with it
    // unless its class page is empty or "(Internal)".
    EnvironmentPropertyValue(const PropertyClass *propertyClass,
                             int storeIndex,
                             EnvironmentSettings *settings = environmentSettings);
    ~EnvironmentPropertyValue() override;

    using PropertyValue::setValue;
    // The value itself: editors work on the option directly.
    PropertyValue *clone() const override;
    // The stored text, or the class default when the store has none.
    QString value() const override;
    // Stores the text (removing the key when it is the class default) and tells listeners;
    // the same text again does nothing.
    void setValue(const QString &text) override;

    enum { MaximumHistoryEntries = 10 };

    // Records one use of a text in the history list this value holds: the text moves to the
    // front (an equal, case-sensitive entry is removed first) and the list keeps at most ten
    // entries. An empty text is recorded only with keepEmpty, which also keeps the list's
    // empty entries when it is read.
    void addHistoryItem(const QString &text, bool keepEmpty);

    int storeIndex() const { return m_storeIndex; }
    // The next value() reads the store again.
    void forget() { m_loaded = false; }

public slots:
    void setPropertyValue(const QString &text) { setValue(text); }
    QString propertyValue() const { return value(); }

signals:
    void changed(EnvironmentPropertyValue *value);

private:
    SettingsFile *store() const;

    QPointer<EnvironmentSettings> m_settings;
    mutable bool m_loaded = false;
    mutable QString m_cachedValue;
    int m_storeIndex;
};

// The environment's options and the windows' remembered state: the option table, two settings
// stores, the values registered per options page and by name, the user settings and the find
// options. One object, made by the environment's start-up; GUI thread only.
class EnvironmentSettings : public QObject
{
    Q_OBJECT

public:
    enum { StoreCount = 2 };

    // Reads both stores. A store file that exists but is not a settings document is moved
    // aside to its ".damaged" name (and reported by damagedStores()), so that the first save
    // does not stop at it forever.
    EnvironmentSettings(const Path &firstStore, const Path &secondStore, QObject *parent = nullptr);
    ~EnvironmentSettings() override;

    // Makes the option table: one value at each position that the table defines.
    void makeOptionTable();
    // The option at a position of the table; null for an empty slot or a position outside it.
    EnvironmentPropertyValue *option(int position) const;

    // Null for an index other than 0 or 1.
    SettingsFile *store(int index) const;
    QStringList damagedStores() const { return m_damagedStores; }
    // Store files that are there but not regular files (a FIFO, a device): never read and
    // never replaced. One sentence each, naming the file.
    QStringList unusableStores() const { return m_unusableStores; }
    // Store files over the largest size a settings file may have, moved aside to their
    // ".damaged" name like a damaged one so that saving goes on. One sentence each, naming
    // the file, its size and the limit.
    QStringList tooLargeStores() const { return m_tooLargeStores; }

    bool isSavingEnabled() const { return m_savingEnabled; }
    void setSavingEnabled(bool enabled) { m_savingEnabled = enabled; }

    void registerValue(const QString &page, PropertyValue *value);
    // Removes the value from its page and from the names (a value going away).
    void unregisterValue(PropertyValue *value);
    QStringList pages() const { return m_pages.keys(); }
    // The registered values of the page, or null.
    PropertyValueList *pageValues(const QString &page) const;
    PropertyValue *valueByName(const QString &name) const { return m_valuesByName.value(name); }
    const QMap<QString, PropertyValue *> &valuesByName() const { return m_valuesByName; }

    QString userSetting(const QString &name) const;
    void setUserSetting(const QString &name, const QString &value);
    void removeUserSetting(const QString &name);

    void findOptions(FindParameters &parameters) const;
    void findInFilesOptions(FindParameters &parameters) const;

    // Removes every key matching the wildcard pattern from both stores, then reloads.
    void removeSettings(const QString &pattern);
    // Empties both stores (their files are moved aside), then reloads.
    void clearSettings();
    // Every registered value and every option of the table reads its store again on next use.
    void reloadValues();

    // Called by values as they change.
    void notifySettingChanged(const QString &name) { emit settingChanged(name); }

public slots:
    // Writes both stores while saving is enabled, taking in what another instance wrote.
    bool saveSettings();

signals:
    void settingChanged(const QString &name);
    void userSettingChanged(const QString &name, const QString &value);

private:
    void loadStore(SettingsFile &store);
    void fillFindParameters(FindParameters &parameters,
                            int findHistory,
                            int replaceHistory,
                            int matchCase,
                            int wholeWord,
                            int regularExpression) const;

    std::unique_ptr<SettingsFile> m_stores[StoreCount];
    QStringList m_damagedStores;
    QStringList m_unusableStores;
    QStringList m_tooLargeStores;
    bool m_savingEnabled = false;
    std::vector<std::unique_ptr<PropertyClass>> m_optionClasses;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> m_optionValues;
    EnvironmentPropertyValue *m_options[EnvironmentOption::Count] = {};
    QMap<QString, PropertyValueList *> m_pages;
    QMap<QString, PropertyValue *> m_valuesByName;
};

/*
 * Keeps the options and remembered window state of the environment in two settings stores and
 * hands them out by table position, by page and by name. Constructing the settings object loads
 * both stores; makeOptionTable then builds a class and a value for each defined position. A value
 * reads its store on first use, caches the text, and writes later changes into the store object.
 * The stores are synchronised in saveSettings, and only while saving is enabled. Whatever changes
 * a store behind the values must end in reloadValues, or they go on showing their cached texts.
 */
#include "properties/environmentsettings.h"

#include "foundation/fileutils.h"

#include "foundation/findparameters.h"
#include "properties/propertyclass.h"
#include "properties/propertytrace.h"

#include <QFile>
#include <QFileInfo>

EnvironmentSettings *environmentSettings = nullptr;

// Gives null before start-up has set the global and again after the settings object is destroyed,
// so callers test the result.
EnvironmentPropertyValue *environmentOption(int position)
{
    return environmentSettings ? environmentSettings->option(position) : nullptr;
}

namespace {

// Values on such a page are left out of m_pages and m_valuesByName: an option of the table is then
// reachable by its position, but not through pageValues or valueByName.
bool isInternalPage(const QString &page)
{
    return page.isEmpty() || page == QLatin1String("(Internal)");
}

} // namespace

EnvironmentPropertyValue::EnvironmentPropertyValue(const PropertyClass *propertyClass,
                                                   int storeIndex,
                                                   EnvironmentSettings *settings)
    : PropertyValue(propertyClass)
    , m_settings(settings)
    , m_storeIndex(storeIndex)
{
    if (propertyClass && !isInternalPage(propertyClass->page()) && settings)
        settings->registerValue(propertyClass->page(), this);
}

// m_settings is a QPointer, so a value that outlives its settings object finds null here and does
// not touch the destroyed maps.
EnvironmentPropertyValue::~EnvironmentPropertyValue()
{
    if (m_settings)
        m_settings->unregisterValue(this);
}

// Null when the settings object is gone or the index is neither 0 nor 1; value() then falls back
// to the class default and setValue() changes only the cached text.
SettingsFile *EnvironmentPropertyValue::store() const
{
    return m_settings ? m_settings->store(m_storeIndex) : nullptr;
}

// Because no copy is made, an edit through the result changes the option and its store at once.
PropertyValue *EnvironmentPropertyValue::clone() const
{
    return const_cast<EnvironmentPropertyValue *>(this);
}

QString EnvironmentPropertyValue::value() const
{
    if (!m_loaded) {
        // The flag is set even when there is no store, so the default stays cached until forget()
        // is called.
        m_loaded = true;
        const QString defaultValue = propertyClass() ? propertyClass()->defaultValue() : QString();
        const SettingsFile *file = store();
        m_cachedValue = file && propertyClass() ? file->value(propertyClass()->name(), defaultValue)
                                                : defaultValue;
    }
    return m_cachedValue;
}

void EnvironmentPropertyValue::setValue(const QString &text)
{
    // Calling value() first also marks the cache as loaded; otherwise the next read would replace
    // the text assigned below with the stored one.
    if (value() == text)
        return;
    m_cachedValue = text;

    checkActionGroupEntry(text);

    const QString name = propertyClass() ? propertyClass()->name() : QString();
    // A non-empty name implies that there is a property class, which is why the default can be
    // read below without another test.
    if (SettingsFile *file = store(); file && !name.isEmpty()) {
        // Only texts that differ from the default are kept, so an option set back to its default
        // loses its key and follows the class default from then on.
        if (text == propertyClass()->defaultValue())
            file->remove(name);
        else
            file->setValue(name, text);
    }
    // Both notifications come after the cache and the store are updated, so a listener that reads
    // the option sees the new text.
    if (m_settings)
        m_settings->notifySettingChanged(name);
    emit changed(this);
}

void EnvironmentPropertyValue::addHistoryItem(const QString &text, bool keepEmpty)
{
    if (text.isEmpty() && !keepEmpty)
        return;
    // An empty stored text is an empty history, not one empty entry.
    QStringList entries = value().isEmpty() ? QStringList() : toStringList(keepEmpty);
    // Removing before prepending moves a known text instead of doubling it: using C in the list A,
    // B, C gives C, A, B. A new text in a full list of ten makes eleven, and the oldest drops off
    // the end.
    entries.removeOne(text);
    entries.prepend(text);
    while (entries.size() > MaximumHistoryEntries)
        entries.removeLast();
    setStringList(entries);
}

EnvironmentSettings::EnvironmentSettings(const Path &firstStore,
                                         const Path &secondStore,
                                         QObject *parent)
    : QObject(parent)
{
    // The array index is the store number that option definitions and values carry: 0 for the
    // environment store, 1 for the window store.
    m_stores[0] = std::make_unique<SettingsFile>(firstStore);
    m_stores[1] = std::make_unique<SettingsFile>(secondStore);
    for (const auto &store : m_stores)
        loadStore(*store);
}

EnvironmentSettings::~EnvironmentSettings()
{
    // The values go first, while the maps they leave still exist.
    m_optionValues.clear();
    // Destroying a settings object other than the current one leaves the global alone.
    if (environmentSettings == this)
        environmentSettings = nullptr;
    // The map owns the list objects made by registerValue. Option values have already left them
    // through their destructors when m_optionValues was cleared.
    for (PropertyValueList *list : qAsConst(m_pages))
        delete list;
}

// Loads one store and sorts a failure into one of three outcomes: refused files stay in place and
// are recorded, damaged or too large ones are moved aside and recorded, and other problems leave
// the file as it is without a record.
void EnvironmentSettings::loadStore(SettingsFile &store)
{
    if (store.load())
        return;
    const QString name = store.file().toString();
    const SettingsReadProblem &problem = store.readProblem();
    if (problem.kind == SettingsReadProblem::Refused) {
        // A FIFO or a device is left alone; the settings of this run are not kept there.
        m_unusableStores.append(
                QStringLiteral("The settings file %1 cannot be used: %2").arg(name, problem.text));
        propertyError(m_unusableStores.last());
        return;
    }
    // Not read although it is there: a lock held elsewhere leaves it for the next read; a
    // damaged document, or one too large to read, is moved aside, so that the first save
    // does not stop at it for ever, and the user can still look at it.
    if (problem.kind != SettingsReadProblem::Damaged
        && problem.kind != SettingsReadProblem::TooLarge)
        return;
    // The size is taken before the move, since afterwards there is no file under this name to
    // measure.
    const qint64 size = QFileInfo(name).size();
    // An empty result means that no file was put aside, so nothing is reported as moved.
    const QString damaged = keepDamagedFile(name);
    if (damaged.isEmpty())
        return;
    if (problem.kind == SettingsReadProblem::TooLarge) {
        // The limit is in bytes; shifting by 20 bits divides by 1048576, so 8388608 bytes would be
        // shown as 8 MiB.
        const qint64 limit = SettingsFile::maximumFileSize;
        m_tooLargeStores.append(QStringLiteral("The settings file %1 is too large: it holds %2 "
                                               "bytes, over the limit of %3 MiB (%4 bytes); it "
                                               "was moved to %5")
                                        .arg(name)
                                        .arg(size)
                                        .arg(limit >> 20)
                                        .arg(limit)
                                        .arg(damaged));
        propertyError(m_tooLargeStores.last());
        return;
    }
    // This list holds bare file names, unlike the other two, which hold whole sentences.
    m_damagedStores.append(name);
    propertyError(QStringLiteral("The settings file %1 is damaged (%2); it was moved to %3")
                          .arg(name, problem.text, damaged));
}

void EnvironmentSettings::makeOptionTable()
{
    // A second call changes nothing, so pointers handed out by option() stay valid until the
    // settings object is destroyed.
    if (!m_optionValues.empty())
        return;
    int count = 0;
    const EnvironmentOption::OptionDefinition *definitions
            = EnvironmentOption::optionDefinitions(&count);
    for (int i = 0; i < count; ++i) {
        const EnvironmentOption::OptionDefinition &definition = definitions[i];
        QStringList enumerations;
        if (definition.enumerations)
            enumerations = QString::fromUtf8(definition.enumerations).split(QLatin1Char(';'));
        // The class must exist before its value, whose constructor reads the page from it to
        // decide on registration.
        auto propertyClass
                = std::make_unique<PropertyClass>(QString::fromUtf8(definition.name),
                                                  QString::fromUtf8(definition.group),
                                                  QString::fromUtf8(definition.shortText),
                                                  QString::fromUtf8(definition.description),
                                                  QString::fromUtf8(definition.defaultValue),
                                                  QString::fromUtf8(definition.page),
                                                  definition.type,
                                                  enumerations);
        propertyClass->setRange(definition.minimum, definition.maximum);
        // The settings object is passed explicitly because the global may not point to it yet.
        auto value = std::make_unique<EnvironmentPropertyValue>(
                propertyClass.get(), definition.store, this);
        // The position is used as an index without a check, so each definition must lie from 0 to
        // Count - 1. The plain pointer stays good after the move below, as only the owning pointer
        // moves, not the value.
        m_options[definition.position] = value.get();
        m_optionClasses.push_back(std::move(propertyClass));
        m_optionValues.push_back(std::move(value));
    }
}

// Negative positions are accepted and give null, so the -1 that mouseGestureOption returns for an
// unbindable gesture can be passed straight in.
EnvironmentPropertyValue *EnvironmentSettings::option(int position) const
{
    if (position < 0 || position >= EnvironmentOption::Count)
        return nullptr;
    return m_options[position];
}

SettingsFile *EnvironmentSettings::store(int index) const
{
    return index >= 0 && index < StoreCount ? m_stores[index].get() : nullptr;
}

void EnvironmentSettings::registerValue(const QString &page, PropertyValue *value)
{
    if (!value || !value->propertyClass()) {
        propertyError(QStringLiteral("Bad property value in PropertyValueList::appendUnique"));
        return;
    }
    // The reference is to the map's own slot: a new page gets a null entry here, which the next
    // lines fill with a list.
    PropertyValueList *&list = m_pages[page];
    if (!list)
        list = new PropertyValueList;
    list->appendUnique(value);
    // Names are unique in this map: a second value with the same name replaces the first here,
    // while the page lists are kept separately.
    m_valuesByName.insert(value->propertyClass()->name(), value);
}

// Searches by pointer in every page and name, so the value's class is not needed. An emptied page
// keeps its list and is still named by pages().
void EnvironmentSettings::unregisterValue(PropertyValue *value)
{
    for (PropertyValueList *list : qAsConst(m_pages)) {
        while (list->removeRef(value)) {
        }
    }
    for (auto it = m_valuesByName.begin(); it != m_valuesByName.end();) {
        if (it.value() == value)
            it = m_valuesByName.erase(it);
        else
            ++it;
    }
}

// The list remains the property of the settings object.
PropertyValueList *EnvironmentSettings::pageValues(const QString &page) const
{
    return m_pages.value(page);
}

namespace {

// The index of the first entry that belongs to the name ("name=value"), or -1.
int userSettingIndex(const QStringList &entries, const QString &name)
{
    // The equals sign belongs to the prefix, so that looking for "Path" does not stop at
    // "PathExtra=1". The comparison is case-sensitive.
    const QString prefix = name + QLatin1Char('=');
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

} // namespace

QString EnvironmentSettings::userSetting(const QString &name) const
{
    const EnvironmentPropertyValue *list = option(EnvironmentOption::UserSettings);
    if (!list)
        return QString();
    const QStringList entries = list->toStringList();
    const int index = userSettingIndex(entries, name);
    // Skips the name and the equals sign: for "Path=/usr" the name has 4 characters, so the text
    // from index 5, "/usr", is returned. A missing setting and one with an empty value both give
    // an empty string.
    return index < 0 ? QString() : entries.at(index).mid(name.size() + 1);
}

void EnvironmentSettings::setUserSetting(const QString &name, const QString &value)
{
    EnvironmentPropertyValue *list = option(EnvironmentOption::UserSettings);
    if (!list)
        return;
    QStringList entries = list->toStringList();
    const QString entry = name + QLatin1Char('=') + value;
    const int index = userSettingIndex(entries, name);
    if (index >= 0) {
        // An identical entry is neither written nor announced. A changed one is replaced in place,
        // which keeps the order of the list.
        if (entries.at(index) == entry)
            return;
        entries[index] = entry;
    } else {
        entries.append(entry);
    }
    list->setStringList(entries);
    emit userSettingChanged(name, value);
}

// Takes out the first entry of that name, if there is one; userSettingChanged is not emitted for a
// removal.
void EnvironmentSettings::removeUserSetting(const QString &name)
{
    EnvironmentPropertyValue *list = option(EnvironmentOption::UserSettings);
    if (!list)
        return;
    QStringList entries = list->toStringList();
    const int index = userSettingIndex(entries, name);
    if (index >= 0)
        entries.removeAt(index);
    list->setStringList(entries);
}

// Builds the parameters from the option positions it is given. These are all plain integers, so a
// swapped pair would compile: match case comes before whole word here, the reverse of their order
// in the option table.
void EnvironmentSettings::fillFindParameters(FindParameters &parameters,
                                             int findHistory,
                                             int replaceHistory,
                                             int matchCase,
                                             int wholeWord,
                                             int regularExpression) const
{
    // Everything the caller had in the parameters is discarded, so additions of its own must
    // follow this call.
    parameters = FindParameters();
    // addHistoryItem puts the latest text in front, so the first entry is the last one used.
    auto first = [this](int position, bool keepEmpty) {
        const EnvironmentPropertyValue *history = option(position);
        const QStringList entries = history ? history->toStringList(keepEmpty) : QStringList();
        return entries.isEmpty() ? QString() : entries.first();
    };
    auto on = [this](int position) {
        const EnvironmentPropertyValue *flag = option(position);
        return flag && flag->toBool();
    };
    parameters.findText = first(findHistory, false);
    // Empty entries count for the replacement, because replacing with nothing is a valid last use;
    // an empty search text is not.
    parameters.replaceText = first(replaceHistory, true);
    if (on(matchCase))
        parameters.flags |= FindParameters::MatchCase;
    if (on(wholeWord))
        parameters.flags |= FindParameters::WholeWords;
    if (on(regularExpression))
        parameters.flags |= FindParameters::RegularExpression;
    // One greedy option serves both find and find in files, so it is not a parameter.
    if (on(EnvironmentOption::FindGreedy))
        parameters.flags |= FindParameters::Greedy;
}

void EnvironmentSettings::findOptions(FindParameters &parameters) const
{
    using namespace EnvironmentOption;
    fillFindParameters(parameters,
                       FindHistory,
                       ReplaceHistory,
                       FindMatchCase,
                       FindWholeWord,
                       FindRegularExpression);
}

void EnvironmentSettings::findInFilesOptions(FindParameters &parameters) const
{
    using namespace EnvironmentOption;
    fillFindParameters(parameters,
                       FindInFilesHistory,
                       FindInFilesReplaceHistory,
                       FindInFilesMatchCase,
                       FindInFilesWholeWord,
                       FindInFilesRegularExpression);
    const EnvironmentPropertyValue *dependencies = option(FindInFilesDependencies);
    // Set after the shared part, which resets the flags.
    if (dependencies && dependencies->toBool())
        parameters.flags |= FindParameters::IncludeDependencies;
}

// Values cache their texts, so without the reload they would still show the removed settings. The
// reload itself emits no change signals.
void EnvironmentSettings::removeSettings(const QString &pattern)
{
    m_stores[1]->removeMatching(pattern);
    m_stores[0]->removeMatching(pattern);
    reloadValues();
}

void EnvironmentSettings::clearSettings()
{
    m_stores[1]->reset();
    m_stores[0]->reset();
    reloadValues();
}

// Only marks the caches as stale; each store is read again when value() is next called.
void EnvironmentSettings::reloadValues()
{
    for (PropertyValue *value : qAsConst(m_valuesByName)) {
        // registerValue accepts any PropertyValue, and only this derived class has a cache to
        // forget.
        if (auto *environmentValue = dynamic_cast<EnvironmentPropertyValue *>(value))
            environmentValue->forget();
    }
    // The options of the table read again too, also those kept off the options pages.
    for (const auto &value : m_optionValues)
        value->forget();
}

bool EnvironmentSettings::saveSettings()
{
    // Saving is off until setSavingEnabled(true) is called; skipping it counts as success.
    if (!m_savingEnabled)
        return true;
    // A store that another instance changed meanwhile is merged; the values then read the
    // merged store again. That holds for both stores: the first one's values would otherwise
    // show what this instance had before the merge.
    const bool secondChanged = m_stores[1]->sync();
    // Each result has its own variable so that both stores are synchronised; joined directly with
    // ||, a change in the second store would skip the first.
    const bool firstChanged = m_stores[0]->sync();
    if (secondChanged || firstChanged)
        reloadValues();
    return true;
}

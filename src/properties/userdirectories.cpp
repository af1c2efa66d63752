/*
 * Resolves the user's data directories from one root, which is looked up once and then kept.
 * Filling the product configuration after that has no effect on the root until
 * forgetRootUserDirectory() is called.
 */
#include "properties/userdirectories.h"

#include "foundation/directories.h"
#include "foundation/productinfo.h"

namespace {

QString &keptRootDirectory()
{
    static QString directory;
    return directory;
}

} // namespace

ProductConfiguration &ProductConfiguration::instance()
{
    static ProductConfiguration configuration;
    return configuration;
}

QString rootUserDirectory()
{
    QString &kept = keptRootDirectory();
    if (!kept.isEmpty())
        return kept;
    const ProductConfiguration &configuration = ProductConfiguration::instance();
    const QString configured = QStringLiteral("root-user-dir");
    QString result;
    // The first source present wins, even if its text is empty; the variable is not consulted
    // then.
    if (configuration.contains(configured))
        result = configuration.value(configured);
    else if (qEnvironmentVariableIsSet("DREVON_ROOT_USER_DIR"))
        result = environmentValue(QStringLiteral("DREVON_ROOT_USER_DIR"));
    else
        result = localAppDataPath(QString::fromUtf8(vendorName()));
    // An empty result does not count as kept, so the next call looks again.
    kept = result;
    return result;
}

QString userDataDirectory()
{
    return rootUserDirectory() + QLatin1String("/KORVEL Quillbay/v3");
}

QString userDownloadsDirectory()
{
    return userDataDirectory() + QLatin1String("/downloads");
}

void forgetRootUserDirectory()
{
    keptRootDirectory().clear();
}

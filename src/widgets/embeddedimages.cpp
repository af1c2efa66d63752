/*
 * Supplies pictures from PNG bytes built into the program, optionally replaced by the desktop
 * theme's, along with company logos and file type pictures. Pictures and icons are made on first
 * use and kept in pointer slots that the caller provides; a filled slot is returned as it is.
 * themedPicture() decodes the embedded picture first and lets the theme replace it only if
 * useIconTheme() found one. deferredIcon() postpones even that work until Qt asks the icon for a
 * size or a picture.
 */
#include "widgets/embeddedimages.h"

#include "foundation/path.h"
#include "foundation/productinfo.h"
#include "foundation/xml/xmldocument.h"
#include "widgets/icons/pictureaccessors.h"
#include "widgets/icons/picturedata.h"

#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QStringList>

#include <functional>

namespace EmbeddedImages {

// The pixmap is allocated once and belongs to the slot. If the bytes do not decode, the slot holds
// a null pixmap rather than a null pointer, and later calls return it without another try.
QPixmap *singlePicture(QPixmap *&slot, const unsigned char *bytes, unsigned int length)
{
    if (!slot) {
        slot = new QPixmap;
        slot->loadFromData(bytes, length, "PNG");
    }
    return slot;
}

bool useIconTheme()
{
    // The initialiser runs once per process, so a theme installed or chosen later does not change
    // the answer.
    static const bool found = [] {
        // Outside a desktop session (and offscreen) Qt names no theme: look for the ones
        // Debian installs, in the usual places.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString &dir :
             {QStringLiteral("/usr/share/icons"), QStringLiteral("/usr/local/share/icons")}) {
            if (!paths.contains(dir))
                paths.append(dir);
        }
        QIcon::setThemeSearchPaths(paths);
        const auto present = [&paths](const QString &theme) {
            for (const QString &dir : paths) {
                // A theme counts as installed only when its folder holds an index.theme, not
                // merely because the folder exists.
                if (QFileInfo::exists(dir + QLatin1Char('/') + theme + "/index.theme"))
                    return true;
            }
            return false;
        };
        QString theme = QIcon::themeName();
        // A named theme is kept if it is installed; no name, hicolor (the common fallback set) or
        // a missing theme leads to the candidates, with breeze tried before Adwaita.
        if (theme.isEmpty() || theme == QLatin1String("hicolor") || !present(theme)) {
            theme.clear();
            for (const char *candidate : {"breeze", "Adwaita"}) {
                if (present(QLatin1String(candidate))) {
                    theme = QLatin1String(candidate);
                    break;
                }
            }
            if (theme.isEmpty())
                return false;
            QIcon::setThemeName(theme);
        }
        // Fills the gaps of the chosen theme, but leaves a fallback that is already set alone.
        if (QIcon::fallbackThemeName().isEmpty() && present(QStringLiteral("Adwaita")))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    return found;
}

QPixmap *themedPicture(QPixmap *&slot,
                       const char *themeName,
                       const unsigned char *bytes,
                       unsigned int length)
{
    if (slot)
        return slot;
    // The embedded picture is needed even when the theme wins: it fixes the size and remains in
    // the slot whenever a later step gives up.
    singlePicture(slot, bytes, length);
    if (slot->isNull() || !useIconTheme())
        return slot;
    const QString name = QLatin1String(themeName);
    if (!QIcon::hasThemeIcon(name))
        return slot;
    // The theme's picture at our picture's size, centred when the theme has a smaller one;
    // a theme that cannot draw it leaves ours in place.
    const QSize size = slot->size();
    // pixmap() may return less than the requested size. A 16 x 16 theme picture for a 24 x 24 slot
    // is drawn at (4, 4), with a transparent border around it.
    const QPixmap themed = QIcon::fromTheme(name).pixmap(size);
    if (themed.isNull() || themed.width() > size.width() || themed.height() > size.height())
        return slot;
    QPixmap framed(size);
    framed.fill(Qt::transparent);
    {
        // The inner block ends the painter before framed is copied. The copy goes into the
        // existing pixmap, so pointers already handed out from this slot stay valid.
        QPainter painter(&framed);
        painter.drawPixmap(
                (size.width() - themed.width()) / 2, (size.height() - themed.height()) / 2, themed);
    }
    *slot = framed;
    return slot;
}

namespace {

// An icon engine that holds a function instead of a picture. Whichever request comes first,
// painting, a pixmap or a size, runs the function through icon(), and later requests reuse the
// result.
class DeferredPictureEngine : public QIconEngine
{
public:
    explicit DeferredPictureEngine(std::function<QIcon()> make)
        : m_make(std::move(make))
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return icon().availableSizes(mode, state);
    }
    // The clone takes the function, not the finished icon, so it calls the function again on its
    // own first use.
    QIconEngine *clone() const override { return new DeferredPictureEngine(m_make); }

private:
    const QIcon &icon() const
    {
        // A separate flag records that the function has run, so a null icon is also kept and not
        // made again. The members are mutable because availableSizes() is const and may be the
        // first request.
        if (!m_made) {
            m_icon = m_make();
            m_made = true;
        }
        return m_icon;
    }

    std::function<QIcon()> m_make;
    mutable QIcon m_icon;
    mutable bool m_made = false;
};

} // namespace

QIcon deferredIcon(QPixmap *(*picture)(), QIcon (*iconOf)(const QPixmap &))
{
    return QIcon(new DeferredPictureEngine([picture, iconOf] {
        // The getter runs only here, on first use, and has to return a non-null pointer. Without
        // an iconOf function the pixmap becomes a plain icon.
        const QPixmap &made = *picture();
        return iconOf ? iconOf(made) : QIcon(made);
    }));
}

QIcon deferredIcon(QIcon *(*icon)())
{
    return QIcon(new DeferredPictureEngine([icon] { return *icon(); }));
}

QIcon *multiSizeIcon(QIcon *&slot, QPixmap *(&pictureSlots)[3], const IconSource (&sources)[3])
{
    // Slots that are already filled return at once, so repeated calls decode nothing.
    for (int i = 0; i < 3; ++i)
        singlePicture(pictureSlots[i], sources[i].bytes, sources[i].length);
    if (!slot) {
        slot = new QIcon;
        // Smallest first; Qt picks the picture that fits the requested size.
        for (int i = 2; i >= 0; --i)
            slot->addPixmap(*pictureSlots[i], QIcon::Normal, QIcon::Off);
    }
    return slot;
}

} // namespace EmbeddedImages

AMBREL_PICTURE(informationShieldPixmap, informationShield)
AMBREL_PICTURE(warningShieldPixmap, warningShield)
AMBREL_PICTURE(criticalShieldPixmap, criticalShield)
AMBREL_PICTURE(questionShieldPixmap, questionShield)
AMBREL_PICTURE(successShieldPixmap, successShield)
AMBREL_PICTURE(chevronUpCirclePixmap, chevronUpCircle)
AMBREL_PICTURE(chevronDownCirclePixmap, chevronDownCircle)

namespace {

// One vendor with up to two spellings. Keys have to be in lower case, because companyLogo() lowers
// the vendor name and the comparison is case-sensitive.
struct LogoRow
{
    const char *keys[2];
    // When true, the name only has to begin with a key; otherwise it has to equal one.
    bool prefix;
    const unsigned char *bytes; // null: the product logo
    unsigned int length;
};

// Expands to two initialisers, filling bytes and length of a row together.
#define AMBREL_LOGO(name) PictureData::name##Png, PictureData::name##PngLength

// In the order of comparison; the first key that matches decides.
const LogoRow logoRows[] = {
        {{"actel", "microsemi"}, false, AMBREL_LOGO(logoActel)},
        {{"active-semi", nullptr}, false, AMBREL_LOGO(logoActiveSemi)},
        {{"ambiq micro", nullptr}, false, AMBREL_LOGO(logoAmbiqMicro)},
        {{"analog devices", nullptr}, false, AMBREL_LOGO(logoAnalogDevices)},
        {{"andes technology", nullptr}, false, AMBREL_LOGO(logoAndesTechnology)},
        {{"anglia", nullptr}, false, AMBREL_LOGO(logoAnglia)},
        {{"atmel", nullptr}, false, AMBREL_LOGO(logoAtmel)},
        {{"circuitco", nullptr}, false, AMBREL_LOGO(logoCircuitco)},
        {{"diolan", nullptr}, false, AMBREL_LOGO(logoDiolan)},
        {{"elnico", nullptr}, false, AMBREL_LOGO(logoElnico)},
        {{"embedded artists", nullptr}, false, AMBREL_LOGO(logoEmbeddedArtists)},
        {{"embest", nullptr}, false, AMBREL_LOGO(logoEmbest)},
        {{"energy micro", nullptr}, false, AMBREL_LOGO(logoEnergyMicro)},
        {{"etacompute", "eta compute"}, false, AMBREL_LOGO(logoEtacompute)},
        {{"freescale", nullptr}, false, AMBREL_LOGO(logoFreescale)},
        {{"fujitsu", nullptr}, false, AMBREL_LOGO(logoFujitsu)},
        {{"generic", nullptr}, false, nullptr, 0}, // the product logo
        {{"gigadevice", nullptr}, false, AMBREL_LOGO(logoGigadevice)},
        {{"hitex", nullptr}, false, AMBREL_LOGO(logoHitex)},
        {{"holtek", nullptr}, false, AMBREL_LOGO(logoHoltek)},
        {{"iar", nullptr}, false, AMBREL_LOGO(logoIar)},
        {{"infineon", nullptr}, false, AMBREL_LOGO(logoInfineon)},
        {{"keil", "arm"}, false, AMBREL_LOGO(logoKeil)},
        {{"luminary micro", nullptr}, false, AMBREL_LOGO(logoLuminaryMicro)},
        {{"makingthings", nullptr}, false, AMBREL_LOGO(logoMakingthings)},
        {{"maxim", nullptr}, false, AMBREL_LOGO(logoMaxim)},
        {{"mindmotion", nullptr}, false, AMBREL_LOGO(logoMindmotion)},
        {{"ngx", nullptr}, false, AMBREL_LOGO(logoNgx)},
        {{"nordic semiconductor", nullptr}, false, AMBREL_LOGO(logoNordicSemiconductor)},
        {{"nuclei", nullptr}, false, AMBREL_LOGO(logoNuclei)},
        {{"nxp", nullptr}, false, AMBREL_LOGO(logoNxp)},
        {{"nuvoton", nullptr}, false, AMBREL_LOGO(logoNuvoton)},
        {{"oki", nullptr}, false, AMBREL_LOGO(logoOki)},
        {{"olimex", nullptr}, false, AMBREL_LOGO(logoOlimex)},
        {{"microchip", nullptr}, false, AMBREL_LOGO(logoMicrochip)},
        {{"revely microsystems", nullptr}, false, AMBREL_LOGO(logoRevelyMicrosystems)},
        {{"raspberry pi foundation", nullptr}, false, AMBREL_LOGO(logoRaspberryPiFoundation)},
        {{"tarnwell associates", nullptr}, true, AMBREL_LOGO(logoTarnwellAssociates)},
        {{"seeed studio", "seeedstudio"}, false, AMBREL_LOGO(logoSeeedStudio)},
        {{"korvel", nullptr}, true, AMBREL_LOGO(logoKorvel)},
        {{"sifive", nullptr}, false, AMBREL_LOGO(logoSifive)},
        {{"silicon labs", "silabs"}, false, AMBREL_LOGO(logoSiliconLabs)},
        {{"silergy", nullptr}, false, AMBREL_LOGO(logoSilergy)},
        {{"spansion", nullptr}, false, AMBREL_LOGO(logoSpansion)},
        {{"stmicroelectronics", "st"}, false, AMBREL_LOGO(logoStmicroelectronics)},
        {{"texas instruments", "ti"}, false, AMBREL_LOGO(logoTexasInstruments)},
        {{"toshiba", nullptr}, false, AMBREL_LOGO(logoToshiba)},
};

#undef AMBREL_LOGO

bool keyMatches(const LogoRow &row, const QString &name)
{
    for (const char *key : row.keys) {
        // An unused second key has to be skipped: as empty text it would match every name in a
        // prefix row.
        if (!key)
            continue;
        const QLatin1String text(key);
        // Whole-name comparison keeps short keys from catching longer names: "st" matches, "stm"
        // does not. In a prefix row, "tarnwell associates ltd" matches as well.
        if (row.prefix ? name.startsWith(text) : name == text)
            return true;
    }
    return false;
}

} // namespace

// Returns a pointer to the picture's bytes, or null for an empty or unknown vendor. length may be
// null, and is left untouched when no logo is found, so callers should test the pointer first.
const unsigned char *companyLogo(const QString &vendor, int *length)
{
    const QString name = vendor.toLower();
    if (name.isEmpty())
        return nullptr;
    for (const LogoRow &row : logoRows) {
        if (!keyMatches(row, name))
            continue;
        // Null bytes mark the "generic" row, whose picture and length are fetched from the product
        // at run time.
        if (!row.bytes) {
            int productLength = 0;
            const unsigned char *logo = productLogoPng(productLength);
            if (length)
                *length = productLength;
            return logo;
        }
        if (length)
            *length = int(row.length);
        return row.bytes;
    }
    return nullptr;
}

QPixmap *fileTypePixmap(QMap<QString, QPixmap *> &pictures, const Path &file)
{
    const QString extension = file.extension(false).toLower();
    if (extension == QLatin1String("xml")) {
        // Many kinds of document share the xml extension, so the document type is tried first,
        // spelled as it stands in the file. A missing or unknown type falls through to the picture
        // for "xml".
        const QByteArray doctype = XMLDocument::doctypeOfFile(file.toString());
        if (!doctype.isEmpty()) {
            const auto it = pictures.constFind(QString::fromLatin1(doctype));
            if (it != pictures.constEnd())
                return it.value();
        }
    }
    // An unknown extension gives null, and operator[] also adds that null entry to the caller's
    // map.
    return pictures[extension];
}

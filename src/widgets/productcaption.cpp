#include "widgets/productcaption.h"

#if __has_include("foundation/productinfo.h")
#include "foundation/productinfo.h"
#define AMBREL_HAVE_PRODUCT_INFO 1
#endif

namespace ProductCaption {

QString titleAndVersion()
{
#ifdef AMBREL_HAVE_PRODUCT_INFO
    return QString(productTitle()) + QStringLiteral(" V") + QString(productVersionNumber());
#else
    // Until the product information is part of the foundation library.
    return QStringLiteral("KORVEL Quillbay for ARM V4.52");
#endif
}

} // namespace ProductCaption

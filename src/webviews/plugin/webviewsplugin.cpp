// The entry of the web views plugin (packages/help/webviewmodule.h): the module the program
// loads when it first shows a page.
#include "webviews/webviews.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT WebViewModule *ambrelWebViewModule()
{
    static LocalWebViews module;
    return &module;
}

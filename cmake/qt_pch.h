// Precompiled Qt headers shared by the project's libraries and tests (see
// ambrel_precompiled_headers). A build without them (-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON)
// shows that every file includes what it uses.
#pragma once
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <QtXml>

// Precompiled Qt headers shared by the project's libraries and tests; each target gets the
// modules it links.
#pragma once
#include <QtCore>
#if __has_include(<QtGui>)
#include <QtGui>
#endif
#if __has_include(<QtWidgets>)
#include <QtWidgets>
#endif
#if __has_include(<QtXml>)
#include <QtXml>
#endif

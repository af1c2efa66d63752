#pragma once

#include <QString>

// One installed project template as the new project dialog lists it.
struct ProjectTemplateEntry
{
    QString secondaryGroup;
    QString detailText;
    QString vendor;
    QString baseName;
    QString title;
    int order = 0;
    // The template's "template_name": what a project made from it is expanded from.
    QString templateName;
    // Non-null when the template has an options page; not owned.
    const void *options = nullptr;
    // The package that installed the template; not owned.
    const void *package = nullptr;
};

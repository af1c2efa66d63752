#pragma once

// What the compare document needs that the layers it stands on do not offer yet, registered
// at start-up: the file-name field of the property layer (a line edit that completes paths,
// with a Browse badge). Nothing has to be registered: without a registration the document
// uses a plain line edit. Tests register fakes and unregister them with an empty function.

#include <functional>

class QLineEdit;
class QWidget;

namespace DiffServices {

// Makes a file-name field with the parent and object name. The name is read and written
// through its line edit: the widget itself when it is one, else its first line edit child.
using FileSelectorFactory = std::function<QWidget *(QWidget *parent, const char *name)>;
void setFileSelectorFactory(FileSelectorFactory factory);
QWidget *makeFileSelector(QWidget *parent, const char *name);
// The line edit of a field made by makeFileSelector.
QLineEdit *fileSelectorLineEdit(QWidget *selector);

} // namespace DiffServices

#pragma once

#include "foundation/xml/xmldocument.h"

// The document type the preprocessed documents and the written project file are built in.
class QXMLDocument : public XMLDocument
{
public:
    using XMLDocument::XMLDocument;
};

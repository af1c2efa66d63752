#pragma once

class XMLDocument;
class XMLElement;

// The single-pass, non-validating reader of the framework's XML model. It scans a
// zero-terminated byte text once, keeps open elements on an explicit stack rather than
// recursing, and builds elements through the document's createElement. It makes an element
// for whatever nesting it finds: only memory bounds the depth.
class XMLReader
{
public:
    enum Error {
        NoError = 0,
        BadName = 1,       // an attribute (or a tag) begins with a byte a name cannot start with
        Mismatch = 2,      // an end tag names another element than the innermost open one
        UnexpectedEnd = 3, // the text ends while elements are still open
    };

    struct Result
    {
        XMLElement *root = nullptr; // owned by the caller
        Error error = NoError;
        int line = 0;   // line feeds before the place of the error
        int column = 0; // bytes between the last line feed and the place of the error
    };

    // Reads the text into elements made by the document; sets its version, encoding and
    // document type as far as the text declares them.
    static Result parse(XMLDocument *document, const char *text);

    static const char *errorMessage(Error error);
};

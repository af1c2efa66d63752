// Anchors the shared precompiled headers of the libraries and tests.

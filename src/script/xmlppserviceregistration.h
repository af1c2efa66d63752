#pragma once

// Hands the XML preprocessor the macro expander, the string-list decoding and the expression
// language. Called once at start-up, before any preprocessed file is read.
void registerXmlPPServices();

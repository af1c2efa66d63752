#pragma once

// Registers the program's own syntax highlighters (SyntaxHighlighter's registry) and the file
// extensions that choose them: C, C++, Java, JavaScript, XML and Assembly. Languages already
// registered are left as they are, so calling it again changes nothing.
void registerBuiltInHighlighters();

#pragma once
// The rich-text stream of tree descriptions: a reader and a writer for the part of the format
// that descriptions use (paragraphs, bold, italic, underline, size, colour, right-to-left
// paragraphs and their alignment, \uN letters and code-page \'hh bytes), to and from the
// QTextDocument of a QTextEdit. The writer's streams read back in the editors of older versions:
// Arabic letters go out as windows-1256 bytes under an Arabic font, other letters as \uN.
// database/uVeroq_Db_Props.cpp and uVeroq_Db_Tree.cpp store descriptions with it.

#include <QByteArray>

class QTextDocument;

// True when Stream is a rich-text stream (it begins with "{\rtf", blanks before it allowed).
bool IsRichTextStream(const QByteArray& Stream);

// Replaces Document's content with the text and formats of Stream. Destinations it does not show
// (style sheets, pictures, document information, "\*" groups) are skipped, unknown control words
// ignored; an unbalanced or cut-short stream gives what was read up to its end. \'hh bytes are
// read in the code page of the current font's character set, else of \ansicpg (1252 when absent).
// False, with Document left as it was, when Stream is not a rich-text stream.
bool ReadRichText(const QByteArray& Stream, QTextDocument& Document);

// The whole of Document as a rich-text stream (ASCII bytes), one \par between paragraphs. Read
// back, each paragraph has the alignment it had (from its reading side or from an edge) and each
// run its size, or none where it had the editor's size.
QByteArray WriteRichText(const QTextDocument& Document);

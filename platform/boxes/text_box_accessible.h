#pragma once
// What assistive technology sees of a text box: an editable multi-line text with the box's
// name, read in characters as Qt counts them (UTF-16 units) while the box counts bytes, with
// each character's place on the screen, and an event for every change of text, caret and
// selection, a whole new text included.
namespace tormel {

class TextBox;

// Makes the box's changes heard; the interface itself is found by Qt when it is asked for.
void makeAccessible(TextBox *box);

// For a new, empty document: while assistive technology listens, the box keeps the index its
// answers are counted with as its text comes in, rather than build it when first asked.
void keepScreenReaderIndex(TextBox *box);

} // namespace tormel

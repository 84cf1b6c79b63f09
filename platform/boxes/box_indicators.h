#pragma once
// Every Scintilla indicator the boxes draw, named in one place so that no two uses of a box
// take the same number. The boxes set no markers. Numbers below INDIC_CONTAINER (8) belong to
// lexers, which the boxes have none of, and INDIC_IME..INDIC_IME_MAX to Scintilla's own
// drawing of an input method's word.
#include <Qsci/qsciscintillabase.h>

namespace tormel::indicators {

// Scintilla styles have no strike-out: this indicator over the whole text draws it.
inline constexpr int strikeOut = QsciScintillaBase::INDIC_CONTAINER;
// Find's matches in view.
inline constexpr int findMatch = QsciScintillaBase::INDIC_CONTAINER + 2;
// The parts of a word being composed, as the input method marks them.
inline constexpr int composing = QsciScintillaBase::INDIC_IME;
inline constexpr int converting = QsciScintillaBase::INDIC_IME + 1;
inline constexpr int converted = QsciScintillaBase::INDIC_IME + 2;
inline constexpr int composedUnmarked = QsciScintillaBase::INDIC_IME_MAX;

static_assert(strikeOut != findMatch && findMatch < composing);

} // namespace tormel::indicators

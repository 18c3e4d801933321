// The text of a piece's profit multiplier.
#include "popups/interior_piece.h"

#include "platform/float_text.h"

std::string InteriorPiece::MultiplierText(float multiplier) { return engine::FloatToText(multiplier) + "x"; }

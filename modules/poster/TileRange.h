// The tile list text of the poster settings: which tile numbers (1-based, row by row) it names.
// Items are separated by commas; an item is a number or a range of two numbers joined by "-".
// A range counts from its smaller bound to its larger ("7-3" is 3 to 7, "5-5" is 5), an open
// range runs from its bound on ("5-") or from 1 ("-3"), and "1-3-5" is 1 to 5. Every character
// other than digits, commas and hyphens is skipped. Until the feature-module framework's
// page-list walker serves here, this is the one walk the poster module uses.
#pragma once

#include <cstddef>

namespace qv::poster {

// Whether tile n is named by the first `size` bytes of text (or up to its NUL). Tile 0 never is.
bool IsTileListed(unsigned n, const char* text, std::size_t size);

}  // namespace qv::poster

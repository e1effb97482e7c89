// Exact conversion of the common short decimal texts without the general algorithm.
#pragma once

namespace orrery {

// Converts a whole decimal text (optional sign, digits with an optional '.', optional
// exponent) to the nearest double when that can be done exactly with one multiplication or
// division: a digit string (at most 19 digits) worth at most 2^53, so an exact double, and a
// power of ten from 1e-22 to 1e22 (exact doubles too), which IEEE arithmetic then rounds
// correctly.
// The result equals std::from_chars'. Returns false, leaving value alone, for any other
// text; the caller then takes the general path.
bool decimalFastPath(const char* first, const char* last, double& value);

}  // namespace orrery

#pragma once

namespace kit::detail {

// The assets folder of the source tree this was built from. Defined in a file of its own, the one object
// that differs between checkouts, so the compiler cache serves every other object to them all.
extern const char assetSourceFolder[];

} // namespace kit::detail

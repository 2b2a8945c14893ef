#pragma once

#include <string>
#include <vector>

namespace kit::detail {

// One diagnostic line on the console.
void consoleLine(const std::string& line);

// FIXME: moves to the foundation's console once it lands.
void setConsoleCapture(std::vector<std::string>* lines);

} // namespace kit::detail

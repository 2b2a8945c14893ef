/*
 * Writes diagnostic lines to standard output, and also appends each one to a caller-owned vector
 * while one is installed; passing null stops the capture.
 */
#include "kit/ui/ConsoleLine.h"

#include <iostream>

namespace kit::detail {

namespace {
std::vector<std::string>* capture = nullptr;
}

void consoleLine(const std::string& line)
{
    if (capture)
        capture->push_back(line);
    std::cout << line << std::endl;
}

void setConsoleCapture(std::vector<std::string>* lines) { capture = lines; }

} // namespace kit::detail

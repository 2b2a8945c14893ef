#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kit::console {

// Writes one line to standard output and flushes it. Safe from any thread; lines never interleave.
void print(std::string_view line);

// While a capture exists, every printed line is also recorded in it (the newest capture wins); tests
// read the lines back. Lines still reach standard output.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view line) const;
    void clear();

private:
    friend void print(std::string_view line);
    void record(std::string_view line);

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    Capture* previous_ = nullptr;
};

} // namespace kit::console

#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kit::exporting {

// Splits one picture's work into horizontal bands done at once by the calling thread and a fixed set of
// helper threads. There are a few bands per thread and each thread takes the next one left, so that a
// helper the system is slow to wake (x264's threads keep every processor busy) holds nobody up: the
// others take its share. Bands are cut on 32-row lines, so that each one starts on the chroma grid and on
// the 16-sample blocks of the turning code in both planes.
class BandWorkers {
public:
    explicit BandWorkers(int count); // threads in all, the caller's included
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int count() const { return static_cast<int>(helpers_.size()) + 1; }

    struct Rows {
        int begin = 0, end = 0; // luma rows; chroma rows are half of both
    };
    // Calls work(rows) for every band of a picture `height` rows high and returns once all returned.
    // One picture at a time: callers on several threads take turns.
    void run(int height, const std::function<void(Rows)>& work);

private:
    struct Job {
        const std::function<void(Rows)>* work = nullptr;
        int height = 0;
        int bands = 0;
    };
    Rows rowsOf(int band, const Job& job) const;
    // Does bands of the current job until none is left to take.
    void takeBands(unsigned generation);
    void help();

    std::vector<std::thread> helpers_;
    std::mutex runMutex_; // one picture at a time
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    Job job_;
    unsigned generation_ = 0;
    int nextBand_ = 0;
    int finishedBands_ = 0;
    bool stopping_ = false;
};

} // namespace kit::exporting

/*
 * Holds one AVPacket from construction to destruction. A move hands the packet over, and unref
 * empties it for reuse.
 */
#pragma once

#include "kit/foundation/Assert.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include <utility>

namespace kit::ffmpeg {

// Owns one AVPacket.
class Packet {
public:
    Packet() : packet_(av_packet_alloc()) { KIT_ASSERT(packet_, "out of memory allocating a packet"); }
    ~Packet() { av_packet_free(&packet_); }
    Packet(Packet&& other) noexcept : packet_(std::exchange(other.packet_, nullptr)) {}
    // Swapping leaves this object's old packet with other, whose destructor frees it.
    Packet& operator=(Packet&& other) noexcept
    {
        std::swap(packet_, other.packet_);
        return *this;
    }
    Packet(const Packet&) = delete;
    Packet& operator=(const Packet&) = delete;

    AVPacket* get() const { return packet_; }
    AVPacket* operator->() const { return packet_; }
    // Drops the packet's data but keeps the AVPacket itself for the next use.
    void unref() { av_packet_unref(packet_); }

private:
    AVPacket* packet_;
};

} // namespace kit::ffmpeg

#pragma once
// A Dynamic buffer that a renderer rewrites every frame with however much it has:
// it grows (to at least twice its size, so a growing scene remakes it only a few
// times) and never shrinks, so a steady frame sends its data with no new buffer.

#include <cstddef>
#include <span>
#include <string>

#include "engine/render/gpu/Device.h"

namespace Engine::Gpu {

class StreamBuffer {
public:
    /// A buffer of `kind` named `label` in errors, made on `device` (which must
    /// outlive it) on the first Send, at least `firstBytes` large.
    StreamBuffer(Device& device, BufferKind kind, std::string label, size_t firstBytes = 0)
        : _device(device), _kind(kind), _label(std::move(label)), _firstBytes(firstBytes) {}
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    /// Writes `data` from the buffer's start, growing it first if it does not fit.
    /// Nothing to send passes; false (the device's LastError says why) when the
    /// buffer could not be made or written.
    bool Send(std::span<const std::byte> data);
    template <class T>
    bool Send(std::span<const T> data) { return Send(std::as_bytes(data)); }

    BufferId Id() const { return _buffer; }
    size_t Capacity() const { return _capacity; }

private:
    Device& _device;
    BufferKind _kind;
    std::string _label;
    size_t _firstBytes;
    BufferId _buffer;
    size_t _capacity = 0;  ///< bytes of _buffer
};

}  // namespace Engine::Gpu

/*
 * Grows the GPU buffer by remaking it when the data outgrows it, and otherwise rewrites it in
 * place.
 */
#include "engine/render/gpu/StreamBuffer.h"

#include <algorithm>

namespace Engine::Gpu {

StreamBuffer::~StreamBuffer() {
    if (_buffer) _device.DestroyBuffer(_buffer);
}

bool StreamBuffer::Send(std::span<const std::byte> data) {
    if (data.empty()) return true;
    if (data.size() > _capacity) {
        if (_buffer) _device.DestroyBuffer(_buffer);
        // Holding 100 bytes and sent 120, it remakes at 200.
        const size_t capacity = std::max({data.size(), _capacity * 2, _firstBytes});
        _buffer = _device.MakeBuffer({_kind, BufferUsage::Dynamic, capacity, {}, _label});
        // A capacity of 0 makes the next non-empty Send try again.
        _capacity = _buffer ? capacity : 0;
        if (!_buffer) return false;
    }
    return _device.UpdateBuffer(_buffer, data);
}

}  // namespace Engine::Gpu

#include "engine/ByteArrayEx.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/Exceptions.h"

namespace {
constexpr int64_t kMaxBytes = 0x7FFFFFFF;
}

CByteArrayEx::CByteArrayEx(const CByteArrayEx& other)
{
    *this = other;
}

CByteArrayEx& CByteArrayEx::operator=(const CByteArrayEx& other)
{
    if (this != &other) {
        SetSize(other.m_size);
        if (m_size)
            std::memcpy(m_data, other.m_data, static_cast<size_t>(m_size));
    }
    return *this;
}

CByteArrayEx::~CByteArrayEx()
{
    std::free(m_data);
}

void CByteArrayEx::SetSize(int64_t newSize, int growBy)
{
    if (newSize < 0 || newSize > kMaxBytes)
        throw CMemoryException();
    if (growBy >= 0)
        m_growBy = growBy;
    const auto n = static_cast<int32_t>(newSize);
    if (n == 0) {
        std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
        return;
    }
    if (!m_data) {
        // calloc hands out zeroed pages without touching them, which keeps large reads fast.
        m_data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(n), 1));
        if (!m_data)
            throw CMemoryException();
        m_size = m_capacity = n;
        return;
    }
    if (n <= m_capacity) {
        if (n > m_size)
            std::memset(m_data + m_size, 0, static_cast<size_t>(n - m_size));
        m_size = n;
        return;
    }
    int64_t step = m_growBy;
    if (step == 0)
        step = std::clamp<int64_t>(m_size / 8, 4, 1024);
    const int64_t capacity = std::min(kMaxBytes, std::max<int64_t>(m_capacity + step, n));
    // realloc moves large blocks by remapping pages instead of copying them.
    auto* grown = static_cast<uint8_t*>(std::realloc(m_data, static_cast<size_t>(capacity)));
    if (!grown)
        throw CMemoryException();
    m_data = grown;
    std::memset(m_data + m_size, 0, static_cast<size_t>(n - m_size));
    m_capacity = static_cast<int32_t>(capacity);
    m_size = n;
}

void CByteArrayEx::InsertAt(int64_t index, uint8_t value, int64_t count)
{
    if (index < 0 || index > m_size || count < 0)
        throw CInvalidArgException();
    if (count == 0)
        return;
    const int64_t oldSize = m_size;
    SetSize(oldSize + count);
    std::memmove(m_data + index + count, m_data + index, static_cast<size_t>(oldSize - index));
    std::memset(m_data + index, value, static_cast<size_t>(count));
}

void CByteArrayEx::RemoveAt(int64_t index, int64_t count)
{
    if (index < 0 || count < 0 || index + count > m_size)
        throw CInvalidArgException();
    if (count == 0)
        return;
    std::memmove(m_data + index, m_data + index + count, static_cast<size_t>(m_size - index - count));
    SetSize(m_size - count);
}

// Array templates of the engine. CArray is the plain growable array (not copyable); CArrayEx adds
// value semantics: a copy constructor and an assignment that copy the elements one by one.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace sondrix::engine {

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  CArray() = default;
  CArray(const CArray&) = delete;
  CArray& operator=(const CArray&) = delete;
  CArray(CArray&&) noexcept = default;
  CArray& operator=(CArray&&) noexcept = default;

  int GetSize() const { return static_cast<int>(m_items.size()); }
  int GetCount() const { return GetSize(); }
  bool IsEmpty() const { return m_items.empty(); }
  void SetSize(int size) { m_items.resize(static_cast<size_t>(size < 0 ? 0 : size)); }
  void RemoveAll() { m_items.clear(); }

  TYPE& operator[](int index) { return m_items[static_cast<size_t>(index)]; }
  const TYPE& operator[](int index) const { return m_items[static_cast<size_t>(index)]; }
  TYPE& ElementAt(int index) { return m_items[static_cast<size_t>(index)]; }
  const TYPE& GetAt(int index) const { return m_items[static_cast<size_t>(index)]; }
  void SetAt(int index, ARG_TYPE item) { m_items[static_cast<size_t>(index)] = item; }
  TYPE* GetData() { return m_items.data(); }
  const TYPE* GetData() const { return m_items.data(); }

  int Add(ARG_TYPE item) {
    m_items.push_back(item);
    return GetSize() - 1;
  }
  void InsertAt(int index, ARG_TYPE item, int count = 1) {
    m_items.insert(m_items.begin() + index, static_cast<size_t>(count), item);
  }
  void RemoveAt(int index, int count = 1) {
    m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
  }

  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 protected:
  std::vector<TYPE> m_items;
};

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArrayEx : public CArray<TYPE, ARG_TYPE> {
 public:
  CArrayEx() = default;
  CArrayEx(const CArrayEx& other) : CArray<TYPE, ARG_TYPE>() { *this = other; }
  CArrayEx(CArrayEx&&) noexcept = default;
  CArrayEx& operator=(CArrayEx&&) noexcept = default;
  // Does nothing when source and target are the same array; otherwise sizes the target to the
  // source's element count and copies every element in order.
  CArrayEx& operator=(const CArrayEx& other) {
    if (this != &other) {
      this->SetSize(other.GetSize());
      for (int i = 0; i < other.GetSize(); ++i) (*this)[i] = other[i];
    }
    return *this;
  }
};

using CIntArrayEx = CArrayEx<int, int>;
using CDWordArrayEx = CArrayEx<uint32_t, uint32_t>;

}  // namespace sondrix::engine

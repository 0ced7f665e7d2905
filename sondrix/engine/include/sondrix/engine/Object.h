// The engine's object model: an empty root class, a reference-counted object and the pointer that
// counts references to it.
//
// Reference counts are plain integers, not atomics: counted pointers are created, copied and
// released on the user-interface thread only. Worker threads never touch them.
#pragma once

#include <cstdint>

namespace sondrix::engine {

// Root of the engine's classes. No data and no virtual operations: classes deleted through a
// pointer to themselves declare their own virtual destructor.
class WObject {};

// An object that deletes itself when its last reference is released.
class CRefObj : public WObject {
 public:
  CRefObj() = default;
  CRefObj(const CRefObj&) = delete;
  CRefObj& operator=(const CRefObj&) = delete;
  virtual ~CRefObj() = default;

  void AddRef() { ++m_refCount; }
  // Deletes the object through its virtual destructor when the count reaches 0.
  void Release();
  int32_t GetRefCount() const { return m_refCount; }

 private:
  int32_t m_refCount = 0;
};

// Holds one reference to an object derived from CRefObj, or nothing.
template <class T>
class CRefPtr {
 public:
  CRefPtr() = default;
  CRefPtr(const CRefPtr& other) : m_ptr(other.m_ptr) {
    if (m_ptr) AsRefObj(m_ptr)->AddRef();
  }
  ~CRefPtr() { SetEmpty(); }

  // Releases the reference held and takes one to `ptr`. Assigning the pointer already held
  // keeps the object alive.
  CRefPtr& operator=(T* ptr) {
    if (ptr) AsRefObj(ptr)->AddRef();
    T* old = m_ptr;
    m_ptr = ptr;
    if (old) AsRefObj(old)->Release();
    return *this;
  }
  CRefPtr& operator=(const CRefPtr& other) {
    if (this != &other) *this = other.m_ptr;
    return *this;
  }

  // Allocates a new object of type T and holds the only reference to it.
  void CreateObj() { *this = new T; }
  // Releases the reference held (deleting the object at count 0) and becomes empty.
  void SetEmpty() {
    if (m_ptr) {
      T* old = m_ptr;
      m_ptr = nullptr;
      AsRefObj(old)->Release();
    }
  }

  T* Get() const { return m_ptr; }
  T* operator->() const { return m_ptr; }
  T& operator*() const { return *m_ptr; }
  operator T*() const { return m_ptr; }
  bool IsEmpty() const { return m_ptr == nullptr; }

 private:
  // Reaches the count through the CRefObj base wherever it sits among T's bases.
  static CRefObj* AsRefObj(T* ptr) { return static_cast<CRefObj*>(ptr); }

  T* m_ptr = nullptr;
};

}  // namespace sondrix::engine

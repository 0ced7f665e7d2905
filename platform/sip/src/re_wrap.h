// libre/librem for C++: the C headers and small owners for libre's reference-counted objects.
#pragma once

extern "C" {
#include <re.h>
#define DEBUG_MODULE "sip"
#define DEBUG_LEVEL 4
#include <re_dbg.h>
#include <rem.h>
}

#include <string>

namespace pj::detail {

inline std::string PlString(const pl& p) {
  return p.p ? std::string(p.p, p.l) : std::string();
}

// Holds one reference to a libre object; dropping it is the object's protocol act (a session
// sends BYE/CANCEL, a registration un-registers), so owners reset these deliberately.
template <typename T>
class MemRef {
 public:
  MemRef() = default;
  explicit MemRef(T* p) : p_(p) {}
  MemRef(const MemRef&) = delete;
  MemRef& operator=(const MemRef&) = delete;
  MemRef(MemRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  MemRef& operator=(MemRef&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }
  ~MemRef() { reset(); }
  void reset(T* p = nullptr) {
    T* old = p_;
    p_ = p;
    if (old) mem_deref(old);
  }
  T* release() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  T* get() const { return p_; }
  T** out() {
    reset();
    return &p_;
  }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace pj::detail

#include "platform/prefs/ObscuredInt.h"

#include "platform/prefs/ObscureMask.h"

namespace gh {

ObscuredInt::ObscuredInt(int value) : mask_(NewObscureMask()) {
  bits_ = static_cast<std::uint32_t>(value) ^ mask_;
}

ObscuredInt& ObscuredInt::operator=(int value) {
  // A new mask on every write, so the stored bits change even when the value does not.
  mask_ = NewObscureMask();
  bits_ = static_cast<std::uint32_t>(value) ^ mask_;
  return *this;
}

}  // namespace gh

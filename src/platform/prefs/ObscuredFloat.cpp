#include "platform/prefs/ObscuredFloat.h"

#include "platform/prefs/ObscureMask.h"

namespace gh {

ObscuredFloat::ObscuredFloat(float value) : mask_(NewObscureMask()) {
  bits_ = std::bit_cast<std::uint32_t>(value) ^ mask_;
}

ObscuredFloat& ObscuredFloat::operator=(float value) {
  // A new mask on every write, so the stored bits change even when the value does not.
  mask_ = NewObscureMask();
  bits_ = std::bit_cast<std::uint32_t>(value) ^ mask_;
  return *this;
}

}  // namespace gh

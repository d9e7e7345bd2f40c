/*
 * Runs the calls wired to a button-style event: first the persistent ones in the order they were
 * added, then the runtime listeners. Operations are looked up by name in the type registry at each
 * raise, so a wrong name shows up only when the event fires.
 */
#include "platform/core/Event.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

void ActionEvent::AddPersistent(Component* target, std::string method,
                                std::optional<int> argument) {
  persistent_.push_back({Ref<Component>(target), std::move(method), argument});
}

void ActionEvent::Raise() {
  const std::vector<PersistentCall> calls = persistent_;  // a call may rewire the event
  for (const PersistentCall& call : calls) {
    // Resolved just before its own call, since an earlier call in the loop may have destroyed the
    // target.
    Component* target = call.target.Get();
    if (!target) continue;  // the target is gone: the call does nothing
    const TypeInfo* type = TypeRegistry::Global().Find(target->TypeName());
    const TypeInfo::Method* method = nullptr;
    if (type) {
      if (auto it = type->methods.find(call.method); it != type->methods.end())
        method = &it->second;
    }
    if (!method) {
      Log::Error("bound operation ", target->TypeName(), ".", call.method, " does not exist");
      // One bad binding does not stop the remaining calls or the runtime listeners.
      continue;
    }
    (*method)(*target, call.argument);
  }
  runtime_.Raise();
}

}  // namespace gh

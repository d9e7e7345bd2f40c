/*
 * Resolves the notice again after each wait, so one that is gone by then is skipped.
 */
#include "rewards/AdSkipNotice.h"

#include "platform/core/Object.h"

namespace gh {

Routine AdSkipNotice::Run(Ref<Object> notice) {
  co_await WaitSeconds{kDelay};
  if (Object* o = notice.Get()) o->SetActive(true);
  co_await WaitSeconds{kShownSeconds};
  if (Object* o = notice.Get()) o->SetActive(false);
}

}  // namespace gh

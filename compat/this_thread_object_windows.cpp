/*
 * Wraps Windows' fiber-local slots, which keeps windows.h out of the header.
 */
#include "compat/this_thread_object.h"

#include <windows.h>

#include <cstdlib>

namespace compat {

unsigned long NewThreadEndSlot(ThreadEndCallback destroy) {
  const DWORD slot = FlsAlloc(destroy);
  if (slot == FLS_OUT_OF_INDEXES) std::abort();
  return slot;
}

// Null until this thread sets the slot, which makes ThisThreadsObject create the object.
void* ThreadEndSlotValue(unsigned long slot) { return FlsGetValue(slot); }

void SetThreadEndSlotValue(unsigned long slot, void* value) { FlsSetValue(slot, value); }

}  // namespace compat

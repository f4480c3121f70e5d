// An object that each thread gets for itself on its first use and that is
// destroyed when that thread ends (the main thread's when the program exits).
//
// On Windows this is not a thread_local object: with mingw-w64 the storage of
// a thread_local can be freed before its destructor runs at the thread's end,
// and the destructor then writes into freed memory (the heap is corrupted
// once several reading threads end). A fiber-local slot's callback runs at
// the thread's end while the object is still whole.
#pragma once

#ifdef _WIN32

namespace compat {

using ThreadEndCallback = void(__stdcall*)(void*);

// A new fiber-local slot whose value is handed to `destroy` when a thread
// that set it ends. Aborts when Windows has no slot left: the objects kept
// this way are few and made at the start.
unsigned long NewThreadEndSlot(ThreadEndCallback destroy);
void* ThreadEndSlotValue(unsigned long slot);
void SetThreadEndSlotValue(unsigned long slot, void* value);

template <class T>
void __stdcall DestroyAtThreadEnd(void* object) {
  delete static_cast<T*>(object);
}

template <class T>
T& ThisThreadsObject() {
  static const unsigned long slot = NewThreadEndSlot(&DestroyAtThreadEnd<T>);
  auto* object = static_cast<T*>(ThreadEndSlotValue(slot));
  if (object == nullptr) {
    object = new T;
    SetThreadEndSlotValue(slot, object);
  }
  return *object;
}

}  // namespace compat

#else

namespace compat {

template <class T>
T& ThisThreadsObject() {
  thread_local T object;
  return object;
}

}  // namespace compat

#endif

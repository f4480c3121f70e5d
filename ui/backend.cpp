/*
 * Holds a non-owning pointer to the backend; asking for it before SetBackend throws.
 */
#include "ui/backend.h"

#include <stdexcept>

namespace ui {
namespace {
Backend* g_backend = nullptr;
}

void SetBackend(Backend* backend) { g_backend = backend; }

Backend& CurrentBackend() {
  if (!g_backend) throw std::logic_error("no dialog backend has been set");
  return *g_backend;
}

}  // namespace ui

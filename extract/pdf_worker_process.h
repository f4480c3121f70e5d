// The worker program's process and where it is found, for the platform
// being built: the one include of the profiles that start the worker.
#pragma once

#ifdef _WIN32
#include "extract/pdf_worker_location_windows.h"
#include "extract/pdf_worker_process_windows.h"
#else
#include "extract/pdf_worker_location_posix.h"
#include "extract/pdf_worker_process_posix.h"
#endif

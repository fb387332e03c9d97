// The library's disk-error box: Retry, or Abort after a confirmation.
#pragma once

#include <array>
#include <string_view>

#include "store/console.h"

extern const std::array<std::string_view, 13> diskErrorMessages;

void InstallDiskErrorHandler();
void RestoreDiskErrorHandler();
// Forgets the hook saved by InstallDiskErrorHandler.
void ResetDiskErrorState();
HookAnswer DiskErrorHandler(int errorCode);

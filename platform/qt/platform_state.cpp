// The Linux layer's one Platform.
#include "platform/qt/platform_state.h"

namespace quorbel::qt {

Platform& ThePlatform() {
  static Platform platform;
  return platform;
}

}  // namespace quorbel::qt

// The Linux layer's one World.
#include "platform/qt/world.h"

namespace quorbel::qt {

World& TheWorld() {
  static World world;
  return world;
}

}  // namespace quorbel::qt

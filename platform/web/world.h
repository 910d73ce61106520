// Everything the browser platform keeps while the program runs, in one
// place: the message loop's end, whether the window is there, the skin, the
// boxes and the longest line they take, and the heap's limit with what it
// holds.  A program runs in an instance of the page's script, which has its
// own World: a program started again begins with a new one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/seam_types.h"
#include "platform/web/edit_box.h"

namespace quorbel::web {

struct World {
  struct Loop {
    bool quit = false;  // the quit message was posted: the loop ends
    std::int32_t code = 0;  // with this code
  };
  struct Heap {
    std::size_t limit = 0;  // at most this many bytes held at once; 0 for no limit
    std::size_t held = 0;  // the usable size of the blocks held now
  };

  Loop loop;
  bool window_exists = false;
  bool skin_on = false;
  // The window's boxes, by unit, made as their controls are.
  std::array<std::unique_ptr<EditBox>, kUnitCount> boxes;
  std::size_t max_line_bytes = kMaxLineBytes;
  Heap heap;
};

// The one World of this instance of the program.
inline World& TheWorld() {
  static World world;
  return world;
}

}  // namespace quorbel::web

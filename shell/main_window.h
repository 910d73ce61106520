// The main window: the units of its description.
#pragma once

#include <cstdint>

namespace quorbel {

// The window and its eight controls, in the order of the window description.
enum class Unit : std::int32_t {
  window,
  按钮4,    // "退出"
  按钮3,    // "官网"
  按钮2,    // "反转"
  按钮1,    // "转换"
  编辑框2,  // the Hex box, inside 分组框2
  分组框2,  // frame "Hex"
  编辑框1,  // the text box, inside 分组框1
  分组框1,  // frame "TEXT"
};

}  // namespace quorbel

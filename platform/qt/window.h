// The window on Linux: the two framed boxes and the four buttons, at their
// places in the window description, with the boxes registered for the
// platform services.
#pragma once

#include <QPushButton>
#include <QWidget>

#include "platform/qt/edit_box.h"

namespace quorbel::qt {

class Window : public QWidget {
 public:
  Window();
  ~Window() override;

  EditBox* TextBox() const { return text_box_; }
  EditBox* HexBox() const { return hex_box_; }
  QPushButton* ConvertButton() const { return convert_button_; }
  QPushButton* ReverseButton() const { return reverse_button_; }

 private:
  EditBox* text_box_;
  EditBox* hex_box_;
  QPushButton* convert_button_;
  QPushButton* reverse_button_;
};

}  // namespace quorbel::qt

#include "platform/qt/window.h"

#include <QGroupBox>

#include "conversion/commands.h"
#include "platform/qt/controls.h"

namespace quorbel::qt {
namespace {

QPushButton* MakeButton(QWidget* parent, const QString& caption, int left) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(left, 304, 88, 24);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

Window::Window() {
  setWindowTitle(QStringLiteral("Quorbel V1.0 - Falnor"));
  setFixedSize(400 - 8, 365 - 30);

  auto* text_frame = new QGroupBox(QStringLiteral("TEXT"), this);
  text_frame->setGeometry(3, 4, 389, 148);
  text_box_ = new EditBox(text_frame);
  text_box_->setGeometry(5, 13, 376, 128);

  auto* hex_frame = new QGroupBox(QStringLiteral("Hex"), this);
  hex_frame->setGeometry(3, 153, 389, 147);
  hex_box_ = new EditBox(hex_frame);
  hex_box_->setGeometry(3, 12, 376, 128);

  convert_button_ = MakeButton(this, QStringLiteral("转换"), 13);
  reverse_button_ = MakeButton(this, QStringLiteral("反转"), 107);
  QPushButton* home_button = MakeButton(this, QStringLiteral("官网"), 203);
  home_button->setEnabled(false);  // opens the home page once the shell has it
  QPushButton* exit_button = MakeButton(this, QStringLiteral("退出"), 296);

  RegisterEditBox(Unit::编辑框1, text_box_);
  RegisterEditBox(Unit::编辑框2, hex_box_);
  connect(convert_button_, &QPushButton::clicked, this, [] { ConvertCommand(); });
  connect(reverse_button_, &QPushButton::clicked, this, [] { ReverseCommand(); });
  connect(exit_button, &QPushButton::clicked, this, &QWidget::close);
  text_box_->setFocus();
}

Window::~Window() {
  RegisterEditBox(Unit::编辑框1, nullptr);
  RegisterEditBox(Unit::编辑框2, nullptr);
}

}  // namespace quorbel::qt

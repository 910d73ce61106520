// Another program to drag text from, as a user drags a word out of an
// editor: a window holding one line of text, which a press and a drag
// carry away as plain text, offered to move or copy.  When the target
// takes it as a move, the text leaves this window, as it leaves a text
// editor.  The program prints what became of the drag ("move", "copy" or
// "ignore") and what it holds then, and ends a few seconds later.
//
// Usage: drag_source TEXT [FORMAT]
// With a FORMAT (a MIME type), the text is offered in that format alone,
// as a program offers what is not text.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>

namespace {

class Source : public QLabel {
 public:
  Source(const QString& text, const QString& format) : QLabel(text), format_(format) {
    setWindowTitle(QStringLiteral("drag source"));
    setMinimumSize(200, 60);
    setAlignment(Qt::AlignCenter);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { pressed_at_ = event->position().toPoint(); }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressed_at_).manhattanLength() < QApplication::startDragDistance()) {
      return;
    }
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    if (format_.isEmpty()) {
      data->setText(text());
    } else {
      data->setData(format_, text().toUtf8());
    }
    drag->setMimeData(data);
    const Qt::DropAction done = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (done == Qt::MoveAction) setText(QString());
    const char* said = done == Qt::MoveAction ? "move" : done == Qt::CopyAction ? "copy" : "ignore";
    std::printf("%s [%s]\n", said, text().toUtf8().constData());
    std::fflush(stdout);
    // The target may still be reading the text it took: the program lives
    // on a while, as an editor would.
    QTimer::singleShot(3000, qApp, &QApplication::quit);
  }

 private:
  const QString format_;
  QPoint pressed_at_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Source source(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("from "),
                argc > 2 ? QString::fromUtf8(argv[2]) : QString());
  source.show();
  return app.exec();
}

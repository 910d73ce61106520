// What a screen reader reads of a box: an editable text named by the caption
// of the frame it sits in ("TEXT", "Hex"), whose text is the view's, without
// the breaks the view adds where a line reaches the box's edge.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace quorbel::qt {

// The accessibility factory for EditBox; installed once by the first box.
QAccessibleInterface* BoxAccessibleFactory(const QString& class_name, QObject* object);

}  // namespace quorbel::qt

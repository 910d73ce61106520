// What a screen reader reads of a box: an editable text named by the caption
// of the frame it sits in ("TEXT", "Hex"), whose text is the document's,
// without the breaks the view adds where a line reaches the box's edge.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace quorbel::qt {

// The accessibility factory for BoxView; installed once by the first view.
QAccessibleInterface* BoxAccessibleFactory(const QString& class_name, QObject* object);

}  // namespace quorbel::qt

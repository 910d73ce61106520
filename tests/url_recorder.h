// Records the addresses handed to the desktop's opener, in place of a browser
// (QDesktopServices::setUrlHandler calls a slot by name).
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace quorbel::testing {

class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void Open(const QUrl& url) { urls.append(url); }
};

}  // namespace quorbel::testing

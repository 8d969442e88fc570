#pragma once
// Opening addresses and files with the desktop's default handler, through one replaceable
// hook so tests can see what would have been opened.
#include <QUrl>

#include <functional>

namespace velmora {

using UrlOpener = std::function<bool(const QUrl&)>;

// Opens a web address in the browser or a local file in its default application.
bool openUrlExternally(const QUrl& url);
// Replaces the opener (tests); an empty one restores the desktop's.
void setUrlOpener(UrlOpener opener);

}  // namespace velmora

#pragma once
// The one way the window hands an outside address to the desktop. Only web pages and e-mail
// ("http", "https", "mailto") are opened: links in search results and attachments come from
// other people's rows, and any other scheme could start a program or open a local file.
#include <QUrl>

namespace velmora {

bool isOpenableOutsideLink(const QUrl& url);
// Opens the address when it is openable; false (and nothing opened) otherwise.
bool openOutsideLink(const QUrl& url);

// The maker's release notes: the web base address followed by "/updates".
QUrl releaseNotesAddress();

// A key hint or tooltip written with the Mac's symbols, in the chords of this desktop:
// "⌘K" reads "Ctrl+K", "⌘N" "Ctrl+N".
QString chordText(const QString& macText);

}  // namespace velmora

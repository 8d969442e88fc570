// App links. Any text read as a link: a link it gives is written back as text that reads the
// same. Any text without "/" taken as a section: its link, in both of the writer's ways, reads
// back as it, lower-cased (the reader keeps one segment and lower-cases section names).
#include <QUrl>

#include "bridge/deep_link.h"
#include "fuzz_support.h"

using namespace velmora;

namespace {
void checkReadsBack(const DeepLink& link) {
    const QString text = link.urlText();
    const DeepLink expected =
        link.kind == DeepLink::Kind::section ? DeepLink::forSection(link.section.toLower()) : link;
    fuzz::check(text == link.url().toString(QUrl::FullyEncoded), "the quick link text is the URL's", text);
    fuzz::check(DeepLink::fromUrl(link.url()) == expected, "a link's URL reads back as the link", text);
    if (link.kind == DeepLink::Kind::section && fuzz::hasNoncharacter(link.section)) return;
    fuzz::check(DeepLink::fromUrl(QUrl(text)) == expected, "a link's text reads back as the link", text);
}
}  // namespace

VELMORA_FUZZ_TARGET(bytes) {
    const QString text = QString::fromUtf8(bytes);
    if (const auto link = DeepLink::fromUrl(QUrl(text))) checkReadsBack(*link);
    if (!text.isEmpty() && !text.contains(u'/')) checkReadsBack(DeepLink::forSection(text));
}

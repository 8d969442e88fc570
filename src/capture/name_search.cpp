#include "capture/name_search.h"

#include "capture/regex_cache.h"
#include "capture/text_forms.h"

namespace velmora {

NameHaystack::NameHaystack(const QString& text) : text(text), folded(foldedForm(text)) {}

std::optional<QRegularExpressionMatch> nameMatch(const QString& leadIn, const QString& key, const QString& ending,
                                                 const NameHaystack& haystack) {
    if (!haystack.folded.contains(key)) return std::nullopt;
    return Rx::firstMatch(leadIn + QRegularExpression::escape(key) + ending, haystack.text);
}

bool overlapsAny(const TextRange& range, const QList<TextRange>& others) {
    return std::any_of(others.cbegin(), others.cend(), [&](const TextRange& other) { return other.overlaps(range); });
}

}  // namespace velmora

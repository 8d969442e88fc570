#pragma once
// What every finder of names in a sentence shares (people, projects, workspaces, in task sentences
// and bulk edits): names tried longest first, the first match of a lead-in, a name and an ending,
// and taken stretches.
#include <QList>
#include <QRegularExpressionMatch>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>

#include "capture/text_forms.h"
#include "capture/text_range.h"

namespace velmora {

// The text searched for names, and its folded form: a (folded) name that the folded text does
// not hold cannot match the name's pattern, so most names never reach a pattern.
struct NameHaystack {
    explicit NameHaystack(const QString& text);
    const QString& text;
    const QString folded;
};

// The first match of lead-in, escaped name key (folded) and ending, compiled case-insensitive
// through the pattern cache; none when the text does not hold the key or the pattern does not
// compile.
std::optional<QRegularExpressionMatch> nameMatch(const QString& leadIn, const QString& key, const QString& ending,
                                                 const NameHaystack& haystack);

bool overlapsAny(const TextRange& range, const QList<TextRange>& others);

// Longest first by user-perceived characters, keeping the given order among equal lengths. Each
// length is counted once.
template <class Item, class Text>
QList<Item> longestFirst(QList<Item> items, Text text) {
    QList<std::pair<qsizetype, qsizetype>> order;  // (length, index)
    order.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) order.append({characterCount(text(items[i])), i});
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<Item> sorted;
    sorted.reserve(items.size());
    for (const auto& entry : order) sorted.append(std::move(items[entry.second]));
    return sorted;
}

// Items with a name, longest name (as stored) first.
template <class Item>
QList<Item> longestNameFirst(QList<Item> items) {
    return longestFirst(std::move(items), [](const Item& item) -> const QString& { return item.name; });
}

}  // namespace velmora

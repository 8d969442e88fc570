#pragma once
// A search index sink for tests: keeps every call in order and the items it would hold; can be
// told to refuse index calls.
#include "platform/search_index.h"

#include <QMap>
#include <variant>

namespace velmora::testing {

class RecordingSearchIndex final : public SearchIndexSink {
public:
    struct IndexCall {
        QList<SearchableItem> items;
    };
    struct DeleteCall {
        QStringList identifiers;
    };
    struct DeleteAllCall {};
    using Call = std::variant<IndexCall, DeleteCall, DeleteAllCall>;

    QCoro::Task<void> indexItems(QList<SearchableItem> items) override {
        calls.push_back(IndexCall{items});
        if (refuseIndex) throw SearchIndexError("refused");
        for (const auto& item : items) held.insert(item.uniqueIdentifier, item);
        co_return;
    }
    QCoro::Task<void> deleteItems(QStringList identifiers) override {
        calls.push_back(DeleteCall{identifiers});
        for (const auto& id : identifiers) held.remove(id);
        co_return;
    }
    QCoro::Task<void> deleteAllItems() override {
        calls.push_back(DeleteAllCall{});
        held.clear();
        co_return;
    }

    std::vector<Call> calls;
    QMap<QString, SearchableItem> held;
    bool refuseIndex = false;
};

}  // namespace velmora::testing

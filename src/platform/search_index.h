#pragma once
// The system search index: items the desktop's search can find and open. The Linux sink keeps
// them in one JSON file in the app's data folder ("search-index.json"), where a desktop search
// provider or the app's own search can read them.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

class QJsonObject;

namespace velmora {

struct SearchableItem {
    QString uniqueIdentifier;  // the item's link; opening a result opens it
    QString domainIdentifier;
    QString contentType = QStringLiteral("public.content");
    QString title;
    std::optional<QString> contentDescription;
    QStringList keywords;
    std::optional<QDateTime> contentCreationDate;
    std::optional<QDateTime> contentModificationDate;
    std::optional<QDateTime> dueDate;
    std::optional<double> rankingHint;
    std::optional<QDateTime> expirationDate;  // none: never expires

    QJsonObject toJson() const;
    static SearchableItem fromJson(const QJsonObject& object);
    friend bool operator==(const SearchableItem&, const SearchableItem&) = default;
};

// The index refused a request.
class SearchIndexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SearchIndexSink {
public:
    virtual ~SearchIndexSink() = default;
    // Each throws SearchIndexError when the index refuses.
    virtual QCoro::Task<void> indexItems(QList<SearchableItem> items) = 0;
    virtual QCoro::Task<void> deleteItems(QStringList identifiers) = 0;
    virtual QCoro::Task<void> deleteAllItems() = 0;
};

class LocalSearchIndexFile final : public SearchIndexSink {
public:
    // The path defaults to "search-index.json" in the app's data folder.
    explicit LocalSearchIndexFile(QString path = {});

    QCoro::Task<void> indexItems(QList<SearchableItem> items) override;
    QCoro::Task<void> deleteItems(QStringList identifiers) override;
    QCoro::Task<void> deleteAllItems() override;

    // What the file holds now, in identifier order; empty when there is no file.
    QList<SearchableItem> items() const;
    const QString& path() const { return path_; }

private:
    void write(const QList<SearchableItem>& items) const;
    QString path_;
};

}  // namespace velmora

#pragma once
// The app's links (velmora://…): a task, or a section of the app. Only the cases the shell
// needs so far; the deep-link router adds the others.
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace velmora {

struct DeepLink {
    enum class Kind { task, section };
    Kind kind = Kind::section;
    QUuid taskId;     // task
    QString section;  // section

    static DeepLink task(const QUuid& taskId) { return {Kind::task, taskId, {}}; }
    static DeepLink forSection(const QString& section) { return {Kind::section, {}, section}; }

    // velmora://task/<UPPER-CASE UUID> or velmora://section/<text>.
    QUrl url() const;
    // The absolute text of url(), percent-encoded where needed.
    QString urlText() const;
    // Reads a link of either form back (the id in either case); none for any other link, a
    // task link whose id is no id, or a section link without a section.
    static std::optional<DeepLink> fromUrl(const QUrl& url);

    friend bool operator==(const DeepLink&, const DeepLink&) = default;
};

}  // namespace velmora
